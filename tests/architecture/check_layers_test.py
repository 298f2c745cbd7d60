#!/usr/bin/env python3
"""The layer check finds what it should on small made-up trees, and nothing more."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A tree that follows the table: data over app, a memo window over both.
GOOD = {
    "app/CMakeLists.txt": "add_library(rupa_app STATIC vb.cpp)\ntarget_link_libraries(rupa_app PUBLIC Qt6::Core)\n",
    "app/vb.h": "#pragma once\n#include <QString>\n",
    "app/vb.cpp": '#include "app/vb.h"\n',
    "data/CMakeLists.txt": "add_library(rupa_data STATIC one_data.cpp)\ntarget_link_libraries(rupa_data PUBLIC rupa_app)\n",
    "data/one_data.h": '#pragma once\n#include "app/vb.h"\n',
    "data/one_data.cpp": '#include "data/one_data.h"\n#include <QDate>\n',
    "memo/CMakeLists.txt": (
        "add_library(rupa_memo STATIC memo_compose.cpp)\n"
        "target_link_libraries(rupa_memo PUBLIC rupa_data)\n"
        "add_library(rupa_memo_ui STATIC memo_window.cpp)\n"
        "target_link_libraries(rupa_memo_ui PUBLIC rupa_memo Qt6::Widgets)\n"
    ),
    "memo/memo_compose.h": '#pragma once\n#include "data/one_data.h"\n',
    "memo/memo_compose.cpp": '#include "memo/memo_compose.h"\n',
    "memo/memo_window.h": "#pragma once\n#include <QWidget>\n",
    "memo/memo_window.cpp": '#include "memo/memo_window.h"\n#include "memo/memo_compose.h"\n#include <QPainter>\n',
}


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def problems(self, changes):
        files = dict(GOOD)
        files.update(changes)
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            return check_layers.check(root, [])

    def test_a_tree_that_follows_the_table_passes(self):
        self.assertEqual(self.problems({}), [])

    def test_each_wrong_direction_is_named_with_its_place(self):
        cases = [
            # (what, changed files, text the report must contain)
            ("include upwards", {"data/one_data.cpp": '#include "data/one_data.h"\n#include "memo/memo_compose.h"\n'},
             'src/data/one_data.cpp:2: includes "memo/memo_compose.h"'),
            ("include sideways", {"cli/CMakeLists.txt": "add_library(rupa_cli_lib STATIC cli_data.cpp)\n",
                                  "cli/cli_data.cpp": '#include "secretary/list_folder.h"\n',
                                  "secretary/list_folder.h": "#pragma once\n"},
             'includes "secretary/list_folder.h": secretary is not beneath cli'),
            ("link upwards", {"app/CMakeLists.txt": GOOD["app/CMakeLists.txt"] +
                              "target_link_libraries(rupa_app PUBLIC rupa_memo)\n"},
             "rupa_app (app) links rupa_memo (memo)"),
            ("window header in a logic target", {"memo/memo_compose.cpp": '#include "memo/memo_compose.h"\n#include <QColor>\n'},
             "logic target rupa_memo includes <QColor>"),
            ("window module path in a logic target", {"data/one_data.cpp": "#include <QtGui/QImage>\n"},
             "logic target rupa_data includes <QtGui/QImage>"),
            ("logic target uses its window neighbour", {"memo/memo_compose.cpp": '#include "memo/memo_window.h"\n'},
             'logic target rupa_memo includes "memo/memo_window.h" of window target rupa_memo_ui'),
            ("the setup program uses the app", {"setup/CMakeLists.txt": "add_library(setup_core STATIC inf.cpp)\n",
                                                "setup/inf.cpp": '#include "app/vb.h"\n'},
             'src/setup/inf.cpp:1: includes "app/vb.h": app is not beneath setup'),
            ("the shell uses the setup program", {"setup/CMakeLists.txt": "add_library(setup_core STATIC inf.cpp)\n",
                                                  "setup/inf.h": "#pragma once\n",
                                                  "shell/CMakeLists.txt": "add_library(rupa_shell STATIC s.cpp)\n"
                                                                          "target_link_libraries(rupa_shell PUBLIC setup_core)\n",
                                                  "shell/s.cpp": '#include "setup/inf.h"\n'},
             "rupa_shell (shell) links setup_core (setup)"),
            ("folder missing from the table", {"wallpapers/w.h": "#pragma once\n"},
             "src/wallpapers/: a folder the layer table does not name"),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                found = self.problems(changes)
                self.assertTrue(any(expected in p for p in found), f"{expected!r} not in {found}")

    def test_a_logic_target_linking_a_window_library_may_use_window_headers(self):
        changes = {"data/CMakeLists.txt": GOOD["data/CMakeLists.txt"] +
                   "target_link_libraries(rupa_data PUBLIC Qt6::Gui)\n",
                   "data/one_data.cpp": "#include <QColor>\n"}
        self.assertEqual(self.problems(changes), [])


if __name__ == "__main__":
    unittest.main()
