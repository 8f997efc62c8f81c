#!/usr/bin/env python3
"""Writes the hostile skin files of this folder, each named for what it breaks.

Run it from anywhere; it rewrites the files beside itself. The code each file must give
is in the table of tests/skin/hostile_test.cpp.
"""
import pathlib
import struct

SEED = 0x1A2B3D4E
HERE = pathlib.Path(__file__).resolve().parent


def checksum(content):
    """The seed exclusive-or each whole word before the content's last four bytes."""
    value = SEED
    for at in range(0, len(content) - 7, 4):
        value ^= struct.unpack_from("<I", content, at)[0]
    return value


def text(units, count=None):
    count = len(units) if count is None else count
    return struct.pack("<i", count) + "".join(units).encode("utf-16-le", "surrogatepass")


def content(width=2, height=2, texts=None, pixels=None, signature=b"twPK", trailing=b"",
            stored_checksum=None):
    """A skin's content; the checksum is right unless one is given."""
    texts = texts if texts is not None else [text("Hostile")] + [text("")] * 5
    if pixels is None:
        pixels = struct.pack("<%dI" % (max(width, 0) * max(height, 0)),
                             *range(0x000100, 0x000100 + max(width, 0) * max(height, 0)))
    body = signature + struct.pack("<7iI", 1, 1, 1, width, height, 0, 0, 0x00FF00FF)
    body += b"".join(texts) + pixels
    if stored_checksum is None:
        stored_checksum = checksum(body + b"\0\0\0\0")
    return body + struct.pack("<I", stored_checksum) + trailing


def skin_file(body, length=None):
    return struct.pack("<i", len(body) if length is None else length) + body


def files():
    good = content()
    yield "empty.tws", b""
    yield "length_cut_to_3_bytes.tws", skin_file(good)[:3]
    yield "length_negative.tws", skin_file(good, length=-1)
    yield "length_int32_min.tws", skin_file(good, length=-0x80000000)
    yield "length_above_limit.tws", skin_file(good, length=16777217)
    yield "length_past_end.tws", skin_file(good, length=len(good) + 1)
    yield "content_too_short_for_fixed_part.tws", skin_file(good[:35])
    yield "content_63_zero_bytes.tws", skin_file(bytes(63))
    yield "count_past_end.tws", skin_file(content(texts=[text("A", count=1000)] + [text("")] * 5))
    yield "count_int32_max.tws", skin_file(content(texts=[text("")] * 5 + [text("", count=0x7FFFFFFF)]))
    yield "count_cut_by_length.tws", skin_file(good[:36 + 4 + 14 + 2])
    yield "width_negative.tws", skin_file(content(width=-1, height=2, pixels=b""))
    yield "height_negative.tws", skin_file(content(width=2, height=-0x80000000, pixels=b""))
    # Each gives exactly the bytes that a 32-bit size would wrap to.
    yield "width_wraps.tws", skin_file(content(width=0x40000001, height=1, pixels=bytes(4)))
    yield "area_wraps.tws", skin_file(content(width=65536, height=65536, pixels=b""))
    yield "width_and_height_int32_max.tws", skin_file(content(width=0x7FFFFFFF, height=0x7FFFFFFF, pixels=bytes(4)))
    yield "pixels_past_end.tws", skin_file(content(width=3, height=2, pixels=bytes(20)))
    yield "checksum_missing.tws", skin_file(good[:-4])
    yield "checksum_mismatch.tws", skin_file(content(stored_checksum=SEED))
    # Odd and still valid: each reads with 0.
    yield "count_negative_reads_empty.tws", skin_file(
        content(texts=[text("", count=-1), text("", count=-0x80000000)] + [text("")] * 4))
    yield "signature_not_twPK.tws", skin_file(content(signature=b"\0\xffXY"))
    yield "pixel_top_byte_set.tws", skin_file(content(width=1, height=1, pixels=b"\x10\x20\x30\xff"))
    yield "uncovered_bytes_changed.tws", uncovered_bytes_changed()
    yield "trailing_bytes.tws", skin_file(content(texts=[text("Even")] + [text("")] * 5, trailing=b"\1\2"))
    yield "unpaired_surrogates.tws", skin_file(content(texts=[text("\ud800"), text("x\udc00\0")] + [text("")] * 4))
    yield "zero_width_no_pixels.tws", skin_file(content(width=0, height=7, pixels=b""))


def uncovered_bytes_changed():
    """With an odd number of code units the last two pixel bytes lie outside the checksum."""
    body = bytearray(content(texts=[text("odd")] + [text("")] * 5))
    body[-6] ^= 0xFF
    return skin_file(bytes(body))


def main():
    for name, data in files():
        (HERE / name).write_bytes(data)


if __name__ == "__main__":
    main()
