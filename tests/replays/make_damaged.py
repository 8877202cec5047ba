#!/usr/bin/env python3
"""Makes the damaged copies of tour.skr that every build's verifier must
refuse (damaged/, nothing on stdout, exit 2), play cut short to their last
whole block (damaged/ with an .expected line: a run that did not end
cleanly), or find departing (flipped/, one input changed), and a copy made by
another version of the game, which plays all the same (other_version/). Run
again after tour.skr is made anew, then write the .expected lines of the
cut-short ones:
    tests/replays/make_damaged.py tests/replays
"""
import os
import sys

root = sys.argv[1]
tour = open(os.path.join(root, "tour.skr"), "rb").read()
header = 8 + 1 + 1 + tour[9] + 4


def varint(data, at):
    value = shift = 0
    while True:
        b = data[at]
        value |= (b & 0x7F) << shift
        at += 1
        if b < 0x80:
            return value, at
        shift += 7


# The first block: tag, length, then frames, runs and the first pairs.
assert tour[header] == ord("B")
size, payload = varint(tour, header + 1)
second = payload + size
assert tour[second] == ord("B"), "tour.skr has a second block"
frames, at = varint(tour, payload)
runs, at = varint(tour, at)
pairs = []
for _ in range(runs):
    held_at = at
    held, at = varint(tour, at)
    length, at = varint(tour, at)
    pairs.append((held_at, held, length))

damaged = {
    "empty": b"",
    "not-a-recording": b"Skorvel Blimet\n",
    "cut-in-the-header": tour[:12],
    # No whole block: refused.
    "cut-in-a-block": tour[: payload + 20],
    # Cut short as a killed run leaves it: without its end, or with its last
    # block torn after whole ones. Both play to their last whole block.
    "no-end": tour[:-2],
    "torn-after-a-whole-block": tour[: second + 20],
    "after-the-end": tour + b"\0",
    "unknown-format": tour[:8] + b"\x09" + tour[9:],
    # The first block claims more frames than a block holds.
    "too-many-frames": tour[:payload] + b"\x81\x7f" + tour[payload + 2 :],
    # A block as long as a varint can say.
    "absurd-length": tour[: header + 1] + b"\xff\xff\xff\xff\x0f" + tour[payload:],
}
os.makedirs(os.path.join(root, "damaged"), exist_ok=True)
for name, data in damaged.items():
    open(os.path.join(root, "damaged", name + ".skr"), "wb").write(bytes(data))
open(os.path.join(root, "damaged", "none.expected"), "w").write("")

# One input byte changed: the run that confirms the title's prompt (Z held,
# bit 4) holds X instead (bit 5), so the prompt waits on and every frame after
# departs from the recording.
flipped = bytearray(tour)
z = next(p for p in pairs if p[1] == 1 << 4)
flipped[z[0]] = 1 << 5
os.makedirs(os.path.join(root, "flipped"), exist_ok=True)
open(os.path.join(root, "flipped", "tour.skr"), "wb").write(bytes(flipped))

# The same game as recorded by a version "1.0": the format is known, so it
# plays, and the line names that version.
older = tour[:9] + bytes([3]) + b"1.0" + tour[10 + tour[9] :]
os.makedirs(os.path.join(root, "other_version"), exist_ok=True)
open(os.path.join(root, "other_version", "tour.skr"), "wb").write(older)
