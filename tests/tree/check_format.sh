#!/usr/bin/env bash
# Fails, naming the places, when a source file differs from the repository's .clang-format.
set -euo pipefail
cd "$1"
mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run -Werror "${files[@]}"
echo "${#files[@]} files follow .clang-format"
