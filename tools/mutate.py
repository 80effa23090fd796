#!/usr/bin/env python3
"""`make mutate`: checks that the unit tests notice when a rule of the program is broken.

Each mutation in tools/mutations.txt replaces one exact piece of a source file with a broken form.
The tool copies the tree to build/mutate/src, builds the unit tests there once (without sanitizers,
for speed), and then for each mutation applies it, rebuilds, runs the unit tests and puts the file
back. A mutation that leaves every test passing has survived: either a test is missing, or the change
does not alter behaviour and must leave the list. Exits non-zero when a mutation survives or no longer
applies. The result table goes into docs/reliability.md between its mutation figures markers.

  tools/mutate.py [NAME_SUBSTRING]     only the mutations whose name contains it
  QV_MUTATE_DOC   where the table goes (default docs/reliability.md; "-" for nowhere)
  NPROC           how many jobs the builds run at once (default: every core), as for `make test`

The list's format, one block per mutation, blocks separated by blank lines:
  name: what rule the mutation breaks
  file: path from the repository's top
  from: the exact text to replace, which must occur once in the file
  to:   the text put in its place
A from: or to: line that follows another of its kind continues the text on a new line.
"""
import os
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build", "mutate")
SRC = os.path.join(WORK, "src")
BUILD = os.path.join(WORK, "build")
LIST = os.path.join(ROOT, "tools", "mutations.txt")


def read_list(path):
    mutations, block = [], {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if line.startswith("#"):
            continue
        if not line.strip():
            if block:
                mutations.append(block)
                block = {}
            continue
        key, sep, value = line.partition(":")
        if not sep or key not in ("name", "file", "from", "to"):
            sys.exit(f"mutate: {path}:{number}: expected name:, file:, from: or to:")
        value = value[1:] if value.startswith(" ") else value
        # from: and to: may repeat: each further line continues the text after a line break.
        block[key] = block[key] + "\n" + value if key in ("from", "to") and key in block else value
        block.setdefault("line", number)
    if block:
        mutations.append(block)
    for m in mutations:
        missing = [k for k in ("name", "file", "from", "to") if k not in m]
        if missing:
            sys.exit(f"mutate: {path}:{m['line']}: the mutation lacks {', '.join(missing)}")
    return mutations


def run(command, cwd, log):
    with open(log, "ab") as out:
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def copy_tree():
    # A file whose bytes changed is copied with a new time, so that the build made from the last copy
    # rebuilds what depends on it (a copy keeping the source's older time would leave stale objects);
    # unchanged files keep theirs, and files no longer in the tree go.
    files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True, check=True).stdout
    wanted = set()
    for name in files.decode().split("\0"):
        if not name or not os.path.isfile(os.path.join(ROOT, name)):
            continue
        wanted.add(os.path.normpath(name))
        source, target = os.path.join(ROOT, name), os.path.join(SRC, name)
        if os.path.isfile(target) and open(source, "rb").read() == open(target, "rb").read():
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        shutil.copymode(source, target)
    for folder, _, names in os.walk(SRC):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.normpath(os.path.relpath(path, SRC)) not in wanted:
                os.remove(path)


def build(log):
    jobs = os.environ.get("NPROC") or str(os.cpu_count() or 2)
    return run(["cmake", "--build", BUILD, "-j", jobs, "--target", "qvbox_unit_tests"], SRC, log) == 0


def tests_pass(log):
    binary = os.path.join(BUILD, "qvbox_unit_tests")
    return run([binary, "--gtest_brief=1"], BUILD, log) == 0


def main():
    only = sys.argv[1] if len(sys.argv) > 1 else ""
    mutations = [m for m in read_list(LIST) if only in m["name"]]
    os.makedirs(WORK, exist_ok=True)
    log = os.path.join(WORK, "mutate.log")
    open(log, "w").close()
    copy_tree()
    if run(["cmake", "-S", SRC, "-B", BUILD, "-DQV_SANITIZE=OFF", "-DCMAKE_BUILD_TYPE=Release"], SRC, log) != 0 \
            or not build(log) or not tests_pass(log):
        sys.exit(f"mutate: the unmutated tree does not build or pass its unit tests (see {log})")

    rows, survived, stale = [], 0, 0
    began = time.time()
    for m in mutations:
        path = os.path.join(SRC, m["file"])
        original = open(path, encoding="utf-8").read() if os.path.isfile(path) else ""
        count = original.count(m["from"])
        if count != 1:
            outcome = "does not apply" if count == 0 else f"applies {count} times"
            stale += 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(original.replace(m["from"], m["to"]))
            with open(log, "a") as f:
                f.write(f"\n==== {m['name']}\n")
            if not build(log):
                outcome = "does not build"
                stale += 1
            elif tests_pass(log):
                outcome = "SURVIVED"
                survived += 1
            else:
                outcome = "caught"
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
            # The restored file must be older than the objects built from the mutated one, or make
            # would keep them; touching it forces the rebuild on the next mutation.
            os.utime(path, None)
        print(f"mutate: {outcome:15} {m['name']}", flush=True)
        rows.append((m["name"], m["file"], outcome))
    build(log)

    caught = len(rows) - survived - stale
    table = [
        f"Last run of `make mutate`: {time.strftime('%Y-%m-%d', time.gmtime())}, {len(rows)} mutations of the "
        f"program's rules (tools/mutations.txt), {caught} caught by the unit tests, {survived} survived, "
        f"{stale} did not apply; {int(time.time() - began)} s.",
        "",
        "| rule broken | file | result |",
        "|---|---|---|",
    ] + [f"| {name} | `{file}` | {outcome} |" for name, file, outcome in rows]
    doc = os.environ.get("QV_MUTATE_DOC", os.path.join(ROOT, "docs", "reliability.md"))
    if doc != "-" and not only:
        content = os.path.join(WORK, "table.md")
        with open(content, "w") as f:
            f.write("\n".join(table) + "\n")
        subprocess.run(["bash", os.path.join(ROOT, "tools", "doc-section.sh"), doc, "mutation", content], check=True)
    print(f"mutate: {caught} caught, {survived} survived, {stale} did not apply")
    return 0 if survived == 0 and stale == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
