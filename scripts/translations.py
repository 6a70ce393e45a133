#!/usr/bin/env python3
"""Compares the texts the code looks up (a msg/str key with its English text) with a language file.

    scripts/translations.py [LANGUAGE_FILE]           # lists the missing keys, ready to translate
    scripts/translations.py --check [LANGUAGE_FILE]   # also fails (exit 1) on any problem

LANGUAGE_FILE defaults to data/Files/Languages/de.lng. Printed problems:
  - keys the code uses that the file lacks, as "Section.key=English" lines under a comment naming
    where the code uses them: translate the text and add the line to the file;
  - entries whose placeholders (%s, %d, %0.1f, %%, %1...) differ from the English text's;
  - keys used with different English texts in different places (one translation cannot fit both);
  - entries the code no longer uses (listed, but they fail nothing).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEY = r'"((?:str|msg)[A-Z]\w*)"'
# One or more adjacent C++ string literals, maybe inside QStringLiteral( / QString::fromUtf8( / N(.
LITERALS = r'(?:(?:QStringLiteral|QString::fromUtf8|QString::fromLatin1|N)\(\s*)?((?:"(?:[^"\\]|\\.)*"\s*)+)'
USE = re.compile(KEY + r'\)?\s*,\s*' + LITERALS)
# Keys the code puts together: the main window's actions ("str" + name without "ac", and the
# hint with "Hint") and the player's default captions ("strDefaultCaption" + element name).
ACTION = re.compile(r'\ba\("ac(\w+)",\s*"((?:[^"\\]|\\.)*)"([^;]*)\);')
CAPTION = re.compile(r'\{"(\w+)",\s*&TvpCaptions::\w+,\s*"((?:[^"\\]|\\.)*)"\}')
# Prefixes the code completes itself (see ACTION and CAPTION).
LOOSE_KEYS = {"strDefaultCaption"}
PLACEHOLDER = re.compile(r'%(?:%|[-+#0]*\d*(?:\.\d+)?[sdifuxXc]|\d)')


def unescape(literals):
    text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', literals))
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)), text)


def section(key):
    return "Messages" if key.startswith("msg") else "Strings"


def uses_in_code(lost):
    """(section, key) -> list of (english, "file:line"); keys written without their English text
    beside them go to lost, since no check can see what they show."""
    uses = {}
    for folder, _, files in os.walk(os.path.join(ROOT, "src")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                code = f.read()
            where = lambda pos: "%s:%d" % (os.path.relpath(path, ROOT), code.count("\n", 0, pos) + 1)
            found = []
            for m in USE.finditer(code):
                if not re.fullmatch(KEY, m.group(2).strip()):
                    found.append((m.group(1), unescape(m.group(2)), m.start()))
            paired = {m.start() for m in USE.finditer(code) if not re.fullmatch(KEY, m.group(2).strip())}
            for m in re.finditer(KEY, code):
                if m.start() not in paired and m.group(1) not in LOOSE_KEYS:
                    lost.append("%s: %s" % (where(m.start()), m.group(1)))
            if name == "MainWindow.cpp":
                for m in ACTION.finditer(code):
                    found.append(("str" + m.group(1), unescape('"%s"' % m.group(2)), m.start()))
                    hint = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(3))  # the only literal after the caption
                    if hint:
                        found.append(("str" + m.group(1) + "Hint", unescape('"%s"' % hint[-1]), m.start()))
            if name == "Player.cpp":
                for m in CAPTION.finditer(code):
                    found.append(("strDefaultCaption" + m.group(1), unescape('"%s"' % m.group(2)), m.start()))
            for key, english, pos in found:
                uses.setdefault((section(key), key), []).append((english, where(pos)))
    return uses


def read_language(path):
    """(section, key) lower-cased -> (value, line number), the first line winning as the loader does."""
    entries = {}
    with open(path, encoding="utf-8-sig") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith((";", "#")) or "=" not in line:
                continue
            name, value = line.split("=", 1)
            if "." not in name:
                continue
            sec, key = name.strip().split(".", 1)
            entries.setdefault((sec.lower(), key.lower()), (value, number))
    return entries


def encode(text):
    """The text as a language file writes it: line breaks, tabs and backslashes escaped."""
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    path = args[0] if args else os.path.join(ROOT, "data", "Files", "Languages", "de.lng")
    lost = []
    uses = uses_in_code(lost)
    entries = read_language(path)
    problems = 0
    for place in lost:
        print("; %s has no English text beside its key: write them together, as S(\"key\", \"text\")" % place)
        problems += 1

    missing = [(k, v) for k, v in sorted(uses.items()) if (k[0].lower(), k[1].lower()) not in entries]
    if missing:
        print("; %d texts the code uses have no entry in %s:" % (len(missing), os.path.relpath(path, ROOT)))
        for (sec, key), places in missing:
            print("; %s" % ", ".join(sorted({w for _, w in places})))
            print("%s.%s=%s" % (sec, key, encode(places[0][0])))
        problems += len(missing)

    for (sec, key), places in sorted(uses.items()):
        texts = sorted({e for e, _ in places})
        if len(texts) > 1:
            print("; %s.%s has different English texts: %s" %
                  (sec, key, "; ".join("%r at %s" % (e, w) for e, w in places)))
            problems += 1
        entry = entries.get((sec.lower(), key.lower()))
        if entry:
            # Translations hold line breaks as the two characters \r\n (the loader reads lines).
            english = PLACEHOLDER.findall(texts[0])
            translated = PLACEHOLDER.findall(entry[0])
            if english != translated:
                print("; line %d: %s.%s has the placeholders %s, the English text %s" %
                      (entry[1], sec, key, translated or "none", english or "none"))
                problems += 1

    used = {(s.lower(), k.lower()) for s, k in uses}
    unused = sorted((n, k) for k, (_, n) in entries.items() if k not in used and k[0] != "language")
    for number, (sec, key) in unused:
        print("; line %d: %s.%s is not used by the code (kept, harmless)" % (number, sec, key))

    if not problems:
        print("; %s covers all %d texts of the code" % (os.path.relpath(path, ROOT), len(uses)))
    return 1 if check and problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
