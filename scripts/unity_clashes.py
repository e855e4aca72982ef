#!/usr/bin/env python3
"""Lists, per target of a configured build, the internal names that two of its
sources spell alike: names in anonymous namespaces, file-static functions and
variables, macros defined in a source and names a source's using-declarations
bring in. In a unity build (SUITE_UNITY_BUILD)
such sources share one compiler run, where the names clash or, worse, become
one overload set. Keep one source of each pair out of the batches
(suite_unity_skip in the folder's CMakeLists.txt) or rename the name.

usage: scripts/unity_clashes.py [--skips | --layers] [build folder, default build/ci] [target regex]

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
# A using-directive at namespace scope brings every name of the namespace
# into the file's scope, and into the sources after it in a batch.
USING_DIRECTIVE = re.compile(r"^using\s+namespace\s+([\w:]+)\s*;", re.MULTILINE)


def sources_of(entry_file):
    """The sources a compile command covers (a unity batch's includes, or the
    file) and whether they come from a batch."""
    if re.search(r"/Unity/unity_(?:\w+_)?\d+_cxx\.cxx$", entry_file):
        with open(entry_file) as batch:
            return [m.group(1) for m in map(UNITY_INCLUDE.match, batch.read().splitlines()) if m], True
    return [entry_file], False


def sources_by_target(build):
    """target -> (its sources in batches, its sources compiled alone)."""
    batched = collections.defaultdict(set)
    single = collections.defaultdict(set)
    include_dirs = collections.defaultdict(set)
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
            include_dirs[match.group(1)].update(
                w[2:] for w in words if w.startswith("-I") and w[2:].startswith(os.getcwd().rsplit("/modules/", 1)[0]))
    return {target: (batched[target], single[target], include_dirs[target]) for target in set(batched) | set(single)}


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


def layers_apart(files, clashes):
    """The sources to keep out of the first batches, as layers: no two sources
    of one layer share an internal name."""
    layers = []
    rest = sources_to_skip(files, clashes)
    while rest:
        inside = {key: found & set(rest) for key, found in clashes.items() if len(found & set(rest)) > 1}
        apart = sources_to_skip(rest, inside)
        layers.append(sorted(set(rest) - set(apart)))
        rest = apart
    return layers


def namespace_names(header_dirs):
    """namespace ("" for the global one) -> the names the headers in
    `header_dirs` declare in it."""
    headers = [os.path.join(d, f) for top in header_dirs for d, _, fs in os.walk(top) for f in fs if f.endswith(".h")]
    if not headers:
        return {}
    tags = subprocess.run(["ctags", "-x", "--_xformat=%N\t%K\t%s", "--c++-kinds=+p-l", "--extras=-q"] + sorted(headers),
                          capture_output=True, text=True, check=True).stdout.splitlines()
    names = collections.defaultdict(set)
    for row in (line.split("\t") for line in tags):
        if len(row) == 3 and row[1] not in ("member", "enumerator", "parameter", "namespace"):
            names[row[2]].add(row[0])
    return names


def internal_names(files, header_dirs=()):
    """(scope, name) -> the files that define it with internal linkage, where
    it has more than one origin (a definition, the entity a using-declaration
    names, or a name a using-directive brings in from the headers in
    `header_dirs`)."""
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
    # The names each namespace's headers declare: the target's include folders
    # and the sources' own.
    in_namespace = namespace_names(set(header_dirs) | {os.path.dirname(f) for f in files})
    for file in files:
        if not os.path.exists(file):
            continue  # generated, not made yet
        with open(file, errors="replace") as source:
            text = source.read()
            for entity, name in USING_DECLARATION.findall(text):
                defined[("", name)].add(file)
                origins[("", name)].add("using " + entity)
            for namespace in USING_DIRECTIVE.findall(text):
                for name in in_namespace.get(namespace, ()):
                    defined[("", name)].add(file)
                    origins[("", name)].add("using namespace " + namespace)
    # An internal name that a header also declares in the same namespace
    # hides the header's (or is taken for it) in the sources after it in a
    # batch: it clashes with every source that names it.
    words = {}
    for key in [k for k in defined if k[1] in in_namespace.get(k[0], ())]:
        for file in files:
            if file not in words:
                with open(file, errors="replace") as source:
                    words[file] = set(re.findall(r"\w+", source.read())) if os.path.exists(file) else set()
            if key[1] in words[file] and file not in defined[key]:
                defined[key].add(file)
                origins[key].add("header " + key[0] + "::" + key[1])
    return {key: found for key, found in defined.items() if len(origins[key]) > 1}


def main():
    args = sys.argv[1:]
    skips = "--skips" in args
    layers = "--layers" in args
    args = [a for a in args if a not in ("--skips", "--layers")]
    build = args[0] if args else "build/ci"
    wanted = re.compile(args[1] if len(args) > 1 else ".")
    root = os.getcwd()
    for target, (batched, single, header_dirs) in sorted(sources_by_target(build).items()):
        files = batched | single if skips or layers else (batched or single)
        if len(files) < 2 or not wanted.search(target):
            continue
        clashes = internal_names(files, header_dirs)
        if not clashes:
            continue
        if layers:
            print(f"suite_unity_layers({target}")
            for layer in layers_apart(files, clashes):
                print("  LAYER " + " ".join(os.path.relpath(f, root) for f in layer))
            print(")")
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
