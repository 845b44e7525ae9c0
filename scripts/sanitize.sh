#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UBSan in build-asan/ and runs the
# whole suite under them, without a display. A memory fault, a leak or undefined behaviour ends
# the test that meets it with the sanitizer's report. Extra arguments go to ctest (-R Board).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages

build_dir=${QINGHE_SANITIZE_BUILD:-build-asan}
jobs=${QINGHE_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# -O1 keeps the stacks of the reports whole and the build and the run quick enough.
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGHE_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" "${launcher[@]}"
fi
cmake --build "$build_dir" -j "$jobs"

# A report ends its process by SIGABRT, as any crash does: the .xls helper that a damaged file
# crashes inside the library still dies by a signal, which the program and its test expect.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:abort_on_error=1:halt_on_error=1
# No UBSan report is let pass: halt_on_error stops the test at the first one.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" \
  --timeout 1800 "$@"
