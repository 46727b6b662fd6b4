#!/usr/bin/env python3
"""Doxygen input filter for the public headers: their plain // comments are the documentation.

- The comment block opening a header documents the first class the header declares.
- A comment block documents the declaration below it; //@{ ... //@} around a run of
  declarations makes a member group, whose first comment (after //@{) documents each of them;
  a comment right above //@{ is a heading and stays out of the reference.
- A trailing // comment documents the declaration on its line.
- An override or a destructor without a comment of its own is marked as keeping the contract of
  the base class's operation it reimplements; a using-declaration of a base's member as keeping
  the base's overloads visible.
Every line stays on its line, so warnings point at the header's own lines.
"""
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?![/@])\s?(.*)$")
TRAILING = re.compile(r"^(.*?[;{}])\s*//(?!/)\s?(.*)$")
CLASS = re.compile(r"^\s*(class|struct)\s+\w+(?!\s*;)[^;]*$")
OVERRIDE = re.compile(r"\boverride\b|^\s*(virtual\s+)?~\w+\(")
USED = "/** The base class's overloads stay visible beside this class's own. */ "
USING = re.compile(r"^\s*using\s+\w+::\w+\s*;")
REIMPLEMENTED = "/** Keeps the contract of the base class's operation it reimplements. */ "


def text(comment):
    """A comment's words as Doxygen text: its command and markup characters taken literally."""
    return re.sub(r"([\\<>@&])", r"\\\1", comment)


def main(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    n = len(lines)
    prefix = [""] * n
    body = list(lines)
    i = 0
    head = []
    while i < n and COMMENT.match(lines[i]):
        head.append(text(COMMENT.match(lines[i]).group(2)))
        body[i] = ""
        i += 1
    group_open = False
    documented = False  # the declaration being read has a comment of its own
    first = None  # the first line of the declaration being read
    while i < n:
        line = lines[i]
        if re.match(r"^\s*//@[{}]", line):
            group_open = "{" in line
            body[i] = line.replace("//@", "///@", 1)
            i += 1
            continue
        if COMMENT.match(line):
            block = i
            while i < n and COMMENT.match(lines[i]):
                mm = COMMENT.match(lines[i])
                body[i] = mm.group(1) + "/// " + text(mm.group(2))
                i += 1
            if i < n and re.match(r"^\s*//@\{", lines[i]):
                # A heading above a group stays a plain comment: the group's first comment
                # documents its members.
                body[block:i] = lines[block:i]
            documented = True
            continue
        if head and CLASS.match(line):
            prefix[i] += "/** " + " ".join(head).replace("*/", "* /") + " */ "
            head = []
        if first is None and line.strip():
            first = i
        t = TRAILING.match(line)
        if t:
            body[i] = t.group(1) + " ///< " + text(t.group(2))
        elif not group_open and not documented and first is not None:
            if OVERRIDE.search(line):
                prefix[first] += REIMPLEMENTED
            elif USING.match(line):
                prefix[first] += USED
        if line.strip().endswith((";", "{", "}")) or not line.strip():
            documented = False
            first = None
        i += 1
    sys.stdout.write("\n".join(p + b for p, b in zip(prefix, body)))


main(sys.argv[1])
