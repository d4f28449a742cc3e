#!/usr/bin/env python3
"""Starts a DLL's export ordinals at 1, as the host's linker numbers them.

lld-link 14 writes the export address table from ordinal 0, whose entry no
export uses, so the table holds one entry more than the DLL exports. This drops
that empty first entry in place: the ordinal base becomes 1, the table starts
one entry later, and the name-ordinal table, whose entries count from the
table's start, follows. A DLL whose table already starts at a used entry is
left alone.

usage: export_ordinal_base.py DLL
"""
import struct
import sys


def main(path):
    with open(path, "r+b") as dll:
        image = bytearray(dll.read())
        pe = struct.unpack_from("<I", image, 0x3C)[0]
        if image[pe:pe + 4] != b"PE\0\0":
            sys.exit(f"{path}: not a PE image")
        sections = struct.unpack_from("<H", image, pe + 6)[0]
        optional = pe + 24
        if struct.unpack_from("<H", image, optional)[0] != 0x20B:
            sys.exit(f"{path}: not PE32+")
        export_rva = struct.unpack_from("<I", image, optional + 112)[0]
        if export_rva == 0:
            return

        section_table = optional + struct.unpack_from("<H", image, pe + 20)[0]

        def offset(rva):
            for i in range(sections):
                header = section_table + 40 * i
                size, address, _, raw = struct.unpack_from("<IIII", image, header + 8)
                if address <= rva < address + size:
                    return raw + rva - address
            sys.exit(f"{path}: RVA {rva:#x} outside every section")

        directory = offset(export_rva)
        base, functions, names, table, _, ordinals = struct.unpack_from("<IIIIII", image, directory + 16)
        if base != 0 or functions == 0 or struct.unpack_from("<I", image, offset(table))[0] != 0:
            return
        ordinal_table = offset(ordinals)
        for i in range(names):
            index = struct.unpack_from("<H", image, ordinal_table + 2 * i)[0]
            struct.pack_into("<H", image, ordinal_table + 2 * i, index - 1)
        struct.pack_into("<III", image, directory + 16, 1, functions - 1, names)
        struct.pack_into("<I", image, directory + 28, table + 4)
        dll.seek(0)
        dll.write(image)


if __name__ == "__main__":
    main(sys.argv[1])
