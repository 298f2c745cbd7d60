#!/usr/bin/python3
"""Checks the running program through the accessibility bus, as a screen
reader meets it.

  a11y_check.py calendar   the calendar's buttons and today's cell are named
  a11y_check.py unnamed WINDOW
                           no control of the window (a name containing
                           WINDOW) is without a name
Exit 0 when it holds; 1 with the reason otherwise."""
import sys
import time

import pyatspi

CONTROLS = {"push button", "check box", "radio button", "combo box", "text", "menu item",
            "page tab", "slider", "spin button", "toggle button", "table cell", "list item",
            "image", "label", "menu", "check menu item", "radio menu item"}


def application():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Rupa":
            return a
    return None


def walk(node, inside_combo=False, depth=0):
    if node is None or depth > 40:
        return
    yield node, inside_combo
    try:
        role = node.getRoleName()
        children = list(node)
    except Exception:
        return
    for c in children:
        # The parts of a combo box (its list, its items, its typing field)
        # are read with the box itself.
        yield from walk(c, inside_combo or role == "combo box", depth + 1)


def showing_window(part, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        a = application()
        for w in (a or []):
            try:
                if part in (w.name or "") and w.getState().contains(pyatspi.STATE_SHOWING):
                    return w
            except Exception:
                pass
        time.sleep(0.25)
    return None


def calendar():
    w = showing_window("カレンダー")
    if w is None:
        print("no calendar window on the accessibility bus")
        return 1
    names = {n.name for n, _ in walk(w) if n.getRoleName() == "push button"}
    missing = [b for b in ("前の月", "今月", "次の月", "月表示", "週表示", "メニュー", "閉じる") if b not in names]
    if missing:
        print("calendar buttons without their names: " + ", ".join(missing))
        return 1
    today = [n.name for n, _ in walk(w) if n.getRoleName() == "table cell" and (n.name or "").startswith("今日 ")]
    if not today:
        print("no table cell reads as today")
        return 1
    print("calendar: buttons named; today reads " + today[0])
    return 0


def unnamed(part):
    w = showing_window(part)
    if w is None:
        print("no window named ~" + part)
        return 1
    bad = []
    for n, inside_combo in walk(w):
        try:
            role = n.getRoleName()
            if inside_combo or role not in CONTROLS or (n.name or "").strip():
                continue
            if role == "label":
                continue  # a label reads as its text
            if not n.getState().contains(pyatspi.STATE_SHOWING):
                continue
            bad.append(role)
        except Exception:
            pass
    if bad:
        print(f"{len(bad)} unnamed controls in ~{part}: " + ", ".join(bad))
        return 1
    print(f"every control of ~{part} is named")
    return 0


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "calendar":
        sys.exit(calendar())
    if len(sys.argv) >= 3 and sys.argv[1] == "unnamed":
        sys.exit(unnamed(sys.argv[2]))
    print(__doc__)
    sys.exit(2)
