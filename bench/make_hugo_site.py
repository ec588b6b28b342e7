#!/usr/bin/env python3
"""Writes a Hugo site holding the same chapters as a host translation: one content file per
chapter (its verses as HTML, which Hugo passes through without a Markdown pass), grouped in one
section per book, and a minimal layout: a chapter page has a title, a link back to the index,
the links to every chapter of its book and the verses; the index page lists every book with
links to its chapters.

usage: make_hugo_site.py TEXT_FILE BOOK_NAMES_FILE TITLE SITE_FOLDER
TEXT_FILE is the translation's text file, BOOK_NAMES_FILE a host book-name list.
"""
import os
import shutil
import sys

CONFIG = """baseURL = "http://localhost/"
title = "{name}"
uglyURLs = true
disableKinds = ["taxonomy", "term", "RSS", "sitemap", "robotsTXT", "404"]
"""

SINGLE = """<html>
<head><title>{{ .Site.Title }} {{ .Title }}</title></head>
<body>
<p><a href="{{ "index.html" | relURL }}">Back to the index</a></p>
<h2>{{ .Title }}</h2>
<p>{{ range .CurrentSection.Pages.ByWeight }}[<a href="{{ .RelPermalink }}">{{ .Params.chapter }}</a>] {{ end }}</p>
<blockquote>
{{ .Content }}
</blockquote>
</body>
</html>
"""

INDEX = """<html>
<head><title>{{ .Site.Title }}</title></head>
<body>
<h1>{{ .Site.Title }}</h1>
{{ range .Sections.ByWeight }}<p>{{ .Title }}<br>
{{ range .Pages.ByWeight }}[<a href="{{ .RelPermalink }}">{{ .Params.chapter }}</a>] {{ end }}</p>
{{ end }}
</body>
</html>
"""


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("latin-1").splitlines()


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    text_file, book_names, name, site = sys.argv[1:]
    books = {}
    for line in read_lines(book_names):
        fields = line.split("\t")
        books[int(fields[0])] = fields[-1]

    chapters = {}
    for line in read_lines(text_file):
        fields = line.split("\t")
        key = (int(fields[1]), int(fields[2]))
        chapters.setdefault(key, []).append(f"{fields[2]}:{fields[3]} {fields[4]}<br>")

    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(os.path.join(site, "layouts", "_default"))
    with open(os.path.join(site, "config.toml"), "w") as f:
        f.write(CONFIG.format(name=name))
    with open(os.path.join(site, "layouts", "_default", "single.html"), "w") as f:
        f.write(SINGLE)
    with open(os.path.join(site, "layouts", "index.html"), "w") as f:
        f.write(INDEX)

    made = set()
    for (book, chapter), verses in chapters.items():
        folder = os.path.join(site, "content", f"{book:02d}")
        if book not in made:
            os.makedirs(folder)
            with open(os.path.join(folder, "_index.md"), "w", encoding="latin-1") as f:
                f.write(f'---\ntitle: "{books[book]}"\nweight: {book}\n'
                        "_build:\n  render: never\n---\n")
            made.add(book)
        with open(os.path.join(folder, f"{chapter}.html"), "w", encoding="latin-1") as f:
            f.write(f'---\ntitle: "{books[book]} {chapter}"\nweight: {chapter}\nchapter: {chapter}\n---\n')
            f.write("\n".join(verses) + "\n")
    print(f"{len(chapters)} chapters in {len(made)} books")


if __name__ == "__main__":
    main()
