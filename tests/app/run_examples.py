#!/usr/bin/env python3
"""Runs every quillpress-cli example of the README, docs/ and `quillpress-cli --help` as written.

The examples run one after the other in a home folder of their own, on the README's set-up: the
King James Version imported from Debian's module into ~/bibles/kjv and registered as the host's folders, and the "utf-8" character set
stored. Each starts from the settings that set-up left (an example of
`reset --yes` wipes them), and each must end with status 0. A line is an example when it starts
with `quillpress-cli` inside a fenced block; a synopsis (a line with `[`, `|`, `...` or a
placeholder in capitals such as KEY or DIR) is not, and neither is a template of another tool
(`{1}`). Lines ending in a backslash go on on the next line.

    run_examples.py SOURCE_ROOT BIN_FOLDER
"""
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

PLACEHOLDER = re.compile(r"\b(?:[A-Z][A-Z_]{1,}|N)\b")
WORDS_IN_CAPITALS_THAT_ARE_VALUES = {"KJV", "RV1909", "WEB", "UTF"}


def commands_in(text):
    """The quillpress-cli command lines of `text`'s fenced blocks, continuations joined."""
    inside, pending = False, None
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            inside, pending = not inside, None
            continue
        if not inside:
            continue
        stripped = line.strip()
        if pending is not None:
            pending += " " + stripped.rstrip("\\").strip()
            if not stripped.endswith("\\"):
                yield pending
                pending = None
            continue
        command = stripped.split("#", 1)[0].strip() if stripped.startswith("quillpress-cli") else ""
        if not command:
            continue
        if command.endswith("\\"):
            pending = command.rstrip("\\").strip()
        else:
            yield command


def help_examples(cli):
    """The lines under "Examples:" of `quillpress-cli --help`, continuations joined."""
    text = subprocess.run([cli, "--help"], capture_output=True, text=True, check=True).stdout
    block = text.split("Examples:", 1)[1] if "Examples:" in text else ""
    return list(commands_in("```\n" + block + "\n```"))


def is_synopsis(command):
    if any(mark in command for mark in ("[", "|", "...", "{")):
        return True
    words = set(PLACEHOLDER.findall(command)) - WORDS_IN_CAPITALS_THAT_ARE_VALUES
    # Values in quotes ("utf-8 (Unicode UTF-8)") are what the user types, not placeholders.
    unquoted = re.sub(r'"[^"]*"', "", command)
    return any(re.search(rf"\b{re.escape(word)}\b", unquoted) for word in words)


def main():
    root, bin_folder = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    cli = str(bin_folder / "quillpress-cli")
    sources = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
    examples = [(source.relative_to(root), c) for source in sources for c in commands_in(source.read_text())]
    examples += [("quillpress-cli --help", c) for c in help_examples(cli)]
    examples = [(where, c) for where, c in examples if not is_synopsis(c)]

    with tempfile.TemporaryDirectory() as scratch:
        home = pathlib.Path(scratch) / "home"
        home.mkdir()
        env = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   QUILLPRESS_PROGRAM_DIR=str(bin_folder), PATH=f"{bin_folder}:{os.environ['PATH']}")
        env.pop("XDG_DATA_HOME", None)

        def run(command):
            return subprocess.run(["bash", "-c", command], cwd=home, env=env, capture_output=True, text=True,
                                  timeout=300)

        setup = ["quillpress-cli import-sword KJV --host ~/bibles/kjv --register --force",
                 'quillpress-cli settings set Charset "utf-8 (Unicode UTF-8)"']
        for command in setup:
            done = run(command)
            if done.returncode != 0:
                print(f"set-up failed: {command}\n{done.stdout}{done.stderr}")
                return 1
        settings = pathlib.Path(scratch) / "settings"
        shutil.copytree(home / ".config", settings)

        failures = 0
        for where, command in examples:
            # Each example sees set-up's state; what an import example writes is left for the next.
            shutil.rmtree(home / ".config")
            shutil.copytree(settings, home / ".config")
            done = run(command)
            verdict = "ok" if done.returncode == 0 else f"status {done.returncode}"
            print(f"{verdict:>9}  {where}: {command}")
            if done.returncode != 0:
                failures += 1
                said = (done.stdout + done.stderr).strip().splitlines()
                print("\n".join("    " + line for line in said[:20]))
        print(f"{len(examples) - failures} passed, {failures} failed")
        return 1 if failures or not examples else 0


if __name__ == "__main__":
    sys.exit(main())
