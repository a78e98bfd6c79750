#!/usr/bin/env python3
# check-docs.py SOURCE_DIR: the README and docs/ stay true to the tree they describe. Every
# relative link resolves (a picture under build/ is one a script in scripts/ writes), every
# top-level folder of the repository has its line in the architecture's folder table, every
# "`file`: `Function`" stop of the walks through the code names a function that file still has,
# and the README stays short enough to read. Prints one line per fault; exit 1 on any.
import os
import re
import subprocess
import sys

README_MAX_LINES = 150

root = sys.argv[1]
faults = []


def read(rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        return f.read()


docs = ["README.md"] + sorted("docs/" + n for n in os.listdir(os.path.join(root, "docs")) if n.endswith(".md"))
scripts = "".join(read("scripts/" + n) for n in sorted(os.listdir(os.path.join(root, "scripts"))))

for doc in docs:
    text = read(doc)
    for target in re.findall(r"\]\(([^)#\s]+)(?:#[^)]*)?\)", text):
        if re.match(r"[a-z]+:", target):
            continue
        path = os.path.normpath(os.path.join(os.path.dirname(doc), target))
        if path.startswith("build" + os.sep):
            if path not in scripts and os.path.basename(path) not in scripts:
                faults.append(f"{doc}: {target} is under build/ but no script in scripts/ writes it")
        elif not os.path.exists(os.path.join(root, path)):
            faults.append(f"{doc}: the link {target} leads nowhere")

lines = read("README.md").count("\n")
if lines >= README_MAX_LINES:
    faults.append(f"README.md: {lines} lines, {README_MAX_LINES} or more; move detail into docs/")

# The repository's own files: what git tracks, else what the folder holds (a copy without .git).
try:
    tracked = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout
    folders = {p.split("/", 1)[0] for p in tracked.splitlines() if "/" in p}
except (OSError, subprocess.CalledProcessError):
    walked = []
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if top != root or d not in (".git", "build")]
        walked += [os.path.relpath(os.path.join(top, f), root) for f in files]
    tracked = "\n".join(walked)
    folders = {p.split("/", 1)[0] for p in walked if "/" in p}
architecture = read("docs/ARCHITECTURE.md")
table = architecture[architecture.index("## The folders"):]
named = set(re.findall(r"^\| `([^`/]+)/` \|", table, re.M))
for folder in sorted(folders - named):
    faults.append(f"docs/ARCHITECTURE.md: the folder table has no line for {folder}/")
for folder in sorted(named - folders):
    faults.append(f"docs/ARCHITECTURE.md: the folder table names {folder}/, which the repository lacks")

tracked_files = tracked.splitlines()
for file, function in re.findall(r"`([\w/]+\.(?:cpp|h))`:\s*`([\w:]+)`", architecture):
    candidates = [file] if os.path.exists(os.path.join(root, file)) else \
        [p for p in tracked_files if p.endswith("/" + file)]
    name = function.split("::")[-1]
    if not candidates:
        faults.append(f"docs/ARCHITECTURE.md: {file} (before {function}) is not in the tree")
    elif not any(re.search(r"\b" + re.escape(name) + r"\b", read(c)) for c in candidates):
        faults.append(f"docs/ARCHITECTURE.md: {file} has no {name}")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
