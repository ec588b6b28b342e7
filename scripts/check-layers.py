#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder above its own.

Each folder may use only the folders listed for it here, which are the links of its CMake
library; a folder's own headers are always allowed. An include is read as the folder it names
("engine/PageNames.h" is engine; a name without a folder is the including file's own folder).
Run with the source tree's root as its only argument; prints every include that runs upwards.
"""
import pathlib
import re
import sys

BELOW = {
    "platform": [],
    "errors": ["platform"],
    "settings": ["errors", "platform"],
    "host": ["settings", "errors", "platform"],
    # The engine never reads the settings store: it is given CompileOptions.
    "engine": ["host", "errors", "platform"],
    "import": ["host", "settings", "errors", "platform"],
    "ui": ["engine", "host", "settings", "errors", "platform"],
    "ui/console": ["ui", "engine", "host", "settings", "errors", "platform"],
    "ui/qt": ["ui", "engine", "host", "settings", "errors", "platform"],
    "app/cli": ["ui/console", "ui", "import", "engine", "host", "settings", "errors", "platform"],
    "app/desktop": ["ui/qt", "ui", "engine", "host", "settings", "errors", "platform"],
}
# Longest first, so that "ui/qt/View.h" is ui/qt and not ui.
FOLDERS = sorted(BELOW, key=len, reverse=True)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path):
    """The layer a root-relative path belongs to, or None for files outside the layers."""
    for folder in FOLDERS:
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def upward_includes(root):
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        own = folder_of(relative)
        if own is None or relative.startswith(("build", "tests/")):
            continue
        for included in INCLUDE.findall(source.read_text(encoding="utf-8", errors="replace")):
            target = folder_of(included) if "/" in included else own
            if target is None:
                # A file beside the includer, named with a subfolder of its own folder.
                target = folder_of(f"{pathlib.PurePosixPath(relative).parent}/{included}")
            if target is not None and target != own and target not in BELOW[own]:
                yield f"{relative}: includes {included} ({target} is not below {own})"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = list(upward_includes(root))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes run up the layers" if faults else "every include runs downwards")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
