#!/bin/sh
# Compares the logic cost of two release builds side by side, in one run:
# the crowd scene (bench/crowd_scene.py) at N agents, and a frame of the whole
# complex at its peak (layover_bench's BM_FullComplexAtPeakFrame). Each build
# runs pinned to one core, the two alternating, ROUNDS times; prints min and
# median of each figure, with the crowd's counts (from the last round).
#
# Usage: bench/compare_logic.sh BASE_TREE NEW_TREE [CORE=2] [ROUNDS=3] [N...=50 200 1000]
#   a TREE is a source tree with a release build in TREE/build/release (layover and
#   bench/layover_bench), e.g. the
#   base made with `git archive REV | tar -x -C /tmp/base && cmake --preset release
#   && cmake --build --preset release` in /tmp/base.
set -eu
base=$1
new=$2
core=${3:-2}
rounds=${4:-3}
shift $(( $# < 4 ? $# : 4 ))
counts=${*:-50 200 1000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in $counts; do python3 "$here/crowd_scene.py" "$n" --out "$work/crowd$n.json"; done

crowd() {  # TREE N -> the report line
  taskset -c "$core" "$1/build/release/layover" --headless --scene "$work/crowd$2.json" --save "$work/save.db" \
    --seconds 60 --seed 1 --report
}
complex() {  # TREE -> microseconds per frame
  taskset -c "$core" "$1/build/release/bench/layover_bench" --benchmark_filter=BM_FullComplexAtPeakFrame \
    --benchmark_format=json 2>/dev/null | python3 -c 'import json,sys; print(json.load(sys.stdin)["benchmarks"][0]["real_time"])'
}

for r in $(seq "$rounds"); do
  for side in base new; do
    eval tree=\$$side
    for n in $counts; do crowd "$tree" "$n" > "$work/$side.crowd$n.$r"; done
    complex "$tree" > "$work/$side.complex.$r"
  done
done

python3 - "$work" "$rounds" $counts <<'EOF'
import json, statistics, sys
work, rounds, counts = sys.argv[1], int(sys.argv[2]), [int(n) for n in sys.argv[3:]]
def crowd(side, n, figure="mean"):
    reports = [json.load(open(f"{work}/{side}.crowd{n}.{r}")) for r in range(1, rounds + 1)]
    return [rep["msPerFrameLogic"][figure] for rep in reports], reports[-1]
def show(values, scale=1.0):
    return f"min {min(values) * scale:8.3f}  median {statistics.median(values) * scale:8.3f}"
print(f"{'figure':34} {'base':32} {'new':32}")
for n in counts:
    b, brep = crowd("base", n)
    w, wrep = crowd("new", n)
    print(f"{'crowd N=' + str(n) + ' ms/frame':34} {show(b):32} {show(w):32}")
    print(f"{'crowd N=' + str(n) + ' us/agent':34} {show(b, 1000.0 / n):32} {show(w, 1000.0 / n):32}")
    print(f"{'crowd N=' + str(n) + ' p99 ms/frame':34} {show(crowd('base', n, 'p99')[0]):32} {show(crowd('new', n, 'p99')[0]):32}")
    for key in ("agentsArrived", "arrivals", "giveUps", "triggerEnters", "triggerExits"):
        print(f"{'  ' + key:34} {brep.get(key, '-'):<32} {wrep.get(key, '-'):<32}")
b = [float(open(f"{work}/base.complex.{r}").read()) / 1000.0 for r in range(1, rounds + 1)]
w = [float(open(f"{work}/new.complex.{r}").read()) / 1000.0 for r in range(1, rounds + 1)]
print(f"{'complex at peak ms/frame':34} {show(b):32} {show(w):32}")
EOF
