#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

"""Fails unless every text of the template has a finished translation in each language's file.

Usage: complete.py TEMPLATE.ts LANGUAGE.ts...

A text is finished when its language's file holds it, in the same context, with a translation
that is not empty and not marked unfinished, vanished or obsolete, and that keeps every
placeholder (%1, %2, ...) of the text.
"""

import re
import sys
import xml.etree.ElementTree as ET


def messages(path):
    """(context, source) -> the translation element, for each message of the file."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            found[(name, message.findtext("source"))] = message.find("translation")
    return found


def problems(template, translated):
    for key in template:
        context, source = key
        translation = translated.get(key)
        if translation is None:
            yield f"{context}: \"{source}\" is missing"
        elif translation.get("type") in ("unfinished", "vanished", "obsolete"):
            yield f"{context}: \"{source}\" is {translation.get('type')}"
        elif not (translation.text or "").strip():
            yield f"{context}: \"{source}\" has no translation"
        elif (sorted(re.findall(r"%\d", source))
              != sorted(re.findall(r"%\d", translation.text))):
            yield f"{context}: \"{source}\" is translated without its placeholders"


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    template = messages(sys.argv[1])
    if not template:
        print(f"{sys.argv[1]} holds no texts", file=sys.stderr)
        return 1
    failed = False
    for path in sys.argv[2:]:
        for problem in problems(template, messages(path)):
            print(f"{path}: {problem}", file=sys.stderr)
            failed = True
    if failed:
        print("bring the files in step with: cmake --build build --target translations_update, "
              "then translate what is unfinished", file=sys.stderr)
        return 1
    print(f"{len(template)} texts, each translated in {len(sys.argv) - 2} languages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
