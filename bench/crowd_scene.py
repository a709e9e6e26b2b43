#!/usr/bin/env python3
"""Writes the crowd scene for N agents as a scene file for `layover --scene`.

Usage: bench/crowd_scene.py N [--pass-through] [--seed S] [--out FILE]

The scene: a 40 x 40 m floor (top at y = 0), 20 boxes of 2 x 2 x 1.5 m, 300
trigger boxes of 1.5 x 1.5 x 2 m that see agents only, and N capsule agents
(radius 0.3 m, 1.8 m tall, 1.5 m/s) spawned at random points. Positions come
from a linear congruential sequence seeded with 1: s = (1664525 s + 1013904223)
mod 2^32, u = s / 2^32, drawn as obstacles, triggers, agent spawns, and then
(in the game) the agents' targets. --pass-through lets agents walk through each
other; --seed starts the sequence elsewhere (1 is the defined scene; others
give variants for checking that a tuning holds beyond one layout). Run it with:

    layover --headless --scene FILE --seconds 60 --seed 1 --report
"""
import argparse
import json
import sys

FLOOR = 40.0
OBSTACLES = 20
TRIGGERS = 300
AGENT_RADIUS = 0.3
AGENT_HEIGHT = 1.8
AGENT_SPEED = 1.5
TILE_CELLS = 200  # nothing is carved here: a few large tiles (20 m) plan and steer cheapest
SPAWN_HALF_RANGE = 19.7  # agents spawn where they may later be sent


class Sequence:
    def __init__(self, seed=1):
        self.state = seed

    def unit(self):
        self.state = (1664525 * self.state + 1013904223) % 2**32
        return self.state / 2**32

    def point(self, low, span):
        x = low + span * self.unit()
        z = low + span * self.unit()
        return x, z


def obstacle(i, x, z):
    return {"name": f"Obstacle{i}", "position": [x, 0.75, z],
            "components": [{"type": "NavBlocker", "size": [2.0, 1.5, 2.0]}]}


def trigger(i, x, z):
    return {"name": f"Trigger{i}", "position": [x, 0.0, z],
            "components": [{"type": "BoxVolume", "center": [0.0, 1.0, 0.0], "size": [1.5, 2.0, 1.5],
                            "isTrigger": True}]}


def agent(i, x, z, avoid):
    return {"name": f"Agent{i}", "position": [x, 0.0, z], "components": [
        {"type": "NavAgent", "speed": AGENT_SPEED, "radius": AGENT_RADIUS, "height": AGENT_HEIGHT,
         "avoidOthers": avoid},
        {"type": "CapsuleVolume", "center": [0.0, AGENT_HEIGHT / 2, 0.0], "radius": AGENT_RADIUS,
         "height": AGENT_HEIGHT},
        {"type": "CrowdWalker", "bench": "/Bench", "walkSpeed": AGENT_SPEED}]}


def build(count, avoid, seed=1):
    seq = Sequence(seed)
    obstacles = [obstacle(i, *seq.point(-18.0, 36.0)) for i in range(OBSTACLES)]
    triggers = [trigger(i, *seq.point(-19.25, 38.5)) for i in range(TRIGGERS)]
    agents = [agent(i, *seq.point(-SPAWN_HALF_RANGE, 2 * SPAWN_HALF_RANGE), avoid) for i in range(count)]
    floor = {"name": "Floor", "components": [
        {"type": "NavMeshSettings", "tileSize": TILE_CELLS},
        {"type": "NavFloor", "size": [FLOOR, 0.2, FLOOR], "center": [0.0, -0.1, 0.0]}]}
    bench = {"name": "Bench", "components": [{"type": "CrowdBench", "sequence": str(seq.state)}]}
    return {"objects": [bench, floor,
                        {"name": "Obstacles", "children": obstacles},
                        {"name": "Triggers", "children": triggers},
                        {"name": "Agents", "children": agents}]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("count", type=int, help="agents (N)")
    parser.add_argument("--pass-through", action="store_true", help="agents walk through each other")
    parser.add_argument("--seed", type=int, default=1, help="first state of the sequence (default 1)")
    parser.add_argument("--out", help="scene file to write (default: stdout)")
    args = parser.parse_args()
    if args.count < 0:
        parser.error("N must be >= 0")
    text = json.dumps(build(args.count, not args.pass_through, args.seed % 2**32), indent=1) + "\n"
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
