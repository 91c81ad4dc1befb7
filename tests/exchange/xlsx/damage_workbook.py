"""Damaged and hostile copies of a good workbook for the reader's tests.

    damage_workbook.py GOOD.xlsx FOLDER CASE...

writes FOLDER/CASE.xlsx for each case named (see CASES): a part with an
undeclared entity, cut short or with nested entity declarations, and parts
that unpack far beyond their packed size (made fast: after a full flush the
compressor's output for the same chunk repeats, so a 2 GiB part is packed
once per distinct megabyte).
"""
import struct
import sys
import zipfile
import zlib

MIB = 1 << 20


def deflated(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def repeated(head, chunk, count, tail):
    """A raw deflate stream of head, count times chunk and tail, made fast:
    after a full flush the compressor's output for the same chunk repeats."""
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    out = [c.compress(head) + c.flush(zlib.Z_FULL_FLUSH)]
    block = c.compress(chunk) + c.flush(zlib.Z_FULL_FLUSH)
    again = c.compress(chunk) + c.flush(zlib.Z_FULL_FLUSH)
    assert block == again
    out.append(block * (count - 1) + again)
    out.append(c.compress(tail) + c.flush())
    crc = zlib.crc32(head)
    for _ in range(count):
        crc = zlib.crc32(chunk, crc)
    crc = zlib.crc32(tail, crc)
    return b"".join(out), crc, len(head) + len(chunk) * count + len(tail)


def write_zip(target, members):
    """members: (name, raw deflate data, crc, size) in order."""
    local, central = [], []
    offset = 0
    for name, data, crc, size in members:
        n = name.encode()
        header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0x21, crc, len(data),
                             size, len(n), 0) + n
        central.append(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0x21,
                                   crc, len(data), size, len(n), 0, 0, 0, 0, 0, offset) + n)
        local.append(header + data)
        offset += len(header) + len(data)
    cd = b"".join(central)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(members), len(members), len(cd),
                      offset, 0)
    with open(target, "wb") as f:
        for part in local:
            f.write(part)
        f.write(cd + end)


def damaged(good, target, changes):
    """The good workbook with parts changed: name -> bytes, a function of the
    old bytes, (head, chunk, count, tail) for a large part, or an int: the
    unpacked size the zip's headers claim for the part as it is."""
    members = []
    with zipfile.ZipFile(good) as z:
        for info in z.infolist():
            data = z.read(info.filename)
            change = changes.get(info.filename)
            if callable(change):
                data = change(data)
            elif isinstance(change, tuple):
                members.append((info.filename,) + repeated(*change))
                continue
            elif isinstance(change, int):
                members.append((info.filename, deflated(data), zlib.crc32(data), change))
                continue
            elif change is not None:
                data = change
            members.append((info.filename, deflated(data), zlib.crc32(data), len(data)))
    write_zip(target, members)


def insert_before(end_tag, text):
    return lambda data: data.replace(end_tag, text + end_tag)


LAUGHS = (b'<!DOCTYPE sst [<!ENTITY l0 "ha">' +
          b"".join(b'<!ENTITY l%d "%s">' % (i, b"&l%d;" % (i - 1) * 10) for i in range(1, 10)) +
          b"]>")
SHEET_HEAD = (b'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.'
              b'openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
SHEET_TAIL = b"</sheetData></worksheet>"
TINY_ROW = b"<row>" + b"<c/>" * 16384 + b"</row>"  # 65547 bytes, 16384 cells
STRINGS = "xl/sharedStrings.xml"
SHEETS = ["xl/worksheets/sheet%d.xml" % i for i in (1, 2, 3)]

CASES = {
    "entity_strings": {STRINGS: lambda d: d.replace(b"Name", b"Na&bogus;me")},
    "entity_styles": {"xl/styles.xml": insert_before(b"</styleSheet>", b"<x>&bogus;</x>")},
    "entity_relations": {"xl/_rels/workbook.xml.rels":
                         insert_before(b"</Relationships>", b"<x>&bogus;</x>")},
    "entity_workbook": {"xl/workbook.xml": insert_before(b"</workbook>", b"<x>&bogus;</x>")},
    "entity_sheet": {SHEETS[0]: insert_before(b"</worksheet>", b"<x>&bogus;</x>")},
    "truncated_strings": {STRINGS: lambda d: d[:len(d) // 2]},
    "nested_entities": {STRINGS: lambda d: d.replace(b"?>", b"?>" + LAUGHS, 1)
                        .replace(b"Name", b"&l9;")},
    "part_2gib": {SHEETS[0]: (SHEET_HEAD, b"<x/>" * (MIB // 4), 2048, SHEET_TAIL)},
    "declared_2gib": {SHEETS[0]: 2048 * MIB},
    "tiny_cells_900mb": {SHEETS[0]: (SHEET_HEAD, TINY_ROW * 16, 858, SHEET_TAIL)},
    "tiny_cells_16mb": {SHEETS[0]: (SHEET_HEAD, TINY_ROW * 16, 16, SHEET_TAIL)},
    "three_12mb_parts": {name: (SHEET_HEAD, b"<x/>" * (MIB // 4), 12, SHEET_TAIL)
                         for name in SHEETS},
    "text_2mib": {STRINGS: lambda d: d.replace(b"Name", b"x" * (2 * MIB))},
}

if __name__ == "__main__":
    good, folder = sys.argv[1], sys.argv[2]
    for name in sys.argv[3:]:
        damaged(good, "%s/%s.xlsx" % (folder, name), CASES[name])
