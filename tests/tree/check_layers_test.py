#!/usr/bin/env python3
"""The layering checker on small trees of its own: a sound tree passes, each fault fails it."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# A small sound tree: each folder includes only folders below it; windows use widgets.
SOUND = {
    'platform/text_codec.h': '#include <QString>\n',
    'platform/grid_widgets.h': '#include <QTableView>\n',
    'store/item_store.h': '#include "platform/text_codec.h"\n',
    'timetable/open_timetable.h': '#include "store/item_store.h"\n',
    'setup/school.cpp': '#include "timetable/open_timetable.h"\n',
    'scheduling/engine.h': '#include "setup/school.h"\n',
    'setup/school.h': '#include <QStringList>\n',
    'scheduling/engine.cpp': '#include "scheduling/engine.h"\n#include "store/item_store.h"\n',
    'board/lesson_swap.h': '#include "scheduling/engine.h"\n',
    'board/lesson_swap.cpp': '#include "board/lesson_swap.h"\n',
    'board/class_window.cpp': '#include "board/lesson_swap.h"\n'
                              '#include "platform/grid_widgets.h"\n#include <QWidget>\n',
    'output/workbook_export.h': '#include "board/lesson_swap.h"\n',
    'attendance/substitution.cpp': '#include "output/workbook_export.h"\n',
    'app/main_window.cpp': '#include "attendance/substitution.h"\n#include <QtWidgets>\n',
    'attendance/substitution.h': '',
    'app/main.cpp': '#include "app/main_window.h"\n',
    'app/main_window.h': '',
}
SOUND_LOGIC = ['setup/school.cpp', 'scheduling/engine.cpp', 'board/lesson_swap.cpp',
               'attendance/substitution.cpp']

# Each case: what it changes in the sound tree, the logic it adds, and a piece of the one
# problem the checker must report (None: the tree stays sound).
CASES = [
    ('sound tree', {}, [], None),
    ('an upward include that closes no cycle',
     {'scheduling/engine.cpp': '#include "board/lesson_swap.h"\n'}, [],
     'scheduling/engine.cpp includes board/lesson_swap.h: board/ is above scheduling/'),
    ('an upward include that closes a cycle',
     {'setup/school.cpp': '#include "scheduling/engine.h"\n'}, [],
     'setup/school.cpp includes scheduling/engine.h: scheduling/ is above setup/'),
    ('output under attendance',
     {'output/workbook_export.h': '#include "attendance/substitution.h"\n'}, [],
     'output/workbook_export.h includes attendance/substitution.h: attendance/ is above'),
    ('an include of the application',
     {'platform/text_codec.h': '#include "app/main_window.h"\n'}, [],
     'platform/text_codec.h includes app/main_window.h: app/ is above platform/'),
    ('a folder with no rank',
     {'reports/summary.h': '#include "platform/text_codec.h"\n'}, [],
     'reports/ has no place in the order of layers'),
    ('a widget header reached through a header of ours',
     {'timetable/open_timetable.h': '#include "store/item_store.h"\n'
                                    '#include "platform/grid_widgets.h"\n'}, [],
     'setup/school.cpp is logic but reaches a widget header: timetable/open_timetable.h -> '
     'platform/grid_widgets.h -> <QTableView>'),
    ('a window built as logic', {}, ['board/class_window.cpp'],
     'board/class_window.cpp is logic but reaches a widget header'),
    ('the module header of the widgets in logic',
     {'setup/school.cpp': '#include <QtWidgets/QComboBox>\n'}, [],
     'setup/school.cpp is logic but reaches a widget header: <QtWidgets/QComboBox>'),
    ('logic the tree does not hold', {}, ['setup/missing.cpp'],
     'setup/missing.cpp is built as logic but is not in the tree'),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


class CheckLayers(unittest.TestCase):
    def run_checker(self, files, logic):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, 'src')
            widgets = os.path.join(tmp, 'QtWidgets')
            os.makedirs(widgets)
            for name in ('QWidget', 'QTableView', 'QComboBox'):
                open(os.path.join(widgets, name), 'w').close()
            write_tree(src, files)
            # The listing names sources as the build does: whole paths, and some outside src.
            listing = os.path.join(tmp, 'logic_sources.txt')
            with open(listing, 'w', encoding='utf-8') as f:
                for rel in logic:
                    f.write(os.path.join(src, rel) + '\n')
                f.write(os.path.join(tmp, 'tests', 'fixture_school.cpp') + '\n')
            problems, _ = check_layers.check(src, widgets,
                                             check_layers.logic_sources(src, listing))
            with contextlib.redirect_stdout(io.StringIO()):
                code = check_layers.main(['check_layers.py', src, widgets, listing])
            return problems, code

    def test_each_case(self):
        for name, changes, logic, expected in CASES:
            with self.subTest(name):
                problems, code = self.run_checker({**SOUND, **changes}, SOUND_LOGIC + logic)
                if expected is None:
                    self.assertEqual(problems, [])
                    self.assertEqual(code, 0)
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])
                    self.assertEqual(code, 1)

    def test_an_empty_listing_is_an_error_not_a_pass(self):
        _, code = self.run_checker(SOUND, [])
        self.assertEqual(code, 1)


if __name__ == '__main__':
    unittest.main()
