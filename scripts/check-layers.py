#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder above its own, or when the command
line names a window or a control.

Each folder may use only the folders listed for it here, which are the links of its CMake
library; a folder's own headers are always allowed. An include is read as the folder it names
("engine/PageNames.h" is engine; a name without a folder is the including file's own folder).
The command line asks the program by intent (ui/CompileIntents.h) and knows no window: its
sources may name no window class (frm...) and no member of a control type of ui/Controls.h
declared in a window's header.
Run with the source tree's root as its only argument; prints every fault.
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


CONTROL_TYPE = re.compile(r"^struct (\w+)", re.MULTILINE)
WINDOW_CLASS = re.compile(r"\bfrm[A-Z]\w*")


def controls_named_by_command_line(root):
    types = CONTROL_TYPE.findall((root / "ui/Controls.h").read_text(encoding="utf-8"))
    member = re.compile(r"^\s+(?:%s)\s+(\w+);" % "|".join(types), re.MULTILINE)
    controls = set()
    for header in (root / "ui").glob("*.h"):
        controls.update(member.findall(header.read_text(encoding="utf-8")))
    named = re.compile(r"\.(%s)\b" % "|".join(sorted(controls)))
    for source in sorted((root / "app/cli").rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        code = re.sub(r"//[^\n]*|\"(?:\\.|[^\"\\])*\"", "", source.read_text(encoding="utf-8"))
        relative = source.relative_to(root).as_posix()
        for name in sorted(set(WINDOW_CLASS.findall(code)) | set(named.findall(code))):
            yield f"{relative}: names {name} (the command line asks through CompileIntents)"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    upward = list(upward_includes(root))
    named = list(controls_named_by_command_line(root))
    for fault in upward + named:
        print(fault)
    print(f"{len(upward)} includes run up the layers" if upward else "every include runs downwards")
    if named:
        print(f"{len(named)} windows or controls named by the command line")
    return 1 if upward or named else 0


if __name__ == "__main__":
    sys.exit(main())
