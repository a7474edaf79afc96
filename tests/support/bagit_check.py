"""Validates a BagIt bag as RFC 8493 (version 1.0) has it, and says why it is not one:
    python3 bagit_check.py <bag folder>
bagit.txt with its two declarations; a data/ folder; at least one payload manifest; every line of
every manifest naming a file that is there, whose digest is the one written; every file under
data/ in every payload manifest; a Payload-Oxum in bag-info.txt that counts the payload; and the
tag manifests' digests of the tag files."""

import hashlib
import os
import re
import sys

from verdicts import fail

ALGORITHMS = {"md5", "sha1", "sha256", "sha512"}


def digest(path, algorithm):
    hashed = hashlib.new(algorithm)
    with open(path, "rb") as opened:
        for block in iter(lambda: opened.read(1 << 20), b""):
            hashed.update(block)
    return hashed.hexdigest()


def decoded(path):
    """A manifest's path as written, its percent-encoded line ends and escapes read back."""
    return path.replace("%0A", "\n").replace("%0D", "\r").replace("%25", "%")


def manifest_entries(bag, name):
    entries = {}
    with open(os.path.join(bag, name), encoding="utf-8") as manifest:
        for number, line in enumerate(manifest, 1):
            line = line.rstrip("\r\n")
            found = re.fullmatch(r"([0-9A-Fa-f]+)[ \t]+(.+)", line)
            if not found:
                fail(f"{name}, line {number}, is no digest and path: {line!r}")
            path = decoded(found.group(2))
            if os.path.isabs(path) or ".." in path.split("/"):
                fail(f"{name} names a file outside the bag: {path}")
            entries[path] = found.group(1).lower()
    return entries


def check_declaration(bag):
    try:
        with open(os.path.join(bag, "bagit.txt"), encoding="utf-8") as declaration:
            lines = declaration.read().splitlines()
    except OSError as error:
        fail(f"no bagit.txt: {error}")
    if len(lines) != 2 or not re.fullmatch(r"BagIt-Version: [0-9]+\.[0-9]+", lines[0]) \
            or lines[1] != "Tag-File-Character-Encoding: UTF-8":
        fail(f"bagit.txt declares {lines!r}")


def payload_files(bag):
    files = []
    for folder, _, names in os.walk(os.path.join(bag, "data")):
        files += [os.path.relpath(os.path.join(folder, name), bag) for name in names]
    return sorted(files)


def check_manifest(bag, name, algorithm, expected=None):
    entries = manifest_entries(bag, name)
    for path, written in entries.items():
        full = os.path.join(bag, path)
        if not os.path.isfile(full):
            fail(f"{name} names {path}, which is not in the bag")
        if digest(full, algorithm) != written:
            fail(f"{path} does not have the {algorithm} digest {name} gives it")
    if expected is not None and sorted(entries) != expected:
        fail(f"{name} lists {sorted(entries)}, the payload is {expected}")


def check_oxum(bag, files):
    try:
        with open(os.path.join(bag, "bag-info.txt"), encoding="utf-8") as info:
            oxum = [line.split(":", 1)[1].strip() for line in info if line.startswith("Payload-Oxum:")]
    except FileNotFoundError:
        return
    if not oxum:
        return
    counted = f"{sum(os.path.getsize(os.path.join(bag, path)) for path in files)}.{len(files)}"
    if oxum[0] != counted:
        fail(f"bag-info.txt gives the Payload-Oxum {oxum[0]}, the payload is {counted}")


def main(bag):
    check_declaration(bag)
    if not os.path.isdir(os.path.join(bag, "data")):
        fail("no data/ folder")
    files = payload_files(bag)
    manifests = [name for name in os.listdir(bag) if re.fullmatch(r"manifest-([a-z0-9]+)\.txt", name)]
    if not manifests:
        fail("no payload manifest")
    for name in manifests:
        algorithm = name[len("manifest-"):-len(".txt")]
        if algorithm not in ALGORITHMS:
            fail(f"{name} uses an unknown algorithm")
        check_manifest(bag, name, algorithm, files)
    check_oxum(bag, files)
    for name in os.listdir(bag):
        if re.fullmatch(r"tagmanifest-([a-z0-9]+)\.txt", name):
            check_manifest(bag, name, name[len("tagmanifest-"):-len(".txt")])
    print(f"{bag} is a valid bag")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        fail("usage: bagit_check.py <bag folder>")
    main(sys.argv[1])
