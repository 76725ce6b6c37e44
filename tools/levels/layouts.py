"""Track layouts shared by the four levels: lane heights and placeholders of every segment.

Each level dresses them in its own pieces and decorations. The footprints they are laid out for
(centred on the placeholder unless said otherwise): jump 1.2 deep, slide 1.0, short block 2.4,
long block 9, tall block 2.6, wide block 2.0 across two lanes, charger 2.4 plus its 10-unit
charge toward the hero, ramp up to 6 behind the placeholder. The level check proves each level's
pieces keep to the rules in these layouts.
"""

from levelkit import flat, segment, spans


def layouts():
    """Every obstacle stands at least 15 into its segment and 7 before its end, so a hero who
    drops in from a raised lane has landed first, and a lane change fits across every join."""
    out = []

    # Blocks on both sides, a hurdle in the middle; then a tall block in the middle beside a
    # hurdle.
    L = 48
    out.append(segment("gates", L, [flat(L), flat(L), flat(L)], [
        ("shortblock", 0, 18), ("jump", 1, 18), ("shortblock", 2, 18),
        ("tallblock", 1, 36), ("jump", 2, 36),
        ("coin", 1, 21.5), ("coin", 0, 2),
    ]))

    # Two long blocks, one per side, a hurdle and a bar in the middle.
    L = 56
    out.append(segment("long_haul", L, [flat(L), flat(L), flat(L)], [
        ("longblock", 0, 20), ("jump", 1, 22), ("longblock", 2, 40), ("slide", 1, 44),
        ("coin", 2, 15), ("coin", 0, 28),
    ]))

    # The middle lane climbs a ramp and stays up to the end.
    L = 56
    out.append(segment("ramp_middle", L, [
        flat(L),
        spans((0, 24, 0), (24, L, 1, "ramp")),
        flat(L),
    ], [
        ("ramp", 1, 24), ("shortblock", 0, 17), ("shortblock", 2, 17), ("jump", 0, 32),
        ("jump", 2, 32), ("jump", 1, 40), ("slide", 0, 46), ("slide", 2, 46),
        ("coin", 1, 26), ("coin", 2, 33.5),
    ]))

    # The middle lane comes in raised and drops back to the ground.
    L = 48
    out.append(segment("raised_run", L, [
        flat(L),
        spans((0, 26, 1), (26, L, 0)),
        flat(L),
    ], [
        ("jump", 0, 18), ("slide", 0, 38), ("slide", 2, 16), ("jump", 2, 30), ("slide", 1, 20),
        ("coin", 1, 27), ("coin", 0, 21),
    ]))

    # Both side lanes climb ramps; tall blocks stand in the middle between them.
    L = 60
    out.append(segment("twin_ramps", L, [
        spans((0, 24, 0), (24, L, 1, "ramp")),
        flat(L),
        spans((0, 24, 0), (24, L, 1, "ramp")),
    ], [
        ("ramp", 0, 24), ("ramp", 2, 24), ("tallblock", 1, 30), ("tallblock", 1, 50),
        ("jump", 0, 36), ("slide", 2, 38), ("slide", 0, 50), ("jump", 2, 50),
        ("coin", 0, 38), ("coin", 2, 26),
    ]))

    # On from a raised middle lane, up a second ramp to the high road, and down again.
    L = 60
    out.append(segment("high_road", L, [
        flat(L),
        spans((0, 18, 1), (18, 38, 2, "ramp"), (38, L, 0)),
        flat(L),
    ], [
        ("ramp", 1, 18), ("jump", 0, 16), ("slide", 0, 32), ("slide", 2, 18), ("jump", 2, 32),
        ("jump", 1, 30),
        ("coin", 1, 41), ("coin", 2, 36),
    ]))

    # Wide blocks close two lanes at a time, first on the left, then on the right.
    L = 56
    out.append(segment("wide_gap", L, [flat(L), flat(L), flat(L)], [
        ("wideblock", 0.5, 24), ("jump", 2, 24), ("shortblock", 2, 44),
        ("coin", 2, 8), ("coin", 0, 28), ("coin", 1, 38),
    ]))

    # A charging hazard comes down the middle lane.
    L = 56
    out.append(segment("charge", L, [flat(L), flat(L), flat(L)], [
        ("charger", 1, 44), ("jump", 0, 18), ("slide", 0, 40), ("shortblock", 2, 18),
        ("coin", 2, 24), ("coin", 1, 2),
    ]))

    # Blocks that step from lane to lane.
    L = 60
    out.append(segment("zigzag", L, [flat(L), flat(L), flat(L)], [
        ("shortblock", 1, 16), ("shortblock", 0, 31), ("shortblock", 2, 46), ("jump", 0, 16.5),
        ("coin", 0, 2), ("coin", 1, 19), ("coin", 2, 33),
    ]))

    return out


def transitions(home=False):
    """Calm stretches at the start of a run (and, on levels 1 to 3, now and then between)."""
    out = [segment("start_line", 30, [flat(30), flat(30), flat(30)], [("coin", 1, 9)])]
    if home:
        # The home level continues a revived run on its own stretch.
        out.append(segment("welcome_back", 30, [flat(30), flat(30), flat(30)],
                           [("coin", 0, 6), ("coin", 2, 6), ("coin", 1, 16)]))
    return out
