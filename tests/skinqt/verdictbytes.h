// Records in the layout that QDataStream (version 6.4) gives them, written byte by byte
// here without it, so that a test holds the bytes that files written by earlier versions
// of the program hold: numbers big-endian, a bool one byte, a text its length in bytes
// (0xFFFFFFFF for a null text) and its UTF-16 units big-endian.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class TDataBytes
{
public:
    TDataBytes& UInt32(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_ += char((value >> shift) & 0xFF);
        return *this;
    }
    TDataBytes& Int32(std::int32_t value) { return UInt32(std::uint32_t(value)); }
    TDataBytes& UInt64(std::uint64_t value)
    {
        return UInt32(std::uint32_t(value >> 32)).UInt32(std::uint32_t(value));
    }
    TDataBytes& Int64(std::int64_t value) { return UInt64(std::uint64_t(value)); }
    TDataBytes& Bool(bool value)
    {
        bytes_ += char(value ? 1 : 0);
        return *this;
    }
    TDataBytes& Text(const QString& text)
    {
        if (text.isNull())
            return UInt32(0xFFFFFFFFu);
        UInt32(std::uint32_t(text.size() * 2));
        for (QChar unit : text)
            bytes_ += char(unit.unicode() >> 8), bytes_ += char(unit.unicode() & 0xFF);
        return *this;
    }
    TDataBytes& Bytes(const QByteArray& bytes)
    {
        bytes_ += bytes;
        return *this;
    }
    const QByteArray& Data() const { return bytes_; }

private:
    QByteArray bytes_;
};

// A verdict's record as the gallery's facts cache has always kept it: the file problem,
// the system error, the lost old content, the result code, the load problem, the detail,
// the checksum mismatch and the stored and computed checksums.
struct TVerdictFields
{
    std::int32_t Problem = 0;
    std::int32_t SystemError = 0;
    bool OldContentLost = false;
    std::int32_t SkinResult = 0;
    std::int32_t LoadProblem = 0;
    QString Detail;
    bool ChecksumMismatch = false;
    std::uint32_t Stored = 0;
    std::uint32_t Computed = 0;
};

inline QByteArray VerdictRecord(const TVerdictFields& fields)
{
    return TDataBytes()
        .Int32(fields.Problem)
        .Int32(fields.SystemError)
        .Bool(fields.OldContentLost)
        .Int32(fields.SkinResult)
        .Int32(fields.LoadProblem)
        .Text(fields.Detail)
        .Bool(fields.ChecksumMismatch)
        .UInt32(fields.Stored)
        .UInt32(fields.Computed)
        .Data();
}
