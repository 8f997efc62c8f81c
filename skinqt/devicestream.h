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
    // The device gave an error (a read or write of -1), not its end; its errorString() says why.
    bool Failed() const override { return failed_; }

private:
    QIODevice& device_;
    bool failed_ = false;
};
