#!/usr/bin/env python3
"""Checks the direction of includes between the source folders.

- The folders are ranked (LAYERS, lowest first); a file includes only headers of its own folder
  or of a folder ranked below it. So nothing includes app/, and no two folders include each
  other.
- Every folder under src/ has its place in the order; a new one is added there first.
- Logic includes no widget header, directly or through a header of ours, so tests and
  benchmarks link it without a display. Which sources are logic the build says: the file
  given lists every source built without the widget library (the `core` library and the
  programs that link only it), as CMake has sorted them.

Usage: check_layers.py SRC_DIR QT_WIDGETS_INCLUDE_DIR LOGIC_SOURCES_FILE
"""
import os
import re
import sys

LAYERS = ['platform', 'store', 'timetable', 'setup', 'scheduling', 'board', 'output',
          'attendance', 'app']
RANK = {name: rank for rank, name in enumerate(LAYERS)}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def sources(src):
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src).replace(os.sep, '/')


def logic_sources(src, listing):
    """The listed sources that lie under src, relative to it."""
    found = set()
    with open(listing, encoding='utf-8') as f:
        for line in f:
            path = line.strip()
            if not path:
                continue
            rel = os.path.relpath(os.path.abspath(path), os.path.abspath(src))
            if not rel.startswith('..'):
                found.add(rel.replace(os.sep, '/'))
    return found


def check(src, widgets_dir, logic):
    """Every problem found, one line each."""
    widget_headers = set(os.listdir(widgets_dir)) | {'QtWidgets'}
    includes = {}
    for rel in sorted(sources(src)):
        with open(os.path.join(src, rel), encoding='utf-8') as f:
            includes[rel] = INCLUDE.findall(f.read())
    folders = sorted(n for n in os.listdir(src) if os.path.isdir(os.path.join(src, n)))

    problems = []
    for folder in folders:
        if folder not in RANK:
            problems.append(f'{folder}/ has no place in the order of layers: '
                            + ' < '.join(LAYERS))

    for rel, found in includes.items():
        folder = rel.split('/')[0]
        for kind, target in found:
            if kind != '"' or '/' not in target:
                continue
            to = target.split('/')[0]
            if to == folder or to not in folders or folder not in RANK or to not in RANK:
                continue
            if RANK[to] > RANK[folder]:
                problems.append(f'{rel} includes {target}: {to}/ is above {folder}/ '
                                f'({" < ".join(LAYERS)})')

    # Which of our headers bring in widgets, directly or through another header of ours.
    memo = {}

    def widget_path(rel, seen=()):
        if rel in memo:
            return memo[rel]
        memo[rel] = None
        for kind, target in includes.get(rel, ()):
            if kind == '<' and target.split('/')[-1] in widget_headers and (
                    '/' not in target or target.startswith('QtWidgets/')):
                memo[rel] = [f'<{target}>']
                break
            if kind == '"' and target in includes and target not in seen:
                deeper = widget_path(target, seen + (rel,))
                if deeper:
                    memo[rel] = [target] + deeper
                    break
        return memo[rel]

    for rel in sorted(logic):
        if rel not in includes:
            problems.append(f'{rel} is built as logic but is not in the tree')
            continue
        chain = widget_path(rel)
        if chain:
            problems.append(f'{rel} is logic but reaches a widget header: ' + ' -> '.join(chain))
    return problems, len(includes)


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 2
    src, widgets_dir, listing = argv[1:]
    logic = logic_sources(src, listing)
    if not logic:
        print(f'{listing} names no source under {src}')
        return 1
    problems, checked = check(src, widgets_dir, logic)
    for p in problems:
        print(p)
    print(f'{checked} files checked, {len(logic)} of them logic, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
