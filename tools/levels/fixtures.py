"""Level files for the tests: a small level that passes the check, and copies of it that each
break one rule (tests/fixtures/levels/<name>.json; the test names the message each must give)."""

import copy

from levelkit import (box, charger, coin_group, coin_line, flat, number_pieces, ob, piece, ramp_piece,
                      segment, spans, wedge)

KINDS = ["ramp", "longblock", "jump", "slide", "shortblock", "tallblock", "wideblock", "charger", "coin"]


def base():
    ps = {k: [] for k in KINDS}
    for i, name in enumerate(["ramp_a", "ramp_b"]):
        ps["ramp"].append(ramp_piece(name, 5.0 + i, 2.3, "grey", "white", coins=False))
    for name in ("hurdle_a", "hurdle_b"):
        ps["jump"].append(piece("jump", name, [ob(box((0, 0.3, 0), (2.0, 0.6, 1.0), "red"))]))
    for name in ("bar_a", "bar_b"):
        ps["slide"].append(piece("slide", name, [
            ob(box((-1.1, 0.8, 0), (0.2, 1.6, 0.4), "grey")), ob(box((1.1, 0.8, 0), (0.2, 1.6, 0.4), "grey")),
            ob(box((0, 1.6, 0), (2.4, 0.6, 0.4), "red"))]))
    for name in ("crate_a", "crate_b"):
        ps["shortblock"].append(piece("shortblock", name, [ob(box((0, 0.9, 0), (2.0, 1.8, 2.0), "red"))]))
    for name in ("wall_a", "wall_b"):
        ps["longblock"].append(piece("longblock", name, [ob(box((0, 1.0, 0), (2.0, 2.0, 8.0), "red"))]))
    for name in ("tower_a", "tower_b"):
        ps["tallblock"].append(piece("tallblock", name, [ob(box((0, 2.0, 0), (2.0, 4.0, 2.0), "red"))]))
    for name in ("double_a", "double_b"):
        ps["wideblock"].append(piece("wideblock", name, [ob(box((0, 0.9, 0), (4.6, 1.8, 2.0), "red"))]))
    for name in ("runner_a", "runner_b"):
        ps["charger"].append(piece("charger", name, [], charger=charger(
            [box((0, 0.7, 0), (1.6, 1.4, 2.2), "red")], (1.7, 1.5, 2.3))))
    for name in ("line_a", "line_b"):
        ps["coin"].append(piece("coin", name, coins=coin_group(coin_line(5))))
    number_pieces(ps)

    L = 40
    segments = [
        segment("plain", L, [flat(L), flat(L), flat(L)], [
            ("shortblock", 0, 12), ("jump", 1, 12), ("slide", 2, 20), ("coin", 1, 16)]),
        segment("up_and_down", 50, [flat(50), spans((0, 20, 0), (20, 36, 1, "ramp"), (36, 50, 0)), flat(50)], [
            ("ramp", 1, 20), ("jump", 0, 24), ("jump", 2, 24)]),
        segment("wide_and_charge", 56, [flat(56), flat(56), flat(56)], [
            ("wideblock", 0.5, 12), ("longblock", 0, 30), ("charger", 2, 44)]),
    ]
    return {
        "scene": "test-level",
        "palette": {"red": "#e63946", "grey": "#888888", "white": "#ffffff", "sand": "#f2d59b"},
        "lighting": {"fogStart": 20, "fogEnd": 60},
        "ground": {"lane": ["sand", "sand", "sand"]},
        "props": {"post": {"parts": [box((0, 1, 0), (0.2, 2, 0.2), "grey")]}},
        "pieces": ps,
        "segments": segments,
        "transitions": [segment("start", 30, [flat(30), flat(30), flat(30)], [("coin", 1, 10)])],
        "scenery": {"tiles": [{"name": "side", "length": 100, "parts": [box((-10, -0.2, 50), (10, 0.4, 100), "sand")],
                               "props": [{"prop": "post", "pos": [-6, 0, 10]}]}]},
    }


def fixtures():
    out = {"valid-level": base()}

    def broken(name, change):
        d = copy.deepcopy(base())
        change(d)
        out[name] = d

    def seg(d, name):
        return next(s for s in d["segments"] if s["name"] == name)

    broken("placeholder-none", lambda d: seg(d, "plain")["placeholders"][0].update(type="none"))
    broken("placeholder-unknown-kind", lambda d: seg(d, "plain")["placeholders"][0].update(type="boulder"))
    broken("wrong-visual-index", lambda d: d["pieces"]["jump"][1].update(visualIndex=0))
    broken("wrong-type", lambda d: d["pieces"]["jump"][1].update(type="slide"))
    broken("no-segments", lambda d: d.update(segments=[]))
    broken("no-transition", lambda d: d.update(transitions=[]))
    broken("home-without-transition-1", lambda d: d.update(scene="home-level"))
    broken("empty-kind", lambda d: d["pieces"].update(charger=[]))
    broken("negative-length", lambda d: seg(d, "plain").update(length=-10))
    broken("too-long", lambda d: (seg(d, "plain").update(length=80),
                                  seg(d, "plain").pop("lanes", None)))

    def fractional(d):
        s = seg(d, "plain")
        s["begin"] = [0, 0.5, 0]
        s["lanes"] = [flat(40), flat(40, 0.5), flat(40)]
        s["end"] = [0, 0.5, 0]
    broken("fractional-height", fractional)

    def begin_mismatch(d):
        s = seg(d, "plain")
        s["begin"] = [0, 1, 0]
        s["end"] = [0, 1, 0]
        s["lanes"] = [flat(40), flat(40), flat(40)]
    broken("begin-mismatch", begin_mismatch)

    broken("jump-too-high", lambda d: d["pieces"]["jump"][0]["parts"][0].update(pos=[0, 0.45, 0], size=[2, 0.9, 1]))
    broken("slide-too-low", lambda d: d["pieces"]["slide"][1]["parts"][2].update(pos=[0, 1.4, 0], size=[2.4, 1.2, 0.4]))
    broken("steep-ramp", lambda d: d["pieces"]["ramp"][0]["parts"][0].update(pos=[0, 0.75, -1.0], size=[2.3, 1.5, 2.0]))
    broken("all-lanes-closed", lambda d: seg(d, "plain")["placeholders"].__setitem__(
        1, {"type": "shortblock", "lane": 1, "z": 12}) or seg(d, "plain")["placeholders"].append(
        {"type": "shortblock", "lane": 2, "z": 12}))
    broken("blocks-too-close", lambda d: seg(d, "plain")["placeholders"].append({"type": "shortblock", "lane": 0, "z": 19}))
    broken("jumps-too-close", lambda d: seg(d, "plain")["placeholders"].append({"type": "jump", "lane": 1, "z": 15.5}))
    broken("ramp-without-placeholder", lambda d: seg(d, "up_and_down")["placeholders"].pop(0))

    def trapped(d):
        # The middle lane is raised all along; both side lanes end at tall blocks.
        d["segments"].append(segment("trap", 40, [flat(40), flat(40, 1), flat(40)], [
            ("tallblock", 0, 20), ("tallblock", 2, 20)]))
    broken("trapped", trapped)

    def stuck_high(d):
        # Every lane ends raised; every regular segment begins on the ground.
        d["segments"].append(segment("all_up", 40, [spans((0, 20, 0), (20, 40, 1, "ramp"))] * 3, [
            ("ramp", 0, 20), ("ramp", 1, 20), ("ramp", 2, 20)]))
    broken("no-continuation", stuck_high)

    def unknown_field(d):
        p = d["pieces"]["shortblock"][0]["parts"][0]
        p["colour"] = p.pop("color")
    broken("unknown-field", unknown_field)

    broken("coin-in-obstacle", lambda d: seg(d, "plain")["placeholders"].append({"type": "coin", "lane": 0, "z": 4}))
    broken("wave-misplaced", lambda d: d["scenery"]["tiles"][0]["props"][0].update(mover={"type": "WaveMovement"}))
    broken("charger-trigger-behind", lambda d: d["pieces"]["charger"][0]["charger"]["trigger"].update(centre=[0, 2.5, 4]))

    def solid_in_lane(d):
        seg(d, "plain")["parts"] = [{"shape": "box", "pos": [0, 0.5, 30], "size": [1, 1, 1], "color": "grey",
                                     "role": "solid"}]
    broken("solid-in-lane", solid_in_lane)

    broken("scenery-too-short", lambda d: d["scenery"]["tiles"][0].update(length=50))
    out["not-json"] = '{"scene": "test-level", "segments": [ }\n'
    return out
