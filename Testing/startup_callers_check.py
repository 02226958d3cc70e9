#!/usr/bin/env python3
"""Worlds of tests, scenarios and benchmarks start through the role start-up.

The session registrars (the game's schema, blocks, archetypes and
definitions) are called by the role start-up alone; outside it only the unit
tests of the registrar itself call one. Test code builds no attribute schema
of its own either: worlds read the game's shipped schema, and only the
schema's own tests make one.

Scans every source under a Tests/ or GpuTests/ folder and under Testing/ and
Benchmarks/, and names each file and line that breaks the rule. Also fails
when the role start-up calls a registrar this table does not know, so a new
one cannot slip past the check.

Usage: startup_callers_check.py SOURCE_ROOT
"""

import os
import re
import sys

ROLE_STARTUP = "Client/App/RoleStartup.cpp"

# Registrar: the test files allowed to call it (its own unit tests; for the
# engine's archetypes also the engine-only worlds, which hold none of the
# game's types and so cannot run the game's session).
REGISTRARS = {
    "registerGameplayTypes": ["Common/Tests/GameModuleTests.cpp"],
    "registerDefinitions": ["Common/Tests/GameModuleTests.cpp"],
    # Called by registerGameplayTypes: the schema the session installs.
    "registerDefaultAttributeSchema": ["Common/Tests/DefaultAttributeSchemaTests.cpp"],
    "registerSharedBlocks": ["Common/Tests/BlockRegistrationTests.cpp"],
    "registerAuthorityBlocks": ["Common/Tests/BlockRegistrationTests.cpp"],
    "ClientBlocks::registerAll": ["Client/App/Tests/ClientBlocksTests.cpp"],
    "registerArchetypes": ["Common/Tests/ArchetypesTests.cpp"],
    "registerArchetypeExtensions": ["Common/Tests/ArchetypesTests.cpp"],
    "registerClientArchetypeDecorators": ["Client/App/Tests/ClientArchetypeDecoratorsTests.cpp"],
    "registerBuiltinArchetypes": [
        "Libraries/KivGameplay/Common/Tests/ArchetypeTests.cpp",
        "Testing/Scenarios/ActorScene.cpp",
        "Testing/Fuzz/FuzzActorPackets.cpp",
    ],
    "ClientWorld::registerArchetypeDecorators": ["Libraries/KivGameplay/Client/Tests/ClientWorldTests.cpp"],
}

# A schema made by test code; allowed in the schema's own tests only (the
# engine's attribute tests, which have no game schema, and the game's
# schema tests).
SCHEMA_BUILDERS = [r"\binstallTestAttributeSchema\s*\(", r"\bAttributeSchema::create\s*\("]
SCHEMA_TESTS = ["Libraries/KivGameplay/Common/Tests/", "Common/Tests/DefaultAttributeSchemaTests.cpp"]
# The fixture schema of the game's tests is no engine schema test.
SCHEMA_TEST_EXCEPTIONS = [r"\binstallTestAttributeSchema\s*\("]

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".inl")


def strip_comments(text):
    """The text with comments and string literals blanked, lines kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append('""')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_pattern(name):
    # A qualified registrar also matches behind further qualification
    # (Kiv::Solvane::ClientBlocks::registerAll).
    parts = name.split("::")
    return re.compile(r"(?<![\w])" + r"\s*::\s*".join(map(re.escape, parts)) + r"\s*\(")


def startup_registrars(root):
    """The registrars the session set-up of the role start-up calls."""
    with open(os.path.join(root, ROLE_STARTUP), encoding="utf-8") as f:
        text = strip_comments(f.read())
    start = text.find("void startSession(")
    if start < 0:
        return None
    end = text.find("\nvoid ", start + 1)
    body = text[start:end if end > 0 else len(text)]
    return sorted(set(re.findall(r"\b((?:[A-Z]\w*::)*register\w*)\s*\(\s*\)", body)))


def test_sources(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top.startswith("build") or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            rel = os.path.relpath(folder, root).replace(os.sep, "/")
            parts = rel.split("/")
            if not ("Tests" in parts or "GpuTests" in parts or parts[0] in ("Testing", "Benchmarks")):
                continue
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield rel + "/" + name


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        return 2
    root = sys.argv[1]
    problems = []

    called = startup_registrars(root)
    if called is None:
        problems.append(f"{ROLE_STARTUP}: no startSession found")
        called = []
    known = {name.split("::")[-1]: name for name in REGISTRARS}
    for name in called:
        # G::ClientWorld::registerArchetypeDecorators is listed as
        # ClientWorld::registerArchetypeDecorators.
        short = name.split("::")[-1]
        if short not in known:
            problems.append(f"{ROLE_STARTUP}: the session calls {name}, which this check does not list")
    if not called:
        problems.append(f"{ROLE_STARTUP}: the session calls no registrar")

    checked = list(REGISTRARS)
    patterns = [(name, call_pattern(name)) for name in checked]
    schema_patterns = [re.compile(p) for p in SCHEMA_BUILDERS]
    fixture_schema = [re.compile(p) for p in SCHEMA_TEST_EXCEPTIONS]
    for path in test_sources(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = strip_comments(f.read()).split("\n")
        for number, line in enumerate(lines, 1):
            for name, pattern in patterns:
                if pattern.search(line) and path not in REGISTRARS[name]:
                    problems.append(f"{path}:{number}: calls {name}; start the world through the role start-up")
            if not any(p.search(line) for p in schema_patterns):
                continue
            schema_test = any(path == allowed or (allowed.endswith("/") and path.startswith(allowed))
                              for allowed in SCHEMA_TESTS)
            if not schema_test or any(p.search(line) for p in fixture_schema):
                problems.append(f"{path}:{number}: builds an attribute schema; worlds use the game's shipped schema")

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} call(s) around the role start-up")
        return 1
    print(f"no test, scenario or benchmark calls the {len(checked)} session registrars or builds a schema")
    return 0


if __name__ == "__main__":
    sys.exit(main())
