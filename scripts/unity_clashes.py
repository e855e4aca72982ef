#!/usr/bin/env python3
"""Lists, per target of a configured build, the internal names that two of its
sources spell alike: names in anonymous namespaces, file-static functions and
variables, macros defined in a source and names a source's using-declarations
bring in. In a unity build (SUITE_UNITY_BUILD)
such sources share one compiler run, where the names clash or, worse, become
one overload set. Keep one source of each pair out of the batches
(suite_unity_skip in the folder's CMakeLists.txt) or rename the name.

usage: scripts/unity_clashes.py [--skips] [build folder, default build/ci] [target regex]

Reads the build's compile_commands.json and needs universal-ctags. For a
target built in batches only the sources its batches include count, so what
it lists clashes now; for a target built one source at a time every source
counts (what would clash in batches).

--skips prints instead, for each target, a set of its sources to keep out of
the batches so that no two sources left in them share an internal name
(sources with the fewest clashes are kept first): the list for
suite_unity_skip, paths relative to the working folder.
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
    """target -> (its sources in batches, its sources compiled alone)."""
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
    return {target: (batched[target], single[target]) for target in set(batched) | set(single)}


def sources_to_skip(files, clashes):
    """Sources to keep out of the batches so that the rest share no name."""
    neighbours = collections.defaultdict(set)
    for found in clashes.values():
        for file in found:
            neighbours[file] |= found - {file}
    kept, skipped = set(), []
    for file in sorted(files, key=lambda f: (len(neighbours[f]), f)):
        if neighbours[file] & kept:
            skipped.append(file)
        else:
            kept.add(file)
    return sorted(skipped)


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
    args = sys.argv[1:]
    skips = "--skips" in args
    args = [a for a in args if a != "--skips"]
    build = args[0] if args else "build/ci"
    wanted = re.compile(args[1] if len(args) > 1 else ".")
    root = os.getcwd()
    for target, (batched, single) in sorted(sources_by_target(build).items()):
        files = batched | single if skips else (batched or single)
        if len(files) < 2 or not wanted.search(target):
            continue
        clashes = internal_names(files)
        if not clashes:
            continue
        if skips:
            print(f"{target}: {' '.join(os.path.relpath(f, root) for f in sources_to_skip(files, clashes))}")
            continue
        print(f"{target}: {len(clashes)} names")
        for (scope, name), found in sorted(clashes.items()):
            where = " ".join(sorted(os.path.relpath(f, root) for f in found))
            print(f"  {scope + '::' if scope else ''}{name}: {where}")


if __name__ == "__main__":
    main()
