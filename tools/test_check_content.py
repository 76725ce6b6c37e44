"""The content checker against a small sound tree (levels 3 and 4 in five languages, their
slide pictures and a sources file), first as it is, then with one fault planted at a time.

    python3 -m unittest discover -s tools -p "test_check_content.py"
"""

import copy
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_content  # noqa: E402

LANGS = check_content.LANGS
# Five questions a level; the right answer is the longest choice in two of them, the most the
# rule allows for five (two fifths).
QUESTIONS = 5

PER_CENT = {"EN": "63%", "DE": "63 %", "HR": "63 %", "BAQ": "% 63", "ES": "63 %"}
DECIMAL = {"EN": "2.5", "DE": "2,5", "HR": "2,5", "BAQ": "2,5", "ES": "2,5"}


def sound_tree():
    """Returns {"levels": {level: {lang: [question]}}, "captions": {(level, lang, slide): text},
    "sources": text}."""
    levels, captions, headings = {}, {}, []
    for level, prefix in ((3, "city"), (4, "home")):
        levels[level] = {}
        for lang in LANGS:
            questions = []
            for i in range(QUESTIONS):
                right_is_longest = i < 2
                right = "A right answer that is longest" if right_is_longest else "Right one"
                questions.append({
                    "id": "%s_q%d" % (prefix, i),
                    "question": "Question %d with %s of it?" % (i, PER_CENT[lang]),
                    "slides": ["%s_slide_%da" % (prefix, i), "%s_slide_%db" % (prefix, i)],
                    "answers": [
                        {"text": right, "feedback": "Because %s." % DECIMAL[lang],
                         "value": True},
                        {"text": "Wrong one", "feedback": "Because not.", "value": False},
                        {"text": "A much longer wrong answer", "feedback": "Not so.",
                         "value": False},
                    ],
                })
                for part in "ab":
                    captions[(level, lang, "%s_slide_%d%s" % (prefix, i, part))] = (
                        "A caption with %s in it." % PER_CENT[lang])
            levels[level][lang] = questions
        headings += ["### %s_q%d\n- A fact (An agency, 2024).\n" % (prefix, i)
                     for i in range(QUESTIONS)]
    return {"levels": levels, "captions": captions,
            "sources": "# Sources\n\n" + "\n".join(headings)}


def write_tree(tree, root):
    for level, files in tree["levels"].items():
        for lang, questions in files.items():
            path = os.path.join(root, check_content.content_file(level, lang))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                json.dump(questions, f, ensure_ascii=False, indent=2)
    for (level, lang, slide), caption in tree["captions"].items():
        path = os.path.join(root, check_content.picture_file(level, lang, slide))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg"><g><text x="1" y="2">%s</text>'
                    '</g></svg>\n' % caption.replace("&", "&amp;"))
    os.makedirs(os.path.join(root, "sources"), exist_ok=True)
    with open(os.path.join(root, "sources", "questions.md"), "w", encoding="utf-8") as f:
        f.write(tree["sources"])


def failures_of(tree):
    with tempfile.TemporaryDirectory() as root:
        write_tree(tree, root)
        checker = check_content.Checker(root, os.path.join(root, "sources"))
        for level in (3, 4):
            checker.check_level(level)
        return sorted(checker.failures)


def q(tree, level, lang, index):
    return tree["levels"][level][lang][index]


def every_lang(change):
    def apply(tree):
        for lang in LANGS:
            change(tree, lang)
    return apply


def f3(lang, index):
    return "Content/WrittenContent/level3_content_%s.json: question %d: " % (lang, index)


def set_feedback(lang, text, answer=0, index=1):
    def apply(tree):
        q(tree, 3, lang, index)["answers"][answer]["feedback"] = text
    return apply


def set_caption(lang, text, slide="city_slide_1a"):
    def apply(tree):
        tree["captions"][(3, lang, slide)] = text
    return apply


def no_source(tree):
    tree["sources"] = tree["sources"].replace("### city_q3\n", "")


def right_longest_once_more(tree):
    q(tree, 3, "ES", 2)["answers"][0]["text"] = "Una respuesta correcta larguísima de verdad"


def right_shortest_in_three(tree):
    for i in (2, 3, 4):
        q(tree, 3, "DE", i)["answers"][0]["text"] = "Ja"


def extra_picture(tree):
    tree["captions"][(3, "HR", "unused_slide")] = "Nitko ne pokazuje ovu sliku."


# (name, planted fault, the failures it must bring, one a line)
CASES = [
    ("sound tree", lambda tree: None, []),
    # Ids.
    ("id missing", lambda t: q(t, 3, "DE", 1).pop("id"), [f3("DE", 1) + '"id": missing']),
    ("id not snake case", lambda t: q(t, 3, "EN", 0).update(id="City-Air"), [
        f3("EN", 0) + '"id": "City-Air" is not 3 to 48 of a-z, 0-9 and _']),
    ("id too short", lambda t: q(t, 3, "BAQ", 4).update(id="ab"), [
        f3("BAQ", 4) + '"id": "ab" is not 3 to 48 of a-z, 0-9 and _']),
    ("id not text", lambda t: q(t, 3, "ES", 4).update(id=7), [
        f3("ES", 4) + '"id": 7 is not 3 to 48 of a-z, 0-9 and _']),
    ("id twice in a level",
     every_lang(lambda t, lang: q(t, 3, lang, 2).update(id="city_q0")),
     [f3(lang, 2) + '"id": "city_q0" is question 0\'s too' for lang in LANGS]),
    ("id differs between languages", lambda t: q(t, 3, "HR", 0).update(id="city_q9"), [
        f3("HR", 0) + '"id": "city_q9" differs from level3_content_EN.json "city_q0"']),
    ("id of another level",
     every_lang(lambda t, lang: q(t, 4, lang, 0).update(id="city_q1")),
     ['Content/WrittenContent/level4_content_EN.json: question 0: '
      '"id": "city_q1" is a question of level 3 too']),
    ("a source given as a list item", lambda t: t.update(
        sources=t["sources"].replace("### city_q3\n- A fact", "- city_q3: a fact")), []),
    ("id without a source", no_source, [
        f3("EN", 3) + '"id": "city_q3" has no source entry ("### city_q3") in the sources']),
    # Right answers given away by their length.
    ("right answer longest in three of five", right_longest_once_more, [
        "Content/WrittenContent/level3_content_ES.json: root: a right answer is the longest "
        "choice in 3 of 5 questions (at most 2 may be)"]),
    ("right answer shortest in three of five", right_shortest_in_three, [
        "Content/WrittenContent/level3_content_DE.json: root: a right answer is the shortest "
        "choice in 3 of 5 questions (at most 2 may be)"]),
    # Feedback that repeats the heading's verdict.
    ("English right", set_feedback("EN", "Right! Because."), [
        f3("EN", 1) + '"answers"[0].feedback: opens with "Right!", which the result heading '
        'already says']),
    ("English no", set_feedback("EN", "No, not that.", answer=1), [
        f3("EN", 1) + '"answers"[1].feedback: opens with "No,", which the result heading '
        'already says']),
    ("English not quite", set_feedback("EN", "Not quite: it is more.", answer=2), [
        f3("EN", 1) + '"answers"[2].feedback: opens with "Not quite:", which the result '
        'heading already says']),
    ("German richtig", set_feedback("DE", "Richtig! Weil."), [
        f3("DE", 1) + '"answers"[0].feedback: opens with "Richtig!", which the result heading '
        'already says']),
    ("Croatian točno", set_feedback("HR", "Točno! Zato."), [
        f3("HR", 1) + '"answers"[0].feedback: opens with "Točno!", which the result heading '
        'already says']),
    ("Croatian nije", set_feedback("HR", "Nije. Više je.", answer=1), [
        f3("HR", 1) + '"answers"[1].feedback: opens with "Nije.", which the result heading '
        'already says']),
    ("a Croatian sentence that starts with nije", set_feedback("HR", "Nije svejedno: više je."),
     []),
    ("Basque ez", set_feedback("BAQ", "Ez, ez da hori.", answer=1), [
        f3("BAQ", 1) + '"answers"[1].feedback: opens with "Ez,", which the result heading '
        'already says']),
    ("Spanish correcto", set_feedback("ES", "¡Correcto! Porque."), [
        f3("ES", 1) + '"answers"[0].feedback: opens with "¡Correcto!", which the result '
        'heading already says']),
    ("a sentence that starts with no", set_feedback("ES", "No todo el plástico se recicla."),
     []),
    ("a word that starts like one", set_feedback("EN", "Nobody can see such small specks."),
     []),
    # Slides.
    ("a picture no question shows", extra_picture, [
        "Images/level3/HR/unused_slide.svg: no question of level3_content_HR.json shows this "
        "slide"]),
    # Numbers in the language's own form.
    ("German per cent without a space", set_feedback("DE", "Etwa 63% davon."), [
        f3("DE", 1) + '"answers"[0].feedback: "63%" is not how German writes numbers (space '
        'before the per cent sign: "63 %")']),
    ("Basque per cent after the number", set_feedback("BAQ", "63 % inguru."), [
        f3("BAQ", 1) + '"answers"[0].feedback: "63 %" is not how Basque writes numbers (per '
        'cent sign before the number: "% 63")']),
    ("English per cent with a space", set_feedback("EN", "About 63 % of it."), [
        f3("EN", 1) + '"answers"[0].feedback: "63 %" is not how English writes numbers (per '
        'cent sign right after the number: "63%")']),
    ("Croatian decimal point", set_feedback("HR", "Oko 2.5 puta više."), [
        f3("HR", 1) + '"answers"[0].feedback: "2.5" is not how Croatian writes numbers '
        '(decimal comma: "2,5")']),
    ("English decimal comma", set_feedback("EN", "About 2,5 times."), [
        f3("EN", 1) + '"answers"[0].feedback: "2,5" is not how English writes numbers '
        '(decimal point: "2.5")']),
    ("Spanish caption per cent", set_caption("ES", "Cerca del 99% de la gente."), [
        'Images/level3/ES/city_slide_1a.svg: caption: "99%" is not how Spanish writes numbers '
        '(space before the per cent sign: "63 %")']),
    ("years, thousands and ordinals pass",
     set_feedback("DE", "Seit 1979 rund 1.000 Tonnen, 2.500 Kilo; am 3. Mai."), []),
    ("an English thousand passes", set_feedback("EN", "About 1,000 tonnes since 1979."), []),
]


class CheckerRules(unittest.TestCase):
    def test_each_planted_fault_is_reported_and_nothing_else(self):
        for name, plant, expected in CASES:
            with self.subTest(name):
                tree = copy.deepcopy(SOUND)
                plant(tree)
                self.assertEqual(failures_of(tree), sorted(expected))


SOUND = sound_tree()

if __name__ == "__main__":
    unittest.main()
