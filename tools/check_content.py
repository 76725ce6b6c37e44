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
    (compared with English, or with the first readable language).

Each failure is one line: file, question index (from 0) and field. Texts
longer than the button, question and feedback guidelines give warnings, which
do not change the exit code.

Usage:
    python3 tools/check_content.py [CONTENT_DIR] [--levels 1 2 ...]
        exit 0 with a one-line summary, or 1 after listing every failure.
    python3 tools/check_content.py CONTENT_DIR --expect-failures FILE
        exit 0 when the failure lines are exactly those in FILE (one a line,
        any order), else 1 with the difference; for testing the checker.

CONTENT_DIR defaults to the repository's content folder.
"""

import argparse
import json
import os
import re
import sys

LANGS = ("EN", "DE", "HR", "BAQ", "ES")
LEVELS = (1, 2, 3, 4)
SLIDE_NAME = re.compile(r"^[a-z0-9]+(_[a-z0-9]+)*$")

# Guidelines (warnings only): answers are buttons, the question sits above them.
MAX_ANSWER_CHARS = 45
MAX_QUESTION_CHARS = 110
MAX_FEEDBACK_CHARS = 200

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def content_file(level, lang):
    return "Content/WrittenContent/level%d_content_%s.json" % (level, lang)


def picture_file(level, lang, slide):
    return "Images/level%d/%s/%s.svg" % (level, lang, slide)


def nonempty_text(value):
    return isinstance(value, str) and value.strip() != ""


class Checker:
    def __init__(self, content_dir):
        self.content_dir = content_dir
        self.failures = []
        self.warnings = []
        self.questions = 0
        self.files = 0
        self.pictures = set()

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

    def check_question(self, level, lang, index, q):
        """Checks one question; returns (slides or None, value pattern or None)."""
        where = "%s: question %d" % (content_file(level, lang), index)
        if not isinstance(q, dict):
            self.fail(where, "must be an object")
            return None, None
        self.questions += 1
        text = q.get("question")
        if not nonempty_text(text):
            self.fail(where, "\"question\": missing or empty text")
        elif len(text) > MAX_QUESTION_CHARS:
            self.warn(where, "\"question\": %d characters (guideline %d)"
                      % (len(text), MAX_QUESTION_CHARS))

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
                elif len(a["text"]) > MAX_ANSWER_CHARS:
                    self.warn(where, "%s.text: %d characters (guideline %d)"
                              % (at, len(a["text"]), MAX_ANSWER_CHARS))
                if not nonempty_text(a.get("feedback")):
                    self.fail(where, "%s.feedback: missing or empty text" % at)
                elif len(a["feedback"]) > MAX_FEEDBACK_CHARS:
                    self.warn(where, "%s.feedback: %d characters (guideline %d)"
                              % (at, len(a["feedback"]), MAX_FEEDBACK_CHARS))
                value = a.get("value")
                if not isinstance(value, bool):
                    self.fail(where, "%s.value: must be true or false, found %s"
                              % (at, json.dumps(value, ensure_ascii=False) if "value" in a
                                 else "nothing"))
                    pattern.append(None)
                else:
                    pattern.append(value)
            if answers and True not in pattern:
                self.fail(where, "\"answers\": no answer has \"value\" true")
        return slide_names, pattern

    def check_level(self, level):
        parsed = {}
        for lang in LANGS:
            data = self.load(level, lang)
            if data is not None:
                parsed[lang] = [self.check_question(level, lang, i, q) for i, q in enumerate(data)]
        if not parsed:
            return
        ref = "EN" if "EN" in parsed else next(l for l in LANGS if l in parsed)
        ref_file = content_file(level, ref)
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
                (s1, p1), (s2, p2) = mine[i], theirs[i]
                if (s1 is not None and s2 is not None and None not in s1 and None not in s2
                        and s1 != s2):
                    self.fail(where, "\"slides\": %s differ from %s %s"
                              % (json.dumps(s1), os.path.basename(ref_file), json.dumps(s2)))
                if (p1 is not None and p2 is not None and None not in p1 and None not in p2
                        and p1 != p2):
                    self.fail(where, "\"answers\": value pattern %s differs from %s %s"
                              % (pattern_text(p1), os.path.basename(ref_file), pattern_text(p2)))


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
    parser.add_argument("--expect-failures", metavar="FILE",
                        help="succeed only if the failures are exactly the lines of FILE")
    args = parser.parse_args(argv)

    if not os.path.isdir(args.content_dir):
        print("check_content: %s is not a folder" % args.content_dir, file=sys.stderr)
        return 1
    checker = Checker(args.content_dir)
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
