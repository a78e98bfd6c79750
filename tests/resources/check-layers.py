#!/usr/bin/env python3
"""The include rule of the layers (docs/ARCHITECTURE.md, "The layers"): a file may include
headers of its own layer or of the layers below it, never of a layer above.

Usage: check-layers.py REPOSITORY_ROOT
Prints each include that runs up (file:line, the header, both layers) and exits 1 when there is
one; exits 0 and prints the layers' sizes when there is none.
"""

import os
import re
import sys

# Bottom to top. A path belongs to the first layer whose prefix it starts with, longest prefix
# first; a layer may include itself and every layer before it in this list.
LAYERS = [
    ("platform", ["platform/"]),
    ("basic tools", ["basictools/", "ziptool/"]),
    # The shell's contract with the engine library: plain declarations both sides compile.
    ("the processor interface", ["processorinterface/ProcessorInterface.h"]),
    ("the engine", ["engine/"]),
    ("the GUI ground", ["vezivarozedora/src/Accessibility/", "vezivarozedora/src/SpellCheck/", "vezivarozedora/src/Drawing/",
                        "vezivarozedora/src/VColour", "vezivarozedora/src/VFont",
                        "vezivarozedora/src/VLookAndFeel", "vezivarozedora/src/VelmoraImageManager",
                        "vezivarozedora/src/X11WindowAtoms", "vezivarozedora/src/GuiLayer",
                        "vezivarozedora/src/MessageThread", "vezivarozedora/src/Utf8ToJuce",
                        "vezivarozedora/src/FindAttribute", "vezivarozedora/src/FindInWindow"]),
    ("the data models", ["vezivarozedora/src/Preset/", "vezivarozedora/src/MidiModel/"]),
    ("the services", ["vezivarozedora/src/Services/"]),
    ("the GUI core", ["vezivarozedora/src/DeclarativeUI/", "vezivarozedora/src/graphics/"]),
    ("the widgets", ["vezivarozedora/src/widgets/"]),
    ("the dialogs", ["vezivarozedora/src/dialogs/"]),
    ("the pages", ["vezivarozedora/src/Midi/", "vezivarozedora/src/PresetBrowser/",
                   "vezivarozedora/src/Project/", "vezivarozedora/src/SoundStore/",
                   "vezivarozedora/src/sounddesign/", "vezivarozedora/src/SampleBrowser/",
                   "vezivarozedora/src/Tutorials/", "vezivarozedora/src/actions/"]),
    ("the catalogue", ["vezivarozedora/src/Catalogue/"]),
    ("the shell", ["wrapperlib/"]),
    ("the AAX wrapper", ["aaxmantle/"]),
    ("the module and its users", ["solvanev/", "tools/", "fuzz/", "bench/"]),
]

SOURCE = (".cpp", ".h", ".hpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    best = None
    for rank, (_, prefixes) in enumerate(LAYERS):
        for prefix in prefixes:
            if path.startswith(prefix) and (best is None or len(prefix) > best[1]):
                best = (rank, len(prefix))
    return None if best is None else best[0]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.abspath(sys.argv[1])
    tops = sorted({prefix.split("/")[0] for _, prefixes in LAYERS for prefix in prefixes})
    files = []
    for top in tops:
        for folder, dirs, names in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in names:
                if name.endswith(SOURCE):
                    files.append(os.path.relpath(os.path.join(folder, name), root))
    known = set(files)
    wrong = []
    counts = [0] * len(LAYERS)
    for path in sorted(files):
        own = layer_of(path)
        if own is None:
            # A new folder of the GUI library names its layer here first.
            if path.startswith("vezivarozedora/"):
                wrong.append(f"{path}: in no layer: add its folder to LAYERS")
            continue
        counts[own] += 1
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                # The tree's includes are written from its root; a bare name is a file beside.
                if header not in known:
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), header))
                    if beside not in known:
                        continue
                    header = beside
                theirs = layer_of(header)
                if theirs is not None and theirs > own:
                    wrong.append(f"{path}:{number}: includes {header}: {LAYERS[own][0]} may not include "
                                 f"{LAYERS[theirs][0]}")
    if wrong:
        print("\n".join(wrong))
        print(f"{len(wrong)} include(s) run up the layers or file(s) stand in none (docs/ARCHITECTURE.md, \"The layers\")")
        return 1
    print("; ".join(f"{name} {count}" for (name, _), count in zip(LAYERS, counts)) + " files: no include runs up")
    return 0


if __name__ == "__main__":
    sys.exit(main())
