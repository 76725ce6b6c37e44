"""Track layouts shared by the four levels: lane heights and placeholders of every segment.

Each level dresses them in its own pieces and decorations. The footprints they are laid out for
(centred on the placeholder unless said otherwise): jump 1.2 deep, slide 1.0, short block 2.4,
long block 9, tall block 2.6, wide block 2.0 across two lanes, charger 2.4 plus its 10-unit
charge toward the hero, ramp up to 6 behind the placeholder. The level check proves each level's
pieces keep to the rules in these layouts.
"""

from levelkit import flat, segment, spans


def layouts():
    out = []

    # Blocks on both sides, a hurdle in the middle; then a tall block in the middle between a
    # bar and a hurdle.
    L = 40
    out.append(segment("gates", L, [flat(L), flat(L), flat(L)], [
        ("shortblock", 0, 12), ("jump", 1, 12), ("shortblock", 2, 12),
        ("slide", 0, 28), ("tallblock", 1, 28), ("jump", 2, 28),
        ("coin", 1, 15.5), ("coin", 0, 15),
    ]))

    # Two long blocks, one per side, a hurdle and a bar in the middle.
    L = 50
    out.append(segment("long_haul", L, [flat(L), flat(L), flat(L)], [
        ("longblock", 0, 15), ("jump", 1, 20), ("longblock", 2, 33), ("slide", 1, 36),
        ("coin", 2, 8), ("coin", 0, 24),
    ]))

    # The middle lane climbs a ramp and stays up to the end.
    L = 50
    out.append(segment("ramp_middle", L, [
        flat(L),
        spans((0, 20, 0), (20, L, 1, "ramp")),
        flat(L),
    ], [
        ("ramp", 1, 20), ("shortblock", 0, 10), ("shortblock", 2, 10), ("jump", 0, 28),
        ("jump", 2, 26), ("jump", 1, 36), ("slide", 0, 41), ("slide", 2, 40),
        ("coin", 1, 22), ("coin", 2, 28),
    ]))

    # The middle lane comes in raised and drops back to the ground.
    L = 40
    out.append(segment("raised_run", L, [
        flat(L),
        spans((0, 28, 1), (28, L, 0)),
        flat(L),
    ], [
        ("jump", 0, 12), ("slide", 0, 27), ("slide", 2, 10), ("jump", 2, 24), ("slide", 1, 12),
        ("coin", 1, 15), ("coin", 0, 14),
    ]))

    # Both side lanes climb ramps; tall blocks stand in the middle.
    L = 60
    out.append(segment("twin_ramps", L, [
        spans((0, 18, 0), (18, L, 1, "ramp")),
        flat(L),
        spans((0, 18, 0), (18, L, 1, "ramp")),
    ], [
        ("ramp", 0, 18), ("ramp", 2, 18), ("tallblock", 1, 24), ("tallblock", 1, 44),
        ("jump", 0, 32), ("slide", 2, 36), ("slide", 0, 48), ("jump", 2, 50),
        ("coin", 1, 28.5), ("coin", 0, 20), ("coin", 2, 20),
    ]))

    # On from a raised middle lane, up a second ramp to the high road.
    L = 50
    out.append(segment("high_road", L, [
        flat(L),
        spans((0, 14, 1), (14, L, 2, "ramp")),
        flat(L),
    ], [
        ("ramp", 1, 14), ("jump", 0, 12), ("slide", 0, 30), ("slide", 2, 14), ("jump", 2, 28),
        ("jump", 1, 34),
        ("coin", 1, 17), ("coin", 2, 31),
    ]))

    # Down from the high road in one drop.
    L = 40
    out.append(segment("drop_out", L, [
        flat(L),
        spans((0, 16, 2), (16, L, 0)),
        flat(L),
    ], [
        ("jump", 0, 12), ("slide", 2, 14), ("tallblock", 0, 30), ("shortblock", 2, 30),
        ("coin", 1, 21), ("coin", 1, 2),
    ]))

    # Wide blocks close two lanes at a time, first on the left, then on the right.
    L = 44
    out.append(segment("wide_gap", L, [flat(L), flat(L), flat(L)], [
        ("wideblock", 0.5, 12), ("jump", 2, 12), ("wideblock", 1.5, 32), ("jump", 0, 32),
        ("coin", 2, 0), ("coin", 0, 17),
    ]))

    # A charging hazard comes down the middle lane.
    L = 50
    out.append(segment("charge", L, [flat(L), flat(L), flat(L)], [
        ("charger", 1, 32), ("jump", 0, 14), ("slide", 0, 38), ("shortblock", 2, 12),
        ("coin", 2, 20), ("coin", 1, 2),
    ]))

    # Blocks that step from lane to lane.
    L = 56
    out.append(segment("zigzag", L, [flat(L), flat(L), flat(L)], [
        ("shortblock", 1, 10), ("shortblock", 0, 22), ("shortblock", 2, 34), ("tallblock", 1, 46),
        ("jump", 2, 12), ("jump", 0, 36.5),
        ("coin", 0, 7), ("coin", 1, 24), ("coin", 2, 44),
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
