#!/usr/bin/env bash
# Frames per second and CPU time of the windowed game with the settings' frame
# rate at 30 and at 60, each on a fresh save, under Xvfb at 1280x720. With 30
# chosen the game should hold 30 ± 2 and use less CPU than at 60; on a machine
# that cannot draw 60 both runs show the same uncapped rate.
# Usage: bench/frame_cap.sh [SECONDS] (default 20). Needs the release build
# (scripts/play makes it), xvfb-run and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
game=build/release/layover
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the game in a window for $2 real seconds on save $1, then prints the
# frames drawn and the game process's CPU time.
windowed() {
  ALSOFT_DRIVERS=null LAYOVER_RUN_SECONDS=$2 xvfb-run -a -s "-screen 0 1280x720x24" \
    bash -c 'TIMEFORMAT="cpu: %U s user, %S s system, %R s real"; time "$0" --save "$1" >"$1.out" 2>&1; grep fps "$1.out"' \
    "$game" "$1" 2>&1
}

for rate in 30 60; do
  save="$work/save$rate.db"
  windowed "$save" 1 >/dev/null  # makes the save
  python3 - "$save" "$rate" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("insert or replace into kv(key, kind, value) values ('FrameRate', 'int', ?)", (int(sys.argv[2]),))
db.commit()
PY
  echo "frame rate $rate:"
  windowed "$save" "$seconds" | sed 's/^/  /'
done
