#!/usr/bin/env python3
"""Lists, per target of a configured build, the internal names that two of its
sources spell alike: names in anonymous namespaces, file-static functions and
variables, macros defined in a source and names a source's using-declarations
bring in. In a unity build (SUITE_UNITY_BUILD)
such sources share one compiler run, where the names clash or, worse, become
one overload set. Keep one source of each pair out of the batches
(suite_unity_skip in the folder's CMakeLists.txt) or rename the name.

usage: scripts/unity_clashes.py [build folder, default build/ci] [target regex]

Reads the build's compile_commands.json and needs universal-ctags. In a build
configured without unity batches every source of a target counts; in a unity
build only the sources its batches include, so what it lists clashes now.
"""
import collections
import json
import os
import re
import shlex
import subprocess
import sys

# GoogleTest's macros look like functions to ctags; every test file has them.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "INSTANTIATE_TEST_SUITE_P"}
UNITY_INCLUDE = re.compile(r'^#include "(.+)"$')
# A using-declaration brings a name into the file's scope as a definition would.
# The same using-declaration in two sources is no clash.
USING_DECLARATION = re.compile(r"^using\s+(?!namespace\b)((?:[\w]+::)+(\w+))\s*;", re.MULTILINE)


def sources_of(entry_file):
    """The sources a compile command covers (a unity batch's includes, or the
    file) and whether they come from a batch."""
    if re.search(r"/Unity/unity_\d+_cxx\.cxx$", entry_file):
        with open(entry_file) as batch:
            return [m.group(1) for m in map(UNITY_INCLUDE.match, batch.read().splitlines()) if m], True
    return [entry_file], False


def sources_by_target(build):
    """target -> its sources that share (or would share) compiler runs."""
    batched = collections.defaultdict(set)
    single = collections.defaultdict(set)
    with open(os.path.join(build, "compile_commands.json")) as commands:
        for entry in json.load(commands):
            words = shlex.split(entry["command"])
            output = words[words.index("-o") + 1]
            match = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
            if not match or "cmake_pch" in entry["file"]:
                continue
            file = entry["file"] if os.path.isabs(entry["file"]) else os.path.join(entry["directory"], entry["file"])
            files, in_batch = sources_of(file)
            (batched if in_batch else single)[match.group(1)].update(files)
    if batched:  # a unity build: what shares a compiler run is what its batches include
        return batched
    return single


def internal_names(files):
    """(scope, name) -> the files that define it with internal linkage, where
    it has more than one origin (a definition, or the entity a
    using-declaration names)."""
    tags = subprocess.run(
        ["ctags", "-x", "--_xformat=%N\t%K\t%s\t%F\t%{file}\t%{C++.properties}", "--c++-kinds=+p-l",
         "--fields=+sKP", "--fields-C++=+{properties}", "--extras=-q"] + sorted(files),
        capture_output=True, text=True, check=True).stdout.splitlines()
    rows = [line.split("\t") for line in tags]
    namespaces = {(r[2] + "::" + r[0]).strip(":") for r in rows if len(r) > 2 and r[1] == "namespace"}
    defined = collections.defaultdict(set)
    origins = collections.defaultdict(set)
    for row in rows:
        if len(row) < 5:
            continue
        name, kind, scope, file, file_scope = row[:5]
        properties = row[5] if len(row) > 5 else ""
        if kind in ("namespace", "prototype", "member", "enumerator", "parameter") or name in TEST_MACROS:
            continue
        # Members of a class are the class's business; its own name is checked.
        if scope and not scope.split("::")[-1].startswith("__anon") and scope not in namespaces:
            continue
        internal = kind == "macro" or "__anon" in scope or file_scope == "file" or "static" in properties
        if internal:
            key = (re.sub(r"__anon[0-9a-f]+", "", scope).strip(":"), name)
            defined[key].add(file)
            origins[key].add(file)
    for file in files:
        if not os.path.exists(file):
            continue  # generated, not made yet
        with open(file, errors="replace") as source:
            for entity, name in USING_DECLARATION.findall(source.read()):
                defined[("", name)].add(file)
                origins[("", name)].add("using " + entity)
    return {key: found for key, found in defined.items() if len(origins[key]) > 1}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/ci"
    wanted = re.compile(sys.argv[2] if len(sys.argv) > 2 else ".")
    root = os.getcwd()
    for target, files in sorted(sources_by_target(build).items()):
        if len(files) < 2 or not wanted.search(target):
            continue
        clashes = internal_names(files)
        if not clashes:
            continue
        print(f"{target}: {len(clashes)} names")
        for (scope, name), found in sorted(clashes.items()):
            where = " ".join(sorted(os.path.relpath(f, root) for f in found))
            print(f"  {scope + '::' if scope else ''}{name}: {where}")


if __name__ == "__main__":
    main()
