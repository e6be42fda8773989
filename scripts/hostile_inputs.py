#!/usr/bin/env python3
"""Writes the hostile files that scripts/freeze_table.sh opens in the window.

    hostile_inputs.py KIND SIZE PATH

KIND is one of the names in MAKERS below; SIZE is its main dimension
(columns, records or bytes). A file already at PATH is left as it is, so
that several runs share one set of inputs.
"""
import os
import random
import sys

CHUNK = 1 << 20


def write_repeated(out, unit, count):
    """Writes `unit` `count` times, in blocks so that no copy of it all is made."""
    block = unit * max(1, CHUNK // len(unit))
    per_block = len(block) // len(unit)
    while count >= per_block:
        out.write(block)
        count -= per_block
    out.write(unit * count)


def many_columns(out, columns):
    out.write(b",".join(b"c%d" % i for i in range(columns)) + b"\n")
    write_repeated(out, b"1,", columns - 1)
    out.write(b"1\n")


def few_names(out, records):
    # A hundred names over and over, as a register of a few families is.
    rng = random.Random(28)
    names = [("%s, %s" % (rng.choice(["Hollick", "Pendry", "Marwick", "Tobin", "Dazoza"]) + str(i),
                         rng.choice(["Brandt", "Ulysses", "Some", "Anna"]))).encode() for i in range(100)]
    out.write(b"Name,Age,Birth\n")
    lines = []
    for i in range(records):
        day = 1 + i % 28
        month = 1 + i % 12
        lines.append(b'"%s",%d,%02d-%02d-%d\n' % (names[rng.randrange(100)], i % 97, day, month, 1930 + i % 80))
        if len(lines) == 100000:
            out.write(b"".join(lines))
            lines.clear()
    out.write(b"".join(lines))


def long_cell(out, size):
    out.write(b"Name,Age\n")
    write_repeated(out, b"y", size)
    out.write(b",1\n")


def emoji_cell(out, size):
    # "y" and an emoji in turn, `size` UTF-16 units of them.
    out.write(b"Name,Age\n")
    write_repeated(out, "y\U0001F600".encode(), size // 3)
    out.write(b",1\n")


def one_emoji_cell(out, size):
    out.write(b"Name,Age\n")
    write_repeated(out, b"y", size // 2 - 1)
    out.write("\U0001F600".encode())
    write_repeated(out, b"y", size // 2 - 1)
    out.write(b",1\n")


def long_caption(out, size):
    write_repeated(out, b"c", size)
    out.write(b",Age\n1,2\n")


def late_problem(out, size):
    # A wrong field count on line 1,000, well inside the first MiB of the file.
    out.write(b"Name,Age,Birth\n")
    line = b"Tobin,33,08-02-2011\n"
    written = len(line)
    for number in range(2, size // len(line)):
        out.write(b"Tobin,33,08-02-2011,extra\n" if number == 1000 else line)
        written += len(line)


def utf16_no_bom(out, records):
    text = "Name,Age\n" + "".join("Åsa Öberg %d,%d\n" % (i, i % 90) for i in range(records))
    out.write(text.encode("utf-16-le"))


def control_name(out, _size):
    # A field count that is wrong on line 2, so that the message names the file.
    out.write(b"Name,Age\n1,2,3\n")


MAKERS = {
    "many-columns": many_columns,
    "few-names": few_names,
    "long-cell": long_cell,
    "emoji-cell": emoji_cell,
    "one-emoji-cell": one_emoji_cell,
    "long-caption": long_caption,
    "late-problem": late_problem,
    "utf16-no-bom": utf16_no_bom,
    "control-name": control_name,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in MAKERS:
        sys.exit("usage: hostile_inputs.py {%s} SIZE PATH" % ",".join(MAKERS))
    kind, size, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if os.path.exists(path):
        return
    partial = path + ".part"
    with open(partial, "wb") as out:
        MAKERS[kind](out, size)
    os.replace(partial, path)


if __name__ == "__main__":
    main()
