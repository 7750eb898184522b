#!/usr/bin/env python3
"""Prints the records of a ZIP archive as JSON, read with struct alone, for
the writer's tests: per central-directory entry in order, the header fields,
the name bytes and the extra fields of the central and the local record.

    zip_layout.py <archive>
"""
import json
import struct
import sys

END_SIGNATURE = b"PK\x05\x06"
CENTRAL_SIGNATURE = b"PK\x01\x02"
LOCAL_SIGNATURE = b"PK\x03\x04"


def main():
    data = open(sys.argv[1], "rb").read()
    end = data.rindex(END_SIGNATURE)
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    entries = []
    position = offset
    for _ in range(count):
        if data[position:position + 4] != CENTRAL_SIGNATURE:
            raise SystemExit("bad central record at %d" % position)
        (made_by, needed, flag, method, time, date, crc, compressed, size,
         name_length, extra_length, comment_length, disk, internal, external,
         local_offset) = struct.unpack_from("<HHHHHHIIIHHHHHII", data, position + 4)
        name = data[position + 46:position + 46 + name_length]
        extra = data[position + 46 + name_length:
                     position + 46 + name_length + extra_length]
        position += 46 + name_length + extra_length + comment_length

        if data[local_offset:local_offset + 4] != LOCAL_SIGNATURE:
            raise SystemExit("bad local record at %d" % local_offset)
        (l_needed, l_flag, l_method, l_time, l_date, l_crc, l_compressed, l_size,
         l_name_length, l_extra_length) = struct.unpack_from("<HHHHHIIIHH", data,
                                                             local_offset + 4)
        l_name = data[local_offset + 30:local_offset + 30 + l_name_length]
        l_extra = data[local_offset + 30 + l_name_length:
                       local_offset + 30 + l_name_length + l_extra_length]
        entries.append({
            "made_by": made_by, "flag": flag, "method": method,
            "time": time, "date": date, "crc": crc,
            "compressed": compressed, "size": size,
            "internal": internal, "external": external,
            "name": name.hex(), "extra": extra.hex(),
            "local_flag": l_flag, "local_method": l_method,
            "local_time": l_time, "local_date": l_date, "local_crc": l_crc,
            "local_compressed": l_compressed, "local_size": l_size,
            "local_name": l_name.hex(), "local_extra": l_extra.hex(),
        })
    json.dump(entries, sys.stdout)


if __name__ == "__main__":
    main()
