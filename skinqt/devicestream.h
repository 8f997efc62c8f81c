// A skin stream over a Qt device (a QFile, a QSaveFile, a QBuffer).
#pragma once

#include "skinstream.h"

#include <QIODevice>

class twDeviceStream : public twStream
{
public:
    explicit twDeviceStream(QIODevice& device) : device_(device) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;

private:
    QIODevice& device_;
};
