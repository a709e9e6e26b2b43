#!/usr/bin/env bash
# The game window in play on Mesa's software rasteriser, as a player meets it:
# taps "Tap to start", then walks the player around in a circle with a held
# drag, and prints the game's own report (fps, msPerFrameRender, ...).
#   bench/windowed_fps.sh [--portrait] [--full] [--seconds N] [--exe PATH] [--threads N] [--cores LIST] [--shot FILE.png]
# Defaults: 12 game seconds, 2 rasteriser threads pinned to cores 0,1,
# build/release/layover, a new game. Needs xvfb and xdotool (scripts/setup installs them);
# --full plays the complex with every area open and staffed (bench/full_complex_save.py);
# --shot takes a screenshot of the window in play with ImageMagick's import.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="$here/build/release/layover"
seconds=12
threads=2
cores=0,1
size=1280x720
portrait=""
shot=""
full=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --portrait) portrait=--portrait; size=720x1280 ;;
        --full) full=1 ;;
        --seconds) seconds="$2"; shift ;;
        --exe) exe="$2"; shift ;;
        --threads) threads="$2"; shift ;;
        --cores) cores="$2"; shift ;;
        --shot) shot="$2"; shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
save="$(mktemp -d)/fps.db"
[[ -n "$full" ]] && python3 "$here/bench/full_complex_save.py" "$save" > /dev/null
export LP_NUM_THREADS="$threads" ALSOFT_DRIVERS=null
# The inner script runs inside the X server: start the game, tap, walk.
inner=$(cat <<INNER
set -u
taskset -c "$cores" "$exe" --save "$save" --seconds "$seconds" --report $portrait > "$save.out" 2>&1 &
game=\$!
w=\${1%x*}; h=\${1#*x}
cx=\$((w / 2)); cy=\$((h / 2))
sleep 1.5
xdotool mousemove \$cx \$((h * 3 / 4)) click 1
sleep 0.5
xdotool mousemove \$cx \$cy mousedown 1
# A circle of 36 points, 90 pixels round the centre, worked out once.
mapfile -t circle < <(awk 'BEGIN { for (a = 0; a < 360; a += 10) printf "%d %d\\n", 90 * cos(a * 3.14159 / 180), 90 * sin(a * 3.14159 / 180) }')
for i in \$(seq 1 2000); do
    kill -0 \$game 2>/dev/null || break
    read -r dx dy <<< "\${circle[i % 36]}"
    xdotool mousemove \$((cx + dx)) \$((cy + dy))
    [[ -n "$shot" && \$i -eq 20 ]] && import -window root "$shot"
    sleep 0.1
done
xdotool mouseup 1 2>/dev/null || true
wait \$game
INNER
)
xvfb-run -a -s "-screen 0 ${size}x24" bash -c "$inner" _ "$size"
grep '^{' "$save.out" || { cat "$save.out" >&2; exit 1; }
