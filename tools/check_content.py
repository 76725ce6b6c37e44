#!/usr/bin/env python3
"""Checks the challenge content files and their slide pictures.

For every level N in 1..4 and language L in EN DE HR BAQ ES it reads
Content/WrittenContent/level<N>_content_<L>.json under the content folder and
checks that

  - the file exists, is UTF-8 JSON and its root is a non-empty array;
  - every question has a non-empty "question" text, 2 to 4 "slides" and 3 or 4
    "answers"; every answer has a non-empty "text" and "feedback" and a JSON
    boolean "value", and at least one answer per question is right;
  - every slide name is ASCII snake_case and names a picture that exists at
    Images/level<N>/<L>/<slide>.svg;
  - all five languages of a level have the same number of questions, the same
    slide names per question and the same pattern of right and wrong answers
    (compared with English, or with the first readable language);
  - every question has an "id" (ASCII lower case, digits and "_", 3 to 48
    characters), the same id in all five languages of a level, and no id is
    used by two questions (in one level or in two);
  - every id has a source entry, a heading "### <id>" or a list item starting
    with the id, in one of the sources files (docs/sources/*.md, or the folder
    given with --sources);
  - no feedback opens with a verdict word ("Right!", "No,", "Richtig!", ...):
    the result heading above it already says right or wrong;
  - in no language is a right answer the single longest choice in more than
    40 % of a level's questions, or the single shortest in more than half, so
    length gives no answer away;
  - every picture in Images/level<N>/<L>/ is a slide of some question;
  - numbers in the texts and in the slides' captions follow the language:
    "63%" and "2.5" in English, "63 %" and "2,5" in German, Croatian and
    Spanish, "% 63" and "2,5" in Basque.

Each failure is one line: file, question index (from 0) and field. Texts
longer than the button, question and feedback guidelines give warnings, which
do not change the exit code.

Usage:
    python3 tools/check_content.py [CONTENT_DIR] [--levels 1 2 ...] [--sources DIR]
        exit 0 with a one-line summary, or 1 after listing every failure.
    python3 tools/check_content.py CONTENT_DIR --expect-failures FILE
        exit 0 when the failure lines are exactly those in FILE (one a line,
        any order), else 1 with the difference; for testing the checker.

CONTENT_DIR defaults to the repository's content folder, DIR to its
docs/sources folder.
"""

import argparse
import glob
import html
import json
import os
import re
import sys

LANGS = ("EN", "DE", "HR", "BAQ", "ES")
LEVELS = (1, 2, 3, 4)
SLIDE_NAME = re.compile(r"^[a-z0-9]+(_[a-z0-9]+)*$")
QUESTION_ID = re.compile(r"^[a-z0-9_]{3,48}$")
# A question's entry in a sources file: a heading "### <id>", or a list item that starts with
# the id ("- <id>: ...", "- `<id>` ...").
SOURCE_ENTRY = re.compile(r"^(?:#{2,4}\s+`?([a-z0-9_]{3,48})`?\s*$"
                          r"|[-*]\s+`?([a-z0-9_]{3,48})`?[:\s])")

# A right answer may be the single longest choice in at most this share of a level's
# questions (in each language): three or four choices make it about a third by chance,
# and a pupil who always picks the longest should not do much better than that.
LONGEST_RIGHT_SHARE = 0.4
# Short right answers give it away too, when they are the rule: at most half may be the shortest.
SHORTEST_RIGHT_SHARE = 0.5
LONGEST_RIGHT_MIN_QUESTIONS = 5

# The result heading says right or wrong already ("Well done, that's right!", "Not quite this
# time"); a feedback that opens with one of these words followed by a punctuation mark says it
# a second time.
VERDICT_WORDS = {
    "EN": ("right", "correct", "yes", "well done", "exactly", "no", "not quite", "wrong",
           "incorrect", "nope"),
    "DE": ("richtig", "genau", "ja", "super", "stimmt", "nein", "falsch", "nicht ganz",
           "leider nein"),
    "HR": ("točno", "bravo", "da", "tako je", "ne", "nije", "netočno", "nije točno", "pogrešno",
           "ne baš"),
    "BAQ": ("zuzen", "bikain", "bai", "ondo", "hala da", "ez", "oker", "ez da zuzena"),
    "ES": ("correcto", "muy bien", "bien", "exacto", "sí", "no", "incorrecto", "mal",
           "no del todo"),
}
VERDICT_OPENING = {
    lang: re.compile(r"^\W*(%s)\s*[,!.:;\u2026]" % "|".join(
        re.escape(w) for w in sorted(words, key=len, reverse=True)), re.IGNORECASE)
    for lang, words in VERDICT_WORDS.items()
}

# How each language writes a per cent figure and a decimal fraction; a number written the
# way of another language is reported with the language's own form as the example.
SPACE = "[ \u00a0\u202f]"
DECIMAL_POINT = (re.compile(r"(?<![\d.,])\d+\.\d{1,2}(?![\d.])"),
                 "decimal comma", "2,5")
NUMBER_RULES = {
    "EN": [(re.compile(r"(?<!\d)\d+" + SPACE + "%"), "per cent sign right after the number",
            "63%"),
           (re.compile(r"%" + SPACE + r"?\d"), "per cent sign after the number", "63%"),
           (re.compile(r"(?<![\d.,])\d+,\d{1,2}(?![\d,])"), "decimal point", "2.5")],
    "DE": [(re.compile(r"(?<!\d)\d+%"), "space before the per cent sign", "63 %"),
           DECIMAL_POINT],
    "HR": [(re.compile(r"(?<!\d)\d+%"), "space before the per cent sign", "63 %"),
           DECIMAL_POINT],
    "ES": [(re.compile(r"(?<!\d)\d+%"), "space before the per cent sign", "63 %"),
           DECIMAL_POINT],
    "BAQ": [(re.compile(r"(?<!\d)\d+" + SPACE + "?%"), "per cent sign before the number",
             "% 63"),
            DECIMAL_POINT],
}
LANGUAGE_NAMES = {"EN": "English", "DE": "German", "HR": "Croatian", "BAQ": "Basque",
                  "ES": "Spanish"}
SVG_TEXT = re.compile(r"<text\b[^>]*>([^<]*)</text>")

# Guidelines (warnings only): answers are buttons, the question sits above them.
MAX_ANSWER_CHARS = 45
MAX_QUESTION_CHARS = 110
MAX_FEEDBACK_CHARS = 200

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SOURCES = os.path.join(REPO_ROOT, "docs", "sources")


def content_file(level, lang):
    return "Content/WrittenContent/level%d_content_%s.json" % (level, lang)


def picture_file(level, lang, slide):
    return "Images/level%d/%s/%s.svg" % (level, lang, slide)


def nonempty_text(value):
    return isinstance(value, str) and value.strip() != ""


def number_faults(lang, text):
    """Yields (found, what, example) for each number not written in the language's way."""
    for pattern, what, example in NUMBER_RULES.get(lang, ()):
        for m in pattern.finditer(text):
            yield m.group(0), what, example


def read_source_ids(folder):
    """Returns the set of question ids that have a heading in a sources file, or None
    when the folder holds no sources file."""
    files = sorted(glob.glob(os.path.join(folder, "*.md")))
    if not files:
        return None
    ids = set()
    for path in files:
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = SOURCE_ENTRY.match(line.rstrip("\n"))
                if m:
                    ids.add(m.group(1) or m.group(2))
    return ids


def caption_text(svg_path):
    """The words a slide picture shows, its caption lines joined by spaces."""
    with open(svg_path, encoding="utf-8") as f:
        return " ".join(html.unescape(t).strip() for t in SVG_TEXT.findall(f.read()))


class Question:
    """What the checks across questions, languages and levels need of one question."""

    def __init__(self):
        self.id = None
        self.slides = None
        self.pattern = None
        self.choices = []      # (text, value) of the answers with a text and a truth value


class Checker:
    def __init__(self, content_dir, sources_dir=DEFAULT_SOURCES):
        self.content_dir = content_dir
        self.sources_dir = sources_dir
        self.source_ids = read_source_ids(sources_dir)
        self.failures = []
        self.warnings = []
        self.questions = 0
        self.files = 0
        self.pictures = set()
        self.id_levels = {}    # question id -> the first level that uses it

    def fail(self, where, message):
        self.failures.append("%s: %s" % (where, message))

    def warn(self, where, message):
        self.warnings.append("%s: %s" % (where, message))

    def load(self, level, lang):
        rel = content_file(level, lang)
        path = os.path.join(self.content_dir, rel)
        if not os.path.isfile(path):
            self.fail(rel, "file is missing")
            return None
        try:
            with open(path, "rb") as f:
                raw = f.read()
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            self.fail(rel, "not valid UTF-8 (byte %d)" % e.start)
            return None
        try:
            data = json.loads(text)
        except ValueError as e:
            self.fail(rel, "not valid JSON at line %s column %s"
                      % (getattr(e, "lineno", "?"), getattr(e, "colno", "?")))
            return None
        if not isinstance(data, list):
            self.fail(rel, "root: must be an array of questions")
            return None
        if not data:
            self.fail(rel, "root: the array holds no question")
            return None
        self.files += 1
        return data

    def check_numbers(self, where, field, lang, text):
        for found, what, example in number_faults(lang, text):
            self.fail(where, "%s: \"%s\" is not how %s writes numbers (%s: \"%s\")"
                      % (field, found, LANGUAGE_NAMES[lang], what, example))

    def check_question(self, level, lang, index, q):
        """Checks one question on its own; returns a Question."""
        where = "%s: question %d" % (content_file(level, lang), index)
        result = Question()
        if not isinstance(q, dict):
            self.fail(where, "must be an object")
            return result
        self.questions += 1
        qid = q.get("id")
        if "id" not in q:
            self.fail(where, "\"id\": missing")
        elif not isinstance(qid, str) or not QUESTION_ID.match(qid):
            self.fail(where, "\"id\": %s is not 3 to 48 of a-z, 0-9 and _"
                      % json.dumps(qid, ensure_ascii=False))
        else:
            result.id = qid
        text = q.get("question")
        if not nonempty_text(text):
            self.fail(where, "\"question\": missing or empty text")
        else:
            if len(text) > MAX_QUESTION_CHARS:
                self.warn(where, "\"question\": %d characters (guideline %d)"
                          % (len(text), MAX_QUESTION_CHARS))
            self.check_numbers(where, "\"question\"", lang, text)

        slides = q.get("slides")
        slide_names = None
        if not isinstance(slides, list):
            self.fail(where, "\"slides\": missing or not an array")
        else:
            if not 2 <= len(slides) <= 4:
                self.fail(where, "\"slides\": has %s, needs 2 to 4" % entries(len(slides)))
            slide_names = []
            for k, slide in enumerate(slides):
                if not isinstance(slide, str) or not SLIDE_NAME.match(slide):
                    self.fail(where, "\"slides\"[%d]: %s is not an ASCII snake_case name"
                              % (k, json.dumps(slide, ensure_ascii=False)))
                    slide_names.append(None)
                    continue
                slide_names.append(slide)
                pic = picture_file(level, lang, slide)
                if os.path.isfile(os.path.join(self.content_dir, pic)):
                    self.pictures.add(pic)
                else:
                    self.fail(where, "\"slides\"[%d]: picture %s does not exist" % (k, pic))

        answers = q.get("answers")
        pattern = None
        if not isinstance(answers, list):
            self.fail(where, "\"answers\": missing or not an array")
        else:
            if not 3 <= len(answers) <= 4:
                self.fail(where, "\"answers\": has %s, needs 3 or 4" % entries(len(answers)))
            pattern = []
            for k, a in enumerate(answers):
                at = "\"answers\"[%d]" % k
                if not isinstance(a, dict):
                    self.fail(where, "%s: must be an object" % at)
                    pattern.append(None)
                    continue
                if not nonempty_text(a.get("text")):
                    self.fail(where, "%s.text: missing or empty text" % at)
                else:
                    if len(a["text"]) > MAX_ANSWER_CHARS:
                        self.warn(where, "%s.text: %d characters (guideline %d)"
                                  % (at, len(a["text"]), MAX_ANSWER_CHARS))
                    self.check_numbers(where, "%s.text" % at, lang, a["text"])
                feedback = a.get("feedback")
                if not nonempty_text(feedback):
                    self.fail(where, "%s.feedback: missing or empty text" % at)
                else:
                    if len(feedback) > MAX_FEEDBACK_CHARS:
                        self.warn(where, "%s.feedback: %d characters (guideline %d)"
                                  % (at, len(feedback), MAX_FEEDBACK_CHARS))
                    m = VERDICT_OPENING[lang].match(feedback)
                    if m:
                        self.fail(where, "%s.feedback: opens with \"%s\", which the result "
                                  "heading already says" % (at, m.group(0).strip()))
                    self.check_numbers(where, "%s.feedback" % at, lang, feedback)
                value = a.get("value")
                if not isinstance(value, bool):
                    self.fail(where, "%s.value: must be true or false, found %s"
                              % (at, json.dumps(value, ensure_ascii=False) if "value" in a
                                 else "nothing"))
                    pattern.append(None)
                else:
                    pattern.append(value)
                    if nonempty_text(a.get("text")):
                        result.choices.append((a["text"].strip(), value))
            if answers and True not in pattern:
                self.fail(where, "\"answers\": no answer has \"value\" true")
        result.slides, result.pattern = slide_names, pattern
        return result

    def check_level(self, level):
        parsed = {}
        for lang in LANGS:
            data = self.load(level, lang)
            if data is not None:
                parsed[lang] = [self.check_question(level, lang, i, q) for i, q in enumerate(data)]
                self.check_file_as_a_whole(level, lang, parsed[lang])
        if not parsed:
            return
        ref = "EN" if "EN" in parsed else next(l for l in LANGS if l in parsed)
        ref_file = content_file(level, ref)
        self.check_ids_of_level(level, ref, parsed[ref])
        for lang in LANGS:
            if lang == ref or lang not in parsed:
                continue
            rel = content_file(level, lang)
            mine, theirs = parsed[lang], parsed[ref]
            if len(mine) != len(theirs):
                self.fail(rel, "root: %d questions, but %s has %d"
                          % (len(mine), os.path.basename(ref_file), len(theirs)))
            for i in range(min(len(mine), len(theirs))):
                where = "%s: question %d" % (rel, i)
                a, b = mine[i], theirs[i]
                s1, p1, s2, p2 = a.slides, a.pattern, b.slides, b.pattern
                if (s1 is not None and s2 is not None and None not in s1 and None not in s2
                        and s1 != s2):
                    self.fail(where, "\"slides\": %s differ from %s %s"
                              % (json.dumps(s1), os.path.basename(ref_file), json.dumps(s2)))
                if (p1 is not None and p2 is not None and None not in p1 and None not in p2
                        and p1 != p2):
                    self.fail(where, "\"answers\": value pattern %s differs from %s %s"
                              % (pattern_text(p1), os.path.basename(ref_file), pattern_text(p2)))
                if a.id is not None and b.id is not None and a.id != b.id:
                    self.fail(where, "\"id\": \"%s\" differs from %s \"%s\""
                              % (a.id, os.path.basename(ref_file), b.id))

    def check_file_as_a_whole(self, level, lang, questions):
        """The checks over all questions of one file: ids used twice, right answers given
        away by their length, and slide pictures that no question shows."""
        rel = content_file(level, lang)
        first = {}
        for i, q in enumerate(questions):
            if q.id is None:
                continue
            if q.id in first:
                self.fail("%s: question %d" % (rel, i), "\"id\": \"%s\" is question %d's too"
                          % (q.id, first[q.id]))
            else:
                first[q.id] = i

        judged = [q for q in questions if q.choices and any(v for _, v in q.choices)
                  and not all(v for _, v in q.choices)]
        longest = shortest = 0
        for q in judged:
            right = [len(t) for t, v in q.choices if v]
            wrong = [len(t) for t, v in q.choices if not v]
            longest += max(right) > max(wrong)
            shortest += min(right) < min(wrong)
        if len(judged) >= LONGEST_RIGHT_MIN_QUESTIONS:
            for what, count, share in (("longest", longest, LONGEST_RIGHT_SHARE),
                                       ("shortest", shortest, SHORTEST_RIGHT_SHARE)):
                allowed = int(share * len(judged))
                if count > allowed:
                    self.fail(rel, "root: a right answer is the %s choice in %d of %d questions "
                              "(at most %d may be)" % (what, count, len(judged), allowed))

        folder = os.path.join(self.content_dir, "Images", "level%d" % level, lang)
        shown = {s for q in questions for s in (q.slides or ()) if s}
        for path in sorted(glob.glob(os.path.join(folder, "*.svg"))):
            slide = os.path.splitext(os.path.basename(path))[0]
            pic = picture_file(level, lang, slide)
            if slide not in shown:
                self.fail(pic, "no question of %s shows this slide" % os.path.basename(rel))
                continue
            for found, what, example in number_faults(lang, caption_text(path)):
                self.fail(pic, "caption: \"%s\" is not how %s writes numbers (%s: \"%s\")"
                          % (found, LANGUAGE_NAMES[lang], what, example))

    def check_ids_of_level(self, level, ref, questions):
        """Ids against the other levels and the sources, once per level (in the language
        the others are compared with)."""
        for i, q in enumerate(questions):
            if q.id is None:
                continue
            where = "%s: question %d" % (content_file(level, ref), i)
            other = self.id_levels.setdefault(q.id, level)
            if other != level:
                self.fail(where, "\"id\": \"%s\" is a question of level %d too" % (q.id, other))
            if q.id not in (self.source_ids or ()):
                self.fail(where, "\"id\": \"%s\" has no source entry (\"### %s\") in the "
                          "sources" % (q.id, q.id))


def entries(n):
    return "1 entry" if n == 1 else "%d entries" % n


def pattern_text(pattern):
    return "".join("?" if v is None else ("T" if v else "F") for v in pattern)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Checks the challenge content files.")
    parser.add_argument("content_dir", nargs="?", default=os.path.join(REPO_ROOT, "content"),
                        help="the content folder (default: the repository's content/)")
    parser.add_argument("--levels", type=int, nargs="+", choices=LEVELS, default=list(LEVELS),
                        help="check only these levels")
    parser.add_argument("--sources", metavar="DIR", default=DEFAULT_SOURCES,
                        help="the folder of the sources files (default: docs/sources/)")
    parser.add_argument("--expect-failures", metavar="FILE",
                        help="succeed only if the failures are exactly the lines of FILE")
    args = parser.parse_args(argv)

    if not os.path.isdir(args.content_dir):
        print("check_content: %s is not a folder" % args.content_dir, file=sys.stderr)
        return 1
    checker = Checker(args.content_dir, args.sources)
    for level in sorted(set(args.levels)):
        checker.check_level(level)

    if args.expect_failures:
        with open(args.expect_failures, encoding="utf-8") as f:
            expected = [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]
        got = checker.failures
        missing = [l for l in expected if l not in got]
        unexpected = [l for l in got if l not in expected]
        for l in missing:
            print("expected but not reported: %s" % l)
        for l in unexpected:
            print("reported but not expected: %s" % l)
        if missing or unexpected:
            print("check_content: failures differ from %s" % args.expect_failures)
            return 1
        print("check_content: all %d expected failures reported, no others" % len(expected))
        return 0

    for w in checker.warnings:
        print("warning: %s" % w, file=sys.stderr)
    for f in checker.failures:
        print(f)
    if checker.failures:
        print("check_content: %d failure(s)" % len(checker.failures))
        return 1
    levels = len(set(args.levels))
    print("check_content: OK: %d files, %d levels, %d questions, %d slide pictures"
          % (checker.files, levels, checker.questions, len(checker.pictures)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
