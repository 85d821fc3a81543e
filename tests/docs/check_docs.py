#!/usr/bin/env python3
"""Checks the manual against the tree it describes.

- A code block under a line `<!-- file: PATH -->` appears verbatim in PATH.
- Every relative link and image of the Markdown files resolves, and a
  link to `file.md#anchor` names a heading of that file.
- Every message listed in the first column of the tables of the messages
  and warnings sections exists as a format string in the sources (string
  literals joined as the compiler joins them).
- An example's README gives the node count of its recorded run.
- Tables keep their column count, code fences close, headings have a blank
  after their hashes.

Usage: check_docs.py REPO_ROOT. Prints every fault and exits 1 if any.
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
faults = []


def fault(where, text):
    faults.append(f"{where}: {text}")


def markdown_files():
    found = [os.path.join(root, "README.md")]
    for folder in ("docs", "examples"):
        for base, _, files in os.walk(os.path.join(root, folder)):
            found += [os.path.join(base, f) for f in files if f.endswith(".md")]
    return sorted(found)


def slug(heading):
    text = re.sub(r"[`*]", "", heading.strip()).lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def headings(path):
    anchors, fenced = set(), False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                fenced = not fenced
            m = None if fenced else re.match(r"#{1,6} (.*)", line)
            if m:
                anchors.add(slug(m.group(1)))
    return anchors


def code_spans_outside(text):
    return re.sub(r"`[^`]*`", "``", text)


def table_cells(line):
    inner = code_spans_outside(line.strip())
    return inner.strip("|").split("|")


def check_file(path):
    rel = os.path.relpath(path, root)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    fenced, block, block_file, table_columns = False, [], None, None
    pending_file = None
    for number, line in enumerate(lines, 1):
        where = f"{rel}:{number}"
        if line.startswith("```"):
            if not fenced:
                fenced, block, block_file = True, [], pending_file
                pending_file = None
            else:
                fenced = False
                if block_file:
                    check_snippet(where, block_file, "\n".join(block) + "\n")
            continue
        if fenced:
            block.append(line)
            continue
        m = re.match(r"<!-- file: (\S+) -->\s*$", line)
        if m:
            pending_file = m.group(1)
            continue
        if line.strip() and pending_file:
            fault(where, f"the snippet of {pending_file} is not a code block right below its name")
            pending_file = None
        if re.match(r"#{1,6}[^# ]", line):
            fault(where, "a heading needs a blank after its hashes")
        if line.startswith("|"):
            columns = len(table_cells(line))
            if table_columns is None:
                table_columns = columns
            elif columns != table_columns:
                fault(where, f"table row of {columns} columns, the table has {table_columns}")
        else:
            table_columns = None
        for target in re.findall(r"\]\(([^)\s]+)\)", code_spans_outside(line)):
            check_link(where, path, target)
    if fenced:
        fault(rel, "a code block is not closed")


def check_snippet(where, name, text):
    path = os.path.join(root, name)
    if not os.path.isfile(path):
        fault(where, f"snippet names {name}, which does not exist")
        return
    with open(path, encoding="utf-8", errors="replace") as f:
        if text not in f.read():
            fault(where, f"snippet is not found verbatim in {name}")


def check_link(where, path, target):
    if re.match(r"[a-z]+:", target):
        return  # a web or mail address
    name, _, anchor = target.partition("#")
    full = os.path.normpath(os.path.join(os.path.dirname(path), name)) if name else path
    if not os.path.exists(full):
        fault(where, f"link to {target}: no such file")
        return
    if anchor and full.endswith(".md") and anchor not in headings(full):
        fault(where, f"link to {target}: no heading with that anchor")


def source_strings():
    """The string literals of the sources, adjacent ones joined."""
    texts = []
    for folder in ("shared", "preprocessor", "smoother", "discretizer", "viewer", "exporter",
                   "metric"):
        for base, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                if f.endswith((".cpp", ".h")):
                    with open(os.path.join(base, f), encoding="utf-8") as src:
                        code = src.read()
                    code = re.sub(r"//[^\n]*", "", code)
                    for run in re.finditer(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', code):
                        parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', run.group(0))
                        texts.append("".join(parts).replace('\\"', '"'))
    return texts


def check_messages():
    strings = source_strings()
    for name in ("docs/errors.md", "docs/data-file.md"):
        section = None
        with open(os.path.join(root, name), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = re.match(r"#{2,3} (.*)", line)
                if m:
                    section = m.group(1).lower()
                    continue
                if not section or not re.search(r"message|warning|files|geometry|settings",
                                                section):
                    continue
                cell = re.match(r"\| `([^`]+)` \|", line)
                if cell and not any(cell.group(1) in s for s in strings):
                    fault(f"{name}:{number}", f"message not in the sources: {cell.group(1)}")


def check_example_counts():
    """The node count an example's README gives is the one its recorded run has."""
    for name in sorted(os.listdir(os.path.join(root, "examples"))):
        readme = os.path.join(root, "examples", name, "README.md")
        mc = os.path.join(root, "tests/data/runs/pipeline", f"example_{name}", "expected/x.0.0.mc")
        if not os.path.isfile(readme):
            fault(f"examples/{name}", "no README")
            continue
        with open(readme, encoding="utf-8") as f:
            said = re.search(r"The run gives (\d+) nodes", f.read())
        if not said:
            fault(f"examples/{name}/README.md", "does not say how many nodes the run gives")
        elif not os.path.isfile(mc):
            fault(f"examples/{name}", "no recorded run under tests/data/runs/pipeline")
        else:
            with open(mc, encoding="utf-8") as f:
                nodes = f.read().split("\n")[1].split()[0]
            if nodes != said.group(1):
                fault(f"examples/{name}/README.md", f"says {said.group(1)} nodes, the run gives {nodes}")


for path in markdown_files():
    check_file(path)
check_messages()
check_example_counts()
for f in faults:
    print(f)
print(f"check_docs: {len(faults)} faults" if faults else "check_docs: the manual matches the tree")
sys.exit(1 if faults else 0)
