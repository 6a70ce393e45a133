#!/usr/bin/env python3
"""Turns a manual written in Markdown (docs/cli.md) into a roff manual page, so the page and the
Markdown never disagree. Knows the subset those manuals use: headings, paragraphs, fenced code,
tables (first column as the tag), bullet lists, inline code, emphasis and links.

    md2man.py IN.md OUT.1 "SOURCE TEXT"
"""
import re
import sys


def escape(text):
    text = text.replace("\\", "\\e")
    # A line starting with . or ' would be read as a request.
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def inline(text):
    out = []
    # Code spans first: their content is taken literally.
    for i, part in enumerate(re.split(r"(`[^`]*`)", text)):
        if i % 2:
            out.append("\\fB" + escape(part[1:-1]).replace("-", "\\-") + "\\fR")
            continue
        part = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", part)
        part = escape(part)
        part = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", part)
        part = re.sub(r"(?<![\w*])\*([^*]+)\*(?![\w*])", r"\\fI\1\\fR", part)
        out.append(part)
    return "".join(out).replace(" — ", " \\(em ")


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(lines, source):
    out = []
    title = None
    section = None
    i = 0
    paragraph = []

    def flush():
        if paragraph:
            text = " ".join(paragraph)
            if section == "NAME":
                # whatis wants "name \- description"
                text = re.sub(r"^`([^`]+)`\s+—\s+", lambda m: m.group(1) + " \\- ", text)
                out.append(escape(text) if "\\-" not in text else text)
            else:
                out.append(".PP")
                out.append(inline(text))
            paragraph.clear()

    while i < len(lines):
        line = lines[i].rstrip("\n")
        if line.startswith("```"):
            flush()
            out += [".PP", ".RS 4", ".nf"]
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(escape(lines[i].rstrip("\n")).replace("-", "\\-") or "\\&")
                i += 1
            out += [".fi", ".RE"]
        elif m := re.match(r"^(#{1,3})\s+(.*)$", line):
            flush()
            level, text = len(m.group(1)), m.group(2).strip()
            if level == 1:
                t = re.match(r"^(.*)\((\d)\)$", text)
                title = (t.group(1), t.group(2)) if t else (text, "1")
                out.insert(0, '.TH "%s" "%s" "" "%s" "User Commands"' % (title[0].upper(), title[1], source))
            elif level == 2:
                section = text.upper()
                out.append(".SH " + escape(section))
            else:
                out.append('.SS "' + escape(text) + '"')
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(cells(lines[i]))
                i += 1
            i -= 1
            for row in rows[2:]:  # the header and its rule are dropped
                out += [".TP", inline(row[0]), inline(" ".join(row[1:]))]
        elif re.match(r"^\s*- ", line):
            flush()
            item = [line.strip()[2:]]
            while i + 1 < len(lines) and lines[i + 1].startswith("  ") and lines[i + 1].strip():
                i += 1
                item.append(lines[i].strip())
            out += [".IP \\(bu 2", inline(" ".join(item))]
        elif not line.strip():
            flush()
        else:
            paragraph.append(line.strip())
        i += 1
    flush()
    if title is None:
        sys.exit("md2man: no '# name(section)' title line")
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.readlines()
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(convert(lines, sys.argv[3]))


if __name__ == "__main__":
    main()
