#!/usr/bin/python3
"""Writes the import benchmark's input: ROWS lines (default 1,000,000) of 10 integer, 10
decimal and 2 text columns, comma-delimited, about 159 bytes a line. The values come from the
same generator as bench_builder_import's file, so both measure the same bytes.

Usage: bench/make_import_csv.py OUT.csv [ROWS]
"""
import sys


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    rows = int(sys.argv[2]) if len(sys.argv) == 3 else 1000000
    state = 1

    def rand():
        nonlocal state
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        return (state >> 16) & 0x7FFF

    regions = ("North", "East", "South", "West", "Central")
    with open(sys.argv[1], "w", encoding="ascii", newline="\n") as out:
        chunk = []
        for _ in range(rows):
            fields = [str(rand() % 100000) for _ in range(10)]
            for _ in range(10):
                whole = rand() % 10000
                fields.append("%u.%02u" % (whole, rand() % 100))
            fields.append(regions[rand() % 5])
            fields.append("Customer%u" % rand())
            chunk.append(",".join(fields))
            if len(chunk) == 10000:
                out.write("\n".join(chunk) + "\n")
                chunk = []
        if chunk:
            out.write("\n".join(chunk) + "\n")


if __name__ == "__main__":
    main()
