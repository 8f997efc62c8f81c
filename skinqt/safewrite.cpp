/*
 * Puts Qt's device interface over the file layer's writer: open() starts the writer, writes go
 * straight through to it, and closing without commit() discards them.
 */
#include "safewrite.h"

#include "layername.h"

twSafeFile::twSafeFile(const QString& path) : writer_(LayerFileName(path)) {}

twSafeFile::~twSafeFile()
{
    cancelWriting();
}

bool twSafeFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append))
        return false;
    if (writer_.Open().Failed())
        return false;
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 twSafeFile::readData(char*, qint64)
{
    return -1;
}

qint64 twSafeFile::writeData(const char* data, qint64 size)
{
    return writer_.Write(data, static_cast<std::size_t>(size)).Failed() ? -1 : size;
}

bool twSafeFile::commit()
{
    if (!isOpen())
        return false;
    const bool committed = !writer_.Commit().Failed();
    QIODevice::close();
    return committed;
}

void twSafeFile::cancelWriting()
{
    // After commit() or an earlier cancel the device is already closed, so the destructor's call
    // ends here.
    if (!isOpen())
        return;
    writer_.Cancel();
    QIODevice::close();
}

void twSafeFile::close()
{
    cancelWriting();
}
