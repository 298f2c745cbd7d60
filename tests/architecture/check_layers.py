#!/usr/bin/env python3
"""Checks that the folders of src/ depend on each other only downwards.

Reads every quoted include under src/ and every target_link_libraries of
src/**/CMakeLists.txt, and fails on
  - an include or a link that points to a folder of the same or a higher layer;
  - a Qt Gui, Widgets or Multimedia header included by a source of a logic
    target (a library that does not link Qt6::Gui, Qt6::Widgets or
    Qt6::Multimedia, directly or through the libraries it links);
  - a logic target that includes the header of a window target in its folder.

usage: check_layers.py SRC_DIR [QT_INCLUDE_DIR ...]
The Qt include folders, when given, name the Gui, Widgets and Multimedia
headers; without them the well-known prefixes <QtGui/…>, <QtWidgets/…> and
<QtMultimedia/…> and a short list of class headers are used.

The table below is the one in DESIGN.md; keep the two alike.
"""

import os
import re
import sys

# Folder under src/ -> layer. A folder may use folders of lower layers only;
# folders of one layer know nothing of each other. "" is src/ itself (main.cpp).
LAYERS = {
    "platform": 0,     # outside services, their Linux backends, the one road to the disk
    "app": 1,          # process state, settings store, ini and CP932 files, VB helpers
    "data": 2,         # records, date codes, data files and sets, holidays, set loading
    "memo": 3,         # memo composition and fortunes; memo and notice windows
    "exchange": 3,     # iCalendar export and import of schedule records
    "calendar": 4,     # Japanese calendar texts, layout, designs; the calendar window
    "secretary": 5,    # tray owner, users, main timer, alarms, balloons, their windows
    "cli": 5,          # rupa-cli: reads data, calendar and memo logic; iCalendar through exchange
    "schedule": 6,     # schedule editor, time action, list, notebook, quick write
    "errands": 7,      # errand editor, sticky notes
    "menu": 7,         # main menu, version window, shared dialogs, help topics
    "settings": 7,     # settings window, data-file manager, folder places
    "exchange_ui": 7,  # export, import and server sync run from the program, and their windows
    "shell": 8,        # the composition root: knows every window and fills their hooks
    "": 9,             # main.cpp: starts the shell
    "setup": 10,       # the installer: a program apart (see APART)
}
# Folders that use no other folder and that no other folder uses.
APART = {"setup"}


def points_wrong(here, there):
    """Whether code in folder here may not use folder there."""
    if here == there:
        return False
    if here in APART or there in APART:
        return True
    return LAYERS.get(there, 99) >= LAYERS.get(here, -1)

GUI_QT_TARGETS = {"Qt6::Gui", "Qt6::Widgets", "Qt6::Multimedia", "Qt6::MultimediaWidgets"}
GUI_MODULE_DIRS = ("QtGui", "QtWidgets", "QtMultimedia", "QtMultimediaWidgets")
# Used when no Qt include folder is given.
FALLBACK_GUI_HEADERS = {
    "QAction", "QApplication", "QBrush", "QColor", "QCursor", "QFont", "QFontDatabase",
    "QFontMetrics", "QGuiApplication", "QIcon", "QImage", "QKeyEvent", "QLabel", "QMenu",
    "QMouseEvent", "QPainter", "QPaintEvent", "QPalette", "QPen", "QPixmap", "QScreen",
    "QWidget", "QWindow",
}

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
COMMAND_RE = re.compile(r"\b(add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)", re.S)
SOURCE_EXT = (".cpp", ".h")


def folder_of(rel):
    """The top folder under src/ of a path relative to src/ ("" for src/ itself)."""
    parts = rel.split("/")
    return parts[0] if len(parts) > 1 else ""


def gui_headers(include_dirs):
    names = set()
    for d in include_dirs:
        for base in [d] + [os.path.join(d, m) for m in GUI_MODULE_DIRS]:
            if os.path.basename(base.rstrip("/")) in GUI_MODULE_DIRS and os.path.isdir(base):
                for name in os.listdir(base):
                    if name.startswith("Q") and "." not in name:
                        names.add(name)
    # Core headers that share a name pattern never appear in these folders.
    return names or FALLBACK_GUI_HEADERS


def is_gui_header(name, gui_names):
    head = name.split("/")[0]
    if head in GUI_MODULE_DIRS:
        return True
    return "/" not in name and name in gui_names


def strip_comments(text):
    return re.sub(r"#[^\n]*", "", text)


def read_targets(src):
    """target -> {folder, sources (relative to src/), links}"""
    targets = {}
    for root, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(root, "CMakeLists.txt")
        rel_dir = os.path.relpath(root, src).replace(os.sep, "/")
        rel_dir = "" if rel_dir == "." else rel_dir
        with open(path, encoding="utf-8") as f:
            text = strip_comments(f.read())
        for command, args in COMMAND_RE.findall(text):
            words = args.split()
            if not words:
                continue
            name = words[0]
            t = targets.setdefault(name, {"folder": None, "sources": [], "links": [], "file": None})
            if command in ("add_library", "add_executable"):
                t["folder"] = folder_of(rel_dir + "/x") if rel_dir else ""
                t["file"] = os.path.relpath(path, os.path.dirname(src))
                for w in words[1:]:
                    if w.endswith(SOURCE_EXT) and "$" not in w:
                        t["sources"].append((rel_dir + "/" + w) if rel_dir else w)
            else:
                t["links"] += [w for w in words[1:] if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
    return {k: v for k, v in targets.items() if v["folder"] is not None}


def links_gui(name, targets, seen=None):
    seen = set() if seen is None else seen
    if name in seen:
        return False
    seen.add(name)
    for lib in targets[name]["links"]:
        if lib in GUI_QT_TARGETS or (lib in targets and links_gui(lib, targets, seen)):
            return True
    return False


def check(src, include_dirs):
    problems = []
    for folder in {folder_of(os.path.relpath(os.path.join(r, "x"), src)) for r, _, _ in os.walk(src)}:
        if folder not in LAYERS:
            problems.append(f"src/{folder}/: a folder the layer table does not name")

    targets = read_targets(src)
    gui_names = gui_headers(include_dirs)

    # Links between folders.
    for name, t in sorted(targets.items()):
        for lib in t["links"]:
            if lib not in targets:
                continue
            a, b = t["folder"], targets[lib]["folder"]
            if points_wrong(a, b):
                problems.append(f"{t['file']}: {name} ({a or 'src'}) links {lib} ({b}), "
                                f"which is not beneath it")

    # Which target each source belongs to; a header goes with its .cpp.
    owner = {}
    for name, t in targets.items():
        for s in t["sources"]:
            owner[s] = name
            if s.endswith(".cpp"):
                owner[s[:-4] + ".h"] = name
    logic = {n for n in targets if not links_gui(n, targets)}

    for root, _, files in os.walk(src):
        for fname in sorted(files):
            if not fname.endswith(SOURCE_EXT):
                continue
            full = os.path.join(root, fname)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            here = folder_of(rel)
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
            target = owner.get(rel)
            for match in INCLUDE_RE.finditer(text):
                kind, name = match.groups()
                line = text.count("\n", 0, match.start()) + 1
                where = f"src/{rel}:{line}"
                if kind == '"':
                    there = folder_of(name)
                    if there not in LAYERS or "/" not in name:
                        continue
                    if points_wrong(here, there):
                        problems.append(f"{where}: includes \"{name}\": {there or 'src'} is not beneath "
                                        f"{here or 'src'}")
                    elif target in logic and there == here and owner.get(name) not in (None, target) \
                            and owner.get(name) not in logic:
                        problems.append(f"{where}: logic target {target} includes \"{name}\" of window "
                                        f"target {owner[name]}")
                elif target in logic and is_gui_header(name, gui_names):
                    problems.append(f"{where}: logic target {target} includes <{name}>, a Qt Gui header")
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[-5], file=sys.stderr)
        return 2
    src = os.path.abspath(argv[1])
    include_dirs = [d for arg in argv[2:] for d in arg.split(";") if d]
    problems = check(src, include_dirs)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} dependencies point up or sideways; see the layer table in DESIGN.md")
        return 1
    print("every include and link points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
