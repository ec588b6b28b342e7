#!/usr/bin/env python3
"""Writes a host installation holding a translation of the King James Version's shape:
66 books, 1189 chapters, 31102 verses of about the KJV's length (made-up words, always the
same for the same arguments). Used when the real KJV cannot be imported, and, with --scale,
for a translation several times the KJV's size that shows how a compile grows.

usage: make_kjv_shape.py [--scale N] [--translations N] HOST_FOLDER [NAME]
The folder gets Sysdefs/Translations.txt, Sysdefs/BOOKS.TXT and its copy
Sysdefs/BOOKS_English.txt, Bible/NAME.TXT and
Index/NAME.TXT.INDEX; it serves as host folder and module folder alike.

--translations N (default 1) makes a library: N translations, each with the same text,
named NAME001, NAME002, ... (display names "NAME 001", ...), all listed in the catalogue.

--scale N (a whole number, default 1) makes N times the KJV's verses and bytes of text. The
format allows no more than 255 chapters to a book and 255 verses to a chapter, so every book
gets N times its chapters up to 255 and the verses are spread over them: the chapters grow
longer than the KJV's as well as more. The program prints the numbers of chapters, verses
and bytes of text it wrote.
"""
import argparse
import os
import random

BOOKS = [
    ("Gen", "Genesis", 50), ("Exo", "Exodus", 40), ("Lev", "Leviticus", 27),
    ("Num", "Numbers", 36), ("Deu", "Deuteronomy", 34), ("Jos", "Joshua", 24),
    ("Jdg", "Judges", 21), ("Rut", "Ruth", 4), ("1Sa", "1 Samuel", 31),
    ("2Sa", "2 Samuel", 24), ("1Ki", "1 Kings", 22), ("2Ki", "2 Kings", 25),
    ("1Ch", "1 Chronicles", 29), ("2Ch", "2 Chronicles", 36), ("Ezr", "Ezra", 10),
    ("Neh", "Nehemiah", 13), ("Est", "Esther", 10), ("Job", "Job", 42),
    ("Psa", "Psalms", 150), ("Pro", "Proverbs", 31), ("Ecc", "Ecclesiastes", 12),
    ("Sng", "Song of Solomon", 8), ("Isa", "Isaiah", 66), ("Jer", "Jeremiah", 52),
    ("Lam", "Lamentations", 5), ("Eze", "Ezekiel", 48), ("Dan", "Daniel", 12),
    ("Hos", "Hosea", 14), ("Joe", "Joel", 3), ("Amo", "Amos", 9), ("Oba", "Obadiah", 1),
    ("Jon", "Jonah", 4), ("Mic", "Micah", 7), ("Nah", "Nahum", 3), ("Hab", "Habakkuk", 3),
    ("Zep", "Zephaniah", 3), ("Hag", "Haggai", 2), ("Zec", "Zechariah", 14),
    ("Mal", "Malachi", 4), ("Mat", "Matthew", 28), ("Mar", "Mark", 16), ("Luk", "Luke", 24),
    ("Joh", "John", 21), ("Act", "Acts", 28), ("Rom", "Romans", 16),
    ("1Co", "1 Corinthians", 16), ("2Co", "2 Corinthians", 13), ("Gal", "Galatians", 6),
    ("Eph", "Ephesians", 6), ("Php", "Philippians", 4), ("Col", "Colossians", 4),
    ("1Th", "1 Thessalonians", 5), ("2Th", "2 Thessalonians", 3), ("1Ti", "1 Timothy", 6),
    ("2Ti", "2 Timothy", 4), ("Tit", "Titus", 3), ("Phm", "Philemon", 1),
    ("Heb", "Hebrews", 13), ("Jas", "James", 5), ("1Pe", "1 Peter", 5), ("2Pe", "2 Peter", 3),
    ("1Jo", "1 John", 5), ("2Jo", "2 John", 1), ("3Jo", "3 John", 1), ("Jud", "Jude", 1),
    ("Rev", "Revelation", 22),
]
TOTAL_VERSES = 31102
MOST = 255  # chapters in a book, verses in a chapter
WORDS = ("and the of that shall unto he his in they them LORD God was for is with him not "
         "all said thou thy be which land people children house king came upon before hath "
         "day earth servant heaven father spake went out")
WORDS = WORDS.split()


def chapter_plan(scale, rng):
    """[(book, chapter)] and the verses of each chapter: scale times the KJV's verses over up to
    scale times its chapters. At scale 1 it is the KJV's 1189 chapters, with verse counts
    between 1 and 176 (Psalm 119) like the KJV's."""
    chapters = [(b, c) for b, (_, _, n) in enumerate(BOOKS, 1) for c in range(1, min(scale * n, MOST) + 1)]
    total = TOTAL_VERSES * scale
    # The KJV's spread of 10 to 42 verses around its mean, stretched to the longer chapters.
    stretch = (total / len(chapters)) / (TOTAL_VERSES / 1189)
    low, high = max(1, round(10 * stretch)), min(MOST, round(42 * stretch))
    most = min(176 * scale, MOST)
    verses = [rng.randint(low, high) for _ in chapters]
    have = sum(verses)
    while have != total:
        i = rng.randrange(len(verses))
        step = 1 if have < total else -1
        if 1 <= verses[i] + step <= most:
            verses[i] += step
            have += step
    return chapters, verses


def check(text, index, chapters, verses):
    """The chapter index must say where every chapter's lines are: its first line's number and
    byte offset, its book, chapter and verse count, and the text must hold those lines and no
    others."""
    records = index.decode().split("\r\n")
    assert records[-1] == "" and len(records) - 1 == len(chapters)
    expected_line = 1
    offset = 0
    for record, (fields, (book, chapter), count) in enumerate(zip(records, chapters, verses), 1):
        r, line, b, c, n, at, zero = (int(x) for x in fields.split(","))
        assert (r, line, b, c, n, at, zero) == (record, expected_line, book, chapter, count, offset, 0), fields
        assert 1 <= chapter <= MOST and 1 <= count <= MOST
        for verse in range(1, count + 1):
            end = text.index(b"\r\n", offset)
            head = text[offset:end].split(b"\t", 4)[:4]
            assert head == [str(expected_line).encode(), str(book).encode(), str(chapter).encode(),
                            str(verse).encode()], head
            offset = end + 2
            expected_line += 1
    assert offset == len(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--translations", type=int, default=1)
    parser.add_argument("host")
    parser.add_argument("name", nargs="?", default="KJV")
    args = parser.parse_args()
    if args.scale < 1:
        parser.error("--scale must be 1 or more")
    if args.translations < 1:
        parser.error("--translations must be 1 or more")
    host, name = args.host, args.name
    rng = random.Random(1611)

    chapters, verses = chapter_plan(args.scale, rng)
    if args.scale == 1:
        assert len(chapters) == 1189

    for sub in ("Sysdefs", "Bible", "Index"):
        os.makedirs(os.path.join(host, sub), exist_ok=True)
    if args.translations == 1:
        library = [(name, name)]
    else:
        library = [(f"{name} {n:03}", f"{name}{n:03}") for n in range(1, args.translations + 1)]
    with open(os.path.join(host, "Sysdefs", "Translations.txt"), "wb") as f:
        for number, (display, base) in enumerate(library, 1):
            f.write(f'{number},1,"{display}",{base}\r\n'.encode())
    for books in ("BOOKS.TXT", "BOOKS_English.txt"):
        with open(os.path.join(host, "Sysdefs", books), "wb") as f:
            for number, (short, full, _) in enumerate(BOOKS, 1):
                f.write(f"{number}\t{short}\t{full}\r\n".encode())

    text = bytearray()
    index = bytearray()
    line = 1
    for record, ((book, chapter), count) in enumerate(zip(chapters, verses), 1):
        index += f"{record},{line},{book},{chapter},{count},{len(text)},0\r\n".encode()
        for verse in range(1, count + 1):
            length = rng.randint(60, 210)
            words = []
            written = 0
            while written < length:
                words.append(rng.choice(WORDS))
                written += len(words[-1]) + 1
            words[0] = words[0].capitalize()
            # The first field numbers the lines of the whole file, as the import writes it.
            text += f"{line}\t{book}\t{chapter}\t{verse}\t{' '.join(words)}.\r\n".encode()
            line += 1
    check(text, index, chapters, verses)
    for _, base in library:
        with open(os.path.join(host, "Bible", base + ".TXT"), "wb") as f:
            f.write(text)
        with open(os.path.join(host, "Index", base + ".TXT.INDEX"), "wb") as f:
            f.write(index)
    each = f"{len(chapters)} chapters, {line - 1} verses, {len(text)} bytes of text"
    print(each if len(library) == 1 else f"{len(library)} translations of {each} each")


if __name__ == "__main__":
    main()
