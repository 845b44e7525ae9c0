#!/usr/bin/env python3
"""Checks the direction of includes between the source folders.

- Nothing outside app/ includes app/: the application is the top and nothing builds on it.
- The folders have no include cycle.
- Logic (every source the build puts into `core`) includes no widget header, directly or
  through a header of ours, so tests and benchmarks link it without a display.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
UI_SOURCE = re.compile(r'_(window|view|widgets|qt)\.cpp$')


def sources(src):
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src).replace(os.sep, '/')


def main():
    src, widgets_dir = sys.argv[1], sys.argv[2]
    widget_headers = {n for n in os.listdir(widgets_dir)} | {'QtWidgets'}
    includes = {}
    for rel in sources(src):
        with open(os.path.join(src, rel), encoding='utf-8') as f:
            includes[rel] = INCLUDE.findall(f.read())

    problems = []
    graph = {}
    for rel, found in includes.items():
        folder = rel.split('/')[0]
        for kind, target in found:
            if kind != '"' or '/' not in target:
                continue
            to = target.split('/')[0]
            if to == 'app' and folder != 'app':
                problems.append(f'{rel} includes {target}: nothing outside app/ may include app/')
            if to != folder and target in includes:
                graph.setdefault(folder, set()).add(to)

    # A cycle between folders, found by depth-first search.
    state = {}

    def visit(node, path):
        state[node] = 'open'
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 'open':
                cycle = path[path.index(nxt):] + [nxt] if nxt in path else [node, nxt]
                problems.append('include cycle between folders: ' + ' -> '.join(cycle))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 'done'

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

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

    for rel in includes:
        if rel.endswith('.cpp') and not UI_SOURCE.search(rel) and rel != 'app/main.cpp':
            chain = widget_path(rel)
            if chain:
                problems.append(f'{rel} is logic but reaches a widget header: ' +
                                ' -> '.join(chain))

    for p in problems:
        print(p)
    print(f'{len(includes)} files checked, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
