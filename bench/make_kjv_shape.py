#!/usr/bin/env python3
"""Writes a host installation holding a translation of the King James Version's shape:
66 books, 1189 chapters, 31102 verses of about the KJV's length (made-up words, always the
same for the same arguments). Used when the real KJV cannot be imported.

usage: make_kjv_shape.py HOST_FOLDER [NAME]
The folder gets Sysdefs/Translations.txt, Sysdefs/BOOKS.TXT and its copy
Sysdefs/BOOKS_English.txt, Bible/NAME.TXT and
Index/NAME.TXT.INDEX; it serves as host folder and module folder alike.
"""
import os
import random
import sys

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
WORDS = ("and the of that shall unto he his in they them LORD God was for is with him not "
         "all said thou thy be which land people children house king came upon before hath "
         "day earth servant heaven father spake went out")
WORDS = WORDS.split()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    host = sys.argv[1]
    name = sys.argv[2] if len(sys.argv) == 3 else "KJV"
    rng = random.Random(1611)

    chapters = [(b, c) for b, (_, _, n) in enumerate(BOOKS, 1) for c in range(1, n + 1)]
    assert len(chapters) == 1189
    verses = [rng.randint(10, 42) for _ in chapters]
    while sum(verses) != TOTAL_VERSES:
        i = rng.randrange(len(verses))
        step = 1 if sum(verses) < TOTAL_VERSES else -1
        if 1 <= verses[i] + step <= 176:
            verses[i] += step

    for sub in ("Sysdefs", "Bible", "Index"):
        os.makedirs(os.path.join(host, sub), exist_ok=True)
    with open(os.path.join(host, "Sysdefs", "Translations.txt"), "wb") as f:
        f.write(f'1,1,"{name}",{name}\r\n'.encode())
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
            while sum(len(w) + 1 for w in words) < length:
                words.append(rng.choice(WORDS))
            words[0] = words[0].capitalize()
            text += f"{record}\t{book}\t{chapter}\t{verse}\t{' '.join(words)}.\r\n".encode()
            line += 1
    with open(os.path.join(host, "Bible", name + ".TXT"), "wb") as f:
        f.write(text)
    with open(os.path.join(host, "Index", name + ".TXT.INDEX"), "wb") as f:
        f.write(index)


if __name__ == "__main__":
    main()
