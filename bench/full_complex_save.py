#!/usr/bin/env python3
"""Writes a save in which every area and every locked station of the game scene
is open and every area has hired all its staff: the complex at its busiest.

Usage: bench/full_complex_save.py SAVE [--scene content/scenes/game.json]

Then: layover --headless --save SAVE --seconds 600 --seed 1 --report
"""
import argparse
import json
import os
import sqlite3

HERE = os.path.dirname(os.path.abspath(__file__))


def prefab_components(name):
    path = os.path.join(HERE, "..", "content", "prefabs", name + ".json")
    with open(path) as f:
        return json.load(f).get("components", [])


def walk(objects, block, out):
    for o in objects:
        name = o.get("name", o.get("prefab", ""))
        inner = block
        components = o.get("components", []) + (prefab_components(o["prefab"]) if "prefab" in o else [])
        for c in components:
            if c.get("type") == "Block":
                inner = name
                out[name] = 1
                out[name + "_workers"] = c.get("maxWorkers", 0)
            elif "unlockPrice" in c:
                out[f"{block or ''} {name}"] = 1
        walk(o.get("children", []), inner, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("save")
    parser.add_argument("--scene", default=os.path.join(HERE, "..", "content", "scenes", "game.json"))
    args = parser.parse_args()
    with open(args.scene) as f:
        scene = json.load(f)
    keys = {}
    walk(scene["objects"], None, keys)
    if os.path.exists(args.save):
        os.remove(args.save)
    db = sqlite3.connect(args.save)
    db.executescript("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL,"
                     " kind TEXT NOT NULL CHECK (kind IN ('int', 'string')), value NOT NULL) WITHOUT ROWID;"
                     "PRAGMA user_version = 1;")
    db.executemany("INSERT INTO kv VALUES (?, 'int', ?)", sorted(keys.items()))
    db.commit()
    db.close()
    print(f"{args.save}: {len(keys)} keys")


if __name__ == "__main__":
    main()
