#!/bin/sh
# Instructions executed from process start to the first painted frame, the program on the
# simulated mouse against the bare window, under callgrind: a measure that, unlike wall-clock
# time, does not move with the load of the machine. Each program is dumped at its first paint.
# Usage: bench/shell/startup_instructions.sh [build folder]   (default build/release; needs
# valgrind, and DISPLAY for X11, else the offscreen platform)
set -eu
build=${1:-build/release}
program=$(cd "$build/bin" && pwd)/zintor-q57-mouse
bare=$(cd "$build/bench" && pwd)/shell_bare_window
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
export ZQ_FIRST_PAINT_MARKER=1
[ -n "${DISPLAY:-}" ] && export QT_QPA_PLATFORM=xcb || export QT_QPA_PLATFORM=offscreen

# count <name> <command...>: prints the instructions to the first paint.
count() {
  name=$1
  shift
  out="$work/$name.out"
  : > "$out"
  valgrind --tool=callgrind --callgrind-out-file="$work/$name.cg" "$@" > "$out" 2>/dev/null &
  pid=$!
  i=0
  until grep -q first-paint "$out"; do
    i=$((i + 1))
    [ $i -gt 1200 ] && { echo "$name did not paint" >&2; kill $pid; return 1; }
    sleep 0.1
  done
  callgrind_control -d "$pid" > /dev/null 2>&1
  sleep 1
  total=$(grep -h '^totals:' "$work/$name.cg".* 2>/dev/null | head -1 | cut -d' ' -f2)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  [ -n "${KEEP_PROFILE:-}" ] && cp "$work/$name.cg".* "$KEEP_PROFILE" 2>/dev/null || true
  rm -f "$work/$name.cg"*
  echo "$total"
}

p=$(count program "$program" --simulate)
"$program" --send 1691 0 610 > /dev/null 2>&1 || true
b=$(count bare "$bare")
echo "instructions to the first paint: program $p, bare window $b, ratio $(echo "scale=2; $p / $b" | bc)"
