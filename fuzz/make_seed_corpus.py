#!/usr/bin/env python3
"""Regenerates the fuzz seed corpus from the test suites' own texts.

  fuzz/make_seed_corpus.py [JSON_TEST_SUITE_DIR]

Notification texts are the raw string literals of the zemauth, wrapper and
hardening tests (fragments of a login result's members are wrapped into one);
text-conversion and SHA-1 seeds are edge cases built here. With a JSONTestSuite
folder, its small parsing cases are copied beside them with its LICENSE.
Files are named by the SHA-1 of their content, as libFuzzer names its own.
"""
import hashlib
import pathlib
import re
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
SOURCES = ["tests/zemauth", "tests/wrapper", "tests/hardening", "tests/stress"]
RAW_LITERAL = re.compile(r'R"\((.*?)\)"', re.S)


def write(folder, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def notification_texts():
    for source in SOURCES:
        for path in sorted((ROOT / source).glob("*.cpp")):
            code = path.read_text(encoding="utf-8")
            # Adjacent raw literals are one C++ string.
            for run in re.finditer(r'(?:R"\(.*?\)"\s*)+', code, re.S):
                text = "".join(RAW_LITERAL.findall(run.group(0)))
                if text.lstrip().startswith("{"):
                    yield text
                elif text.lstrip().startswith('"'):
                    members = text.rstrip().rstrip(",")
                    yield '{"op_cmd":"1","json_ver":"1","login_res":{' + members + "}}"


def text_conversion_seeds():
    narrow = [b"", b"plain ascii", "中文".encode(), "Jürgen".encode(), b"\xd6\xd0\xce\xc4",
              b"\xe9t\xe9", b"\xc3\x28\xff\xed\xa0\x80", b"ab\x00cd", b"\xf0\x9f\x98\x80",
              b"\xe4\xb8", b"\x80\x80\x80"]
    units = ["plain", "中文", "Jürgen", "😀", "\u20ac\u00e9", "ab\x00cd"]
    for data in narrow:
        yield b"\x00" + data
    for text in units:
        yield b"\x01" + text.encode("utf-16-le", "surrogatepass")
    for lone in (b"\x00\xd8", b"\x00\xdc", b"\x00\xd8\x41\x00"):
        yield b"\x01" + lone


def sha1_seeds():
    for length in (0, 1, 3, 55, 56, 63, 64, 65, 119, 120, 127, 128, 200):
        yield b"a" * length
    yield bytes(range(1, 256))
    yield b"abc\x00def"


def host_calls_seeds():
    """One seed per operation of host_calls_fuzzer, with ASCII, CJK and edge texts."""
    import struct

    def text(data):
        return (bytes([len(data)]) if len(data) < 255 else b"\xff" + struct.pack("<H", len(data))) + data

    def host(value):
        if value is None:
            return b"\xff"
        units = value.encode("utf-16-le", "surrogatepass")
        return bytes([len(units) // 2]) + units

    u64 = lambda n: struct.pack("<Q", n)
    i32 = lambda n: struct.pack("<i", n)
    for sample in ("alice", "中文", "Jürgen\u20ac", "\ue000\uf8f5\x81", "a\x00b", "", None, "\ud83d\ude00"):
        yield bytes([2]) + u64(7) + host(sample)
        yield bytes([3]) + host(sample) + host(sample)
        yield bytes([4]) + host(sample) + host("pw") + host(sample) + host("{}")
        yield bytes([5]) + host(sample) + host("1234") + host(None)
        yield bytes([6]) + u64(42) + host(sample) + host("src") + host("dst")
        for which in range(5):
            yield bytes([7, which]) + u64(9) + host(sample)
        yield bytes([8]) + i32(3) + host(sample) + host(sample)
        yield bytes([11, 1]) + i32(1) + host(sample)
    for data in (b"packet", "中文".encode("gbk"), b"\xaa\xa1\xff\x81", b"a\x00b", b""):
        yield bytes([0]) + u64(2**40 + 5) + text(data)
        yield bytes([1]) + text(data)
        yield bytes([9]) + i32(-7) + text(data)
        yield bytes([10]) + i32(len(data)) + text(data)
    yield bytes([9]) + i32(5) + text(b"f" * 8196)
    yield bytes([9]) + i32(5) + text(b"f" * 9000)
    yield bytes([10]) + i32(5000) + text(b"t" * 2100)
    yield bytes([10]) + i32(-1) + text(b"token")
    # Several operations in one input.
    yield bytes([3]) + host("bob") + host("secret") + bytes([0]) + u64(1) + text(b"x") + bytes([9]) + i32(2) + text(b"otp")


def main():
    for name in ("notifications", "text_conversion", "sha1", "host_calls"):
        shutil.rmtree(CORPUS / name, ignore_errors=True)
    texts = sorted(set(notification_texts()))
    for text in texts:
        write(CORPUS / "notifications", text.encode("utf-8"))
    for data in text_conversion_seeds():
        write(CORPUS / "text_conversion", data)
    for data in sha1_seeds():
        write(CORPUS / "sha1", data)
    for data in host_calls_seeds():
        write(CORPUS / "host_calls", data)
    if len(sys.argv) > 1:
        suite = pathlib.Path(sys.argv[1])
        target = CORPUS / "json-test-suite"
        shutil.rmtree(target, ignore_errors=True)
        target.mkdir(parents=True)
        shutil.copy(suite / "LICENSE", target / "LICENSE")
        for path in sorted((suite / "test_parsing").glob("*.json")) + sorted((suite / "test_transform").glob("*.json")):
            if path.stat().st_size <= 4096:
                shutil.copy(path, target / path.name)
    print(f"{len(texts)} notification seeds")


if __name__ == "__main__":
    main()
