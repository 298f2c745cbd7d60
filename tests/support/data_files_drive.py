#!/usr/bin/python3
"""Drives the schedule data-file manager of the running program as a user
would, through the accessibility bus (and the keyboard where a menu is
open), and checks what it wrote.

  data_files_drive.py prepare PROGRAM_FOLDER
        writes the shared file's sample records (CP932, CR LF)
  data_files_drive.py drive MOVED_FOLDER
        calendar → F3 → 各種設定を変更する → 予定のデータファイルの設定; adds a new
        file, merges the shared file into it, divides with each of the three
        ways of keeping what is cut off, moves the new file, adds the file of
        cut-off records back as an existing one, reorders, confirms
  data_files_drive.py shown OUT
        opens the manager again (after the restart) and writes what its file
        list reads, "type<TAB>count" a line
  data_files_drive.py compare BEFORE AFTER SHOWN
        the records after are those before, each exactly once, in the file the
        steps put it in; the restarted program shows the same counts
  data_files_drive.py bytes FILE TEXT...
        the file is CP932 with CR LF line ends and holds each TEXT
  data_files_drive.py list FILE
        the list of schedule files is CP932 with CR LF line ends and names
        the files in the order chosen
Exit 0 when it holds; 1 with the reason otherwise."""
import collections
import os
import re
import subprocess
import sys
import time

import pyatspi

FILES = "予定のデータファイルの設定"
SETTINGS = "どのようにいたしましょうか。"
CALENDAR = "何でございましょう"

# The shared file's records: (SetDate, Naiyou). The old one-time record is cut
# off to a file of its own and added back; the dated ones stay with the merge.
SHARED = [("Sch 2017/ 3/ 3", "共用の古い会議"), ("Sch 2099/ 1/ 1", "共用の先の予定"),
          ("Sch 12/ 16", "共用の誕生日会"), ("Sch 6/ 1", "共用の衣替え")]


# The order the files are put in.
ORDER = ["毎年", "新規", "国民の休日データ", "昔", "個人"]


class Failure(Exception):
    pass


def application():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "Rupa":
            return a
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for c in children:
        yield from walk(c, depth + 1)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return ""


def wait_for(probe, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            got = probe()
        except Exception:
            got = None
        if got:
            return got
        time.sleep(0.2)
    raise Failure("waited in vain for " + what)


def windows():
    return [w for w in (application() or []) if showing(w)]


def window(name):
    return wait_for(lambda: next((w for w in windows() if w.name == name), None), "the window " + name)


def find(scope, role, name, prefix=False):
    for n in walk(scope):
        try:
            nm = n.name or ""
            if n.getRoleName() == role and (nm.startswith(name) if prefix else nm == name) and showing(n):
                return n
        except Exception:
            pass
    return None


def need(scope, role, name, prefix=False):
    return wait_for(lambda: find(scope, role, name, prefix), f"a {role} named {name}", 10)


def act(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for wanted in ("Press", "Toggle", "press", "toggle", "click"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise Failure(f"{node.name} cannot be pressed ({names})")


def press(scope, name, role="push button"):
    act(need(scope, role, name))
    time.sleep(0.3)


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def tick(scope, name, on, role="check box"):
    box = need(scope, role, name)
    if checked(box) != on:
        act(box)
        wait_for(lambda: checked(box) == on, f"{name} to read {'on' if on else 'off'}", 5)


def click(node):
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if w <= 0 or h <= 0:
        raise Failure(f"{node.name} has no place on the screen")
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1"], check=True)


def pick(scope, list_name, item, prefix=True):
    """Chooses the item of a list as a screen reader does: by toggling it."""
    lst = need(scope, "list", list_name)
    entry = wait_for(lambda: find(lst, "list item", item, prefix), f"{item} in {list_name}", 10)
    if not entry.getState().contains(pyatspi.STATE_SELECTED):
        act(entry)
    wait_for(lambda: entry.getState().contains(pyatspi.STATE_SELECTED), f"{item} chosen in {list_name}", 5)
    time.sleep(0.2)


def items(scope, list_name):
    lst = need(scope, "list", list_name)
    return [c.name for c in lst]


def dialog_saying(part, seconds=20):
    """A showing window with a label or text that contains part."""
    def probe():
        for w in windows():
            for n in walk(w):
                try:
                    if n.getRoleName() in ("label", "text") and part in ((n.name or "") + text_of(n)):
                        return w
                except Exception:
                    pass
        return None
    return wait_for(probe, "a window saying " + part, seconds)


def answer(part, button):
    box = dialog_saying(part)
    act(need(box, "push button", button, prefix=True))
    wait_for(lambda: not showing(box), "the box saying " + part + " to close", 10)
    time.sleep(0.3)


def type_into(part, value):
    box = dialog_saying(part)
    field = None
    for n in walk(box):
        try:
            st = n.getState()
            if st.contains(pyatspi.STATE_EDITABLE) and showing(n):
                field = n
                break
        except Exception:
            pass
    if field is None:
        raise Failure("no field to type into in the box saying " + part)
    field.queryEditableText().setTextContents(value)
    wait_for(lambda: text_of(field) == value, f"{value} typed", 5)
    act(need(box, "push button", "OK"))
    wait_for(lambda: not showing(box), "the box saying " + part + " to close", 10)
    time.sleep(0.3)


def no_box(known):
    """Fails when a message has come up that the step did not ask for."""
    time.sleep(0.4)
    for w in windows():
        # The secretary's balloon may speak up at any time (the hour's chime);
        # only a dialog or an alert is an answer to the step.
        if w.name not in known and w.getRoleName() in ("dialog", "alert"):
            said = [(n.name or "") + text_of(n) for n in walk(w) if n.getRoleName() in ("label", "text")]
            raise Failure(f"unexpected window {w.name}: " + " / ".join(s for s in said if s))


def snapshot(name):
    """The whole screen to RUPA_FILES_SHOTS/name.png, when that folder is given, to look at."""
    folder = os.environ.get("RUPA_FILES_SHOTS")
    if folder:
        subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")], capture_output=True)


def open_manager():
    def calendar():
        found = subprocess.run(["xdotool", "search", "--name", CALENDAR], capture_output=True, text=True)
        return found.stdout.split()
    ids = wait_for(calendar, "the calendar window on the display", 60)
    subprocess.run(["xdotool", "windowactivate", "--sync", ids[0]], capture_output=True)
    time.sleep(0.5)
    # The main menu is a popup menu, which the accessibility bus does not
    # list: its fifth entry is chosen with the keys a user would press.
    subprocess.run(["xdotool", "key", "F3"], check=True)
    time.sleep(1)
    subprocess.run(["xdotool", "key", "Down", "Down", "Down", "Down", "Down", "Return"], check=True)
    settings = window(SETTINGS)
    press(settings, "その他の設定", role="page tab")
    press(settings, FILES)
    return window(FILES)


def drive(moved):
    w = open_manager()
    known = {FILES, SETTINGS, "伝言メモ"} | {x.name for x in windows() if x.name.startswith("カレンダー")}
    listed = lambda: items(w, "データファイル")
    start = listed()
    if [n.split()[0] for n in start] != ["個人", "共用", "国民の休日データ"]:
        raise Failure(f"the manager opened on {start}")

    # A new file.
    press(w, "追加")
    tick(w, "データファイルの新規作成", True, "radio button")
    press(w, "決定")
    type_into("新しいファイルのファイル名", "newdata")
    snapshot("1-add")
    type_into("新しいファイルの形式名", "新規")
    no_box(known)
    wait_for(lambda: "新規     0件" in listed(), "新規 with no records in the list")

    # The shared file merged into it, and deleted from the disk.
    pick(w, "データファイル", "新規")
    press(w, "結合")
    pick(w, "結合するファイル", "共用")
    tick(w, "結合後、ここで選択した方のファイルをハードディスクから消す", True)
    snapshot("2-merge")
    press(w, "決定")
    no_box(known)
    wait_for(lambda: f"新規     {len(SHARED)}件" in listed() and not any(n.startswith("共用") for n in listed()),
             "the merged list")

    # Divided three ways: the monthly and weekly ones of 個人 dropped, ...
    pick(w, "データファイル", "個人")
    press(w, "分割")
    tick(w, "1回だけの予定", False)
    tick(w, "毎年一回の予定", False)
    tick(w, "毎月1回以上の予定", True)
    tick(w, "切り離した予定は削除する", True, "radio button")
    press(w, "決定")
    no_box(known)
    wait_for(lambda: "個人     4件" in listed(), "個人 without its monthly and weekly schedules")

    # ... the old one-time ones of 新規 kept as a file of their own ...
    pick(w, "データファイル", "新規")
    press(w, "分割")
    tick(w, "1回だけの予定", True)
    tick(w, "毎月1回以上の予定", False)
    tick(w, "切り離した予定はファイルとして保存する", True, "radio button")
    press(w, "決定")
    type_into("新しいファイルのファイル名", "oldones")
    no_box(known)
    wait_for(lambda: f"新規     {len(SHARED) - 1}件" in listed(), "新規 without its old schedule")

    # ... and the yearly ones of 個人 in a file that is read along.
    pick(w, "データファイル", "個人")
    press(w, "分割")
    tick(w, "1回だけの予定", False)
    tick(w, "毎年一回の予定", True)
    tick(w, "切り離した予定も参照する", True, "radio button")
    snapshot("3-divide")
    press(w, "決定")
    type_into("新しいファイルのファイル名", "yearly")
    type_into("新しいファイルの形式名", "毎年")
    no_box(known)
    wait_for(lambda: "毎年     2件" in listed() and "個人     2件" in listed(), "the yearly schedules apart")

    # The new file moved to another folder, the original deleted.
    pick(w, "データファイル", "新規")
    press(w, "場所を変える")
    press(w, "ネットワーク...")
    type_into("ネットワークパスを入力してください", moved)
    snapshot("4-move")
    press(w, "ここに決定")
    snapshot("5-delete-source")
    answer("移動元のファイルを消しますか", "はい")
    no_box(known)
    pick(w, "データファイル", "新規")
    wait_for(lambda: text_of(need(w, "text", "ファイルの場所")) == moved.rstrip("/") + "/newdata.his",
             "新規 at its new place")

    # The cut-off file added back as an existing one.
    press(w, "追加")
    tick(w, "既存のファイルを追加", True, "radio button")
    pick(w, "追加するファイル", "oldones.his", prefix=False)
    press(w, "決定")
    type_into("新しいファイルの形式名", "昔")
    no_box(known)
    wait_for(lambda: "昔     1件" in listed(), "the cut-off file back in the list")

    # A new order, then confirmed.
    order = ORDER
    press(w, "並び替え")
    for name in order:
        pick(w, "今の順番", name, prefix=False)
        press(w, "新しい順番に加える")
    wait_for(lambda: items(w, "新しい順番") == order, "the new order written out")
    snapshot("6-reorder")
    press(w, "決定")
    no_box(known)
    wait_for(lambda: [n.split()[0] for n in listed()] == order, "the list in the new order")
    snapshot("7-main")
    press(w, "これで頼む")
    answer("ソフトを再起動します", "OK")
    wait_for(lambda: not any(x.name == FILES for x in windows()), "the manager to close")
    return 0


def shown(out):
    w = open_manager()
    rows = items(w, "データファイル")
    with open(out, "w", encoding="utf-8") as f:
        for row in rows:
            m = re.fullmatch(r"(.+?)     (\d+)件", row)
            if not m:
                raise Failure("a list entry reads " + row)
            f.write(f"{m.group(1)}\t{m.group(2)}\n")
    return 0


def records(path):
    """rupa-cli records as (type, key without its group number, the rest)."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            out.append((fields[0], re.sub(r": \d+$", "", fields[1]), tuple(fields[2:])))
    return out


def after_steps(record):
    """Where each record is to be once the steps are done: its type, or None when dropped."""
    kind, key, rest = record
    if kind == "個人":
        if key.startswith("Tei"):
            return None
        if re.fullmatch(r"Sch \d+/ \d+(/ \d+/ \d+)?", key):  # every year
            return "毎年"
        return "個人"
    if kind == "共用":
        if re.fullmatch(r"Sch (\d+)/ \d+/ \d+", key) and int(key.split()[1][:-1]) < time.localtime().tm_year:
            return "昔"
        return "新規"
    return kind


def compare(before_path, after_path, shown_path):
    before, after = records(before_path), records(after_path)
    if not any(k == "共用" for k, _, _ in before):
        raise Failure("the shared file's records were not there before")
    expected = collections.Counter((after_steps(r), r[1], r[2]) for r in before if after_steps(r))
    got = collections.Counter(after)
    lost, extra = expected - got, got - expected
    if lost or extra:
        raise Failure(f"records lost: {sorted(lost.elements())}; doubled or unexpected: {sorted(extra.elements())}")
    counts = collections.Counter(k for k, _, _ in after)
    with open(shown_path, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if [kind for kind, _ in rows] != ORDER:
        raise Failure(f"the restarted program lists {[kind for kind, _ in rows]}, not {ORDER}")
    for kind, n in rows:
        # The holiday file is made again for the year on show, which may hold
        # substitute holidays the file on disk does not.
        if kind != "国民の休日データ" and counts[kind] != int(n):
            raise Failure(f"the restarted program shows {kind} with {n} records, the files hold {counts[kind]}")
    print(f"{sum(got.values())} records, each once, in the files the steps put them in")
    return 0


def check_bytes(path, texts):
    with open(path, "rb") as f:
        data = f.read()
    try:
        decoded = data.decode("cp932")
    except UnicodeDecodeError as e:
        raise Failure(f"{path} is not CP932: {e}")
    if not data.startswith(b'"Ver2.15"\r\n'):
        raise Failure(f"{path} does not start with the version line: {data[:20]!r}")
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        raise Failure(f"{path} has a line end other than CR LF")
    for t in texts:
        if t not in decoded:
            raise Failure(f"{path} does not hold {t}")
    return 0


def check_list(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        raise Failure(f"{path} has a line end other than CR LF")
    lines = data.decode("cp932").split("\r\n")
    # File name, data type name and folder for each file.
    kinds = lines[1::3][:len(ORDER)]
    if kinds != ORDER:
        raise Failure(f"{path} names {kinds}, not {ORDER}")
    return 0


def prepare(program):
    # The shared file as another computer with the same files wrote it.
    lines = ['"Ver2.15"', "", ""]
    for code, text in SHARED:
        lines += ["", code, text, "##EndNaiyou##hisnon", "共用のメモ", "##EndMemo##hisnon", "7", "1", "0", "○",
                  "", "", ""]
    with open(program.rstrip("/") + "/Schedul2.his", "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    return 0


def main(argv):
    try:
        if argv[:1] == ["prepare"] and len(argv) == 2:
            return prepare(argv[1])
        if argv[:1] == ["drive"] and len(argv) == 2:
            return drive(argv[1])
        if argv[:1] == ["shown"] and len(argv) == 2:
            return shown(argv[1])
        if argv[:1] == ["compare"] and len(argv) == 4:
            return compare(argv[1], argv[2], argv[3])
        if argv[:1] == ["list"] and len(argv) == 2:
            return check_list(argv[1])
        if argv[:1] == ["bytes"] and len(argv) >= 2:
            return check_bytes(argv[1], argv[2:])
    except Failure as e:
        print(e)
        return 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
