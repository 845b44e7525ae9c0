#!/usr/bin/env bash
# Runs the scheduler's driver the way a person would and checks that its lines can be trusted:
# the same seed repeats every field but the time, nothing is broken, and a saved timetable opens
# again with the same schedule.
set -euo pipefail
bench=$1
export QINGHE_HOME
QINGHE_HOME=$(mktemp -d)
trap 'rm -rf "$QINGHE_HOME"' EXIT

strip_ms() { sed -E 's/ (ms|floor_ms|cpu_ms|floor_cpu_ms|faults|floor_faults)=[0-9.]+//g'; }

a=$("$bench" --generate 30,5,4+4+0 --seed 7 --requests 2 | strip_ms)
b=$("$bench" --generate 30,5,4+4+0 --seed 7 --requests 2 | strip_ms)
[ "$a" = "$b" ] || { echo "not reproducible:"; echo "$a"; echo "$b"; exit 1; }
[ "$(echo "$a" | wc -l)" -eq 2 ] || { echo "expected two lines: $a"; exit 1; }
if echo "$a" | grep -qv 'violations=0$'; then echo "violations: $a"; exit 1; fi

# Save the scheduled school, then open the saved file without scheduling and save it again:
# the schedule must survive both trips unchanged.
saved=$QINGHE_HOME/saved.PKB
again=$QINGHE_HOME/again.PKB
line=$("$bench" --generate 30,5,4+4+0 --seed 7 --save "$saved" | sed -n 1p)
one=$("$bench" "$saved" --requests 0 --save "$again" | strip_ms | sed -n 1p)
two=$("$bench" "$again" --requests 0 | strip_ms)
[ "$one" = "$two" ] || { echo "the reopened file differs:"; echo "$one"; echo "$two"; exit 1; }
placed=$(echo "$line" | sed -E 's/.* placed=([0-9]+) unplaced=([0-9]+) .*/placed=\1 unplaced=\2/')
[ "$one" = "opened $placed violations=0" ] || { echo "saved: $line"; echo "opened: $one"; exit 1; }
echo "ok: $a"
