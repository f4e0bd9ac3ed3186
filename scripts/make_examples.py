#!/usr/bin/env python3
"""Writes the example command files in examples/.

Each figure is a rosette: one shape repeated N times, turned by 360/N between
repeats, so the path ends where it began. The turns are counted for one turn
angle, so the figure closes exactly at that angle and nowhere else: the
calibration finds it.
"""
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "examples"


def wrap(commands, width=80):
    return "\n".join(commands[i:i + width] for i in range(0, len(commands), width)) + "\n"


def turns(degrees, angle):
    n = round(degrees / angle)
    assert abs(n * angle - degrees) < 1e-9, (degrees, angle)
    return "L" * n


def circle(angle, steps_per_turn_pattern):
    """A full circle: 360 degrees of left turns with steps in between."""
    n = round(360 / angle)
    out = []
    for i in range(n):
        out.append("F" * steps_per_turn_pattern[i % len(steps_per_turn_pattern)] + "L")
    return "".join(out)


def polygon(angle, sides, side_steps):
    side = "F" * side_steps
    return (side + turns(360 / sides, angle)) * sides


def rosette(shape, repeats, angle):
    return (shape + turns(360 / repeats, angle)) * repeats


FIGURES = {
    # twelve circles through the centre, closing at 0.06 degrees per turn
    "ZAda.txt": rosette(circle(0.06, [1, 2]), 12, 0.06),
    # eight squares through the centre, closing at 0.05
    "stvorce-0.05.txt": rosette(polygon(0.05, 4, 2200), 8, 0.05),
    # eight pentagons through the centre, closing at 0.072
    "patuholniky-0.072.txt": rosette(polygon(0.072, 5, 1800), 8, 0.072),
}

if __name__ == "__main__":
    for name, commands in FIGURES.items():
        (OUT / name).write_text(wrap(commands))
        print(f"{name}: {len(commands)} letters")
