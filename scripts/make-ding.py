#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes resources/ding.wav: a short, soft bell tone (the program's warning sound).
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
LENGTH = 0.45  # seconds
# (frequency in Hz, relative loudness, decay time in seconds): a C6 bell with a few partials
PARTIALS = [(1046.5, 1.0, 0.14), (2093.0, 0.35, 0.08), (3034.9, 0.15, 0.05), (523.25, 0.12, 0.20)]


def sample(t: float) -> float:
    attack = min(1.0, t / 0.004)
    value = sum(level * math.exp(-t / decay) * math.sin(2 * math.pi * freq * t) for freq, level, decay in PARTIALS)
    fade = min(1.0, (LENGTH - t) / 0.03)  # no click at the end
    return attack * fade * value


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources" / "ding.wav"
    frames = [sample(i / RATE) for i in range(int(RATE * LENGTH))]
    peak = max(abs(f) for f in frames)
    scale = 0.6 * 32767 / peak
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(f * scale))) for f in frames))


if __name__ == "__main__":
    main()
