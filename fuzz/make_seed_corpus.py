#!/usr/bin/env python3
"""Regenerates the fuzz seed corpus from the test suites' own texts.

  fuzz/make_seed_corpus.py

Notification texts are the raw string literals of the zemauth, wrapper and
hardening tests (fragments of a login result's members are wrapped into one);
text-conversion and SHA-1 seeds are edge cases built here. The JSON test suite
is not copied: the fuzz runs take tests/data/json-test-suite as it stands.
Files are named by the SHA-1 of their content, as libFuzzer names its own.
"""
import hashlib
import pathlib
import re
import shutil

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


def oracle_seeds():
    """Notifications for the converter's and the dispatcher's oracles: every
    command of the table with each of its members set, without a payload, with
    a null or non-object payload, with members of the wrong kind, and with the
    values the dispatcher tells apart (uiaction, errcode, next_verify, uid)."""
    import json

    commands = {1: "login_res", 2: "sendsms_res", 3: "refreshpic_res", 4: "query_res", 5: "anonymous_res",
                6: "timeout", 7: "credit_renew", 8: "verify_smscode_res", 9: "register_res",
                10: "check_modpwd_res", 11: "modpwd_res", 12: "checkreg_res", 17: "exchange_3rdtoken_res",
                100: "get_vq_list", 101: "get_vq_ticket", 102: "kickoff", 103: "thirdAuth",
                104: "thirdSessionLoginId"}
    texts = ["context", "description", "uid", "vqid", "userId", "passport", "mobile_mask", "email_mask",
             "credit", "url", "errmsg", "token", "otp", "appid", "pic", "password", "detail", "nick", "ticket",
             "accesstoken", "reserve", "richContext", "text", "title", "sessionId", "sessionToken"]
    numbers = ["errcode", "errCode", "uiaction", "new_user", "is_login_mobile", "token_validtime", "type",
               "op_cmd"]
    strategy = {"strategy": "64", "select_title": "web", "prompt_title": "check", "prompt_content": "go",
                "data_type": "4", "data": "https://example.test/v?id=1", "box_high": 300, "box_length": 200.5}
    vq_user = {"imgpath": "a.png", "vqid": "v1", "nick": "\u5f20\u4e09", "uid": "10001", "passport": "p",
               "ver": "2", "handler": "7"}
    third = {"3rd_uid": "u3", "3rd_nickname": "n", "3rd_img": "i", "3rd_gen": "m", "3rd_unionid": "un",
             "openid_vquid": "o", "reserve1": "r1", "reserve2": "r2", "reserve3": "r3"}

    def full(code, action="0", errcode="0"):
        payload = {key: f"{key}-{code}" for key in texts}
        payload.update({key: "5" for key in numbers})
        payload.update({"uiaction": action, "errcode": errcode, "errCode": errcode})
        payload["next_verify"] = [strategy, dict(strategy, strategy="8")]
        payload["UerInfo"] = [vq_user, dict(vq_user, uid="10002")]
        payload["3rd"] = third
        return payload

    def note(code, payload, **envelope):
        root = {"op_cmd": str(code), "json_ver": "1"}
        root.update(envelope)
        if payload is not None:
            root[commands[code]] = payload
        return json.dumps(root, ensure_ascii=False).encode("utf-8")

    for code in commands:
        yield note(code, full(code))
        yield note(code, full(code, action="1", errcode="-3"))
        yield note(code, None)
        yield note(code, "not an object")
        yield note(code, [1, 2])
        yield json.dumps({"op_cmd": str(code), commands[code]: None}).encode()
        yield note(code, {"errcode": 3, "description": "a number where text belongs"})
        yield note(code, {"context": ["list"], "uid": {"o": 1}})
        yield note(code, {"errcode": " \t-00012x", "uiaction": "+2147483648", "uid": True})
    for action in ("0", "1", "2", "6", "7", "-1"):
        yield note(1, dict(full(1, action=action), description="\u4e2d\u6587 desc", passport=""))
    # The first strategy decides; lists as objects; box sizes of every kind.
    yield note(1, {"uiaction": "2", "next_verify": [dict(strategy, strategy="8"), strategy]})
    yield note(1, {"uiaction": "2", "next_verify": {"b": dict(strategy, data="second"), "a": strategy}})
    yield note(1, {"uiaction": "2", "next_verify": [dict(strategy, data_type=4)]})
    yield note(1, {"uiaction": "2", "next_verify": [dict(strategy, box_high="300")]})
    yield note(1, {"uiaction": "2", "next_verify": [dict(strategy, box_high=2147483648)]})
    yield note(1, {"uiaction": "2", "next_verify": [dict(strategy, box_length=-2147483648.0)]})
    for edge in (2147483647.0, 2147483647.5, -2147483648.5, -2147483649, 2147483647, -0.9, 1e300):
        yield note(1, {"uiaction": "2", "next_verify": [dict(strategy, box_high=edge)]})
    yield note(1, {"uiaction": "2", "next_verify": [7, None, strategy]})
    yield note(1, {"uiaction": "0", "3rd": [1], "uid": "42"})
    yield note(1, {"uiaction": "0", "3rd": {"3rd_uid": 5}})
    yield note(2, {"errcode": "3", "next_verify": [dict(strategy, data_type=4)]})
    yield note(2, {"errcode": "0", "description": "sent"})
    yield note(9, {"errcode": "0", "uid": "10003"})
    yield note(9, {"errcode": "7", "description": "taken"})
    yield note(102, {"uid": "", "type": "1", "text": "empty uid"})
    yield note(102, {"uid": "10001", "type": "3", "text": "\u8e22"})
    yield note(100, {"UerInfo": {"z": vq_user, "a": dict(vq_user, uid="1")}})
    yield note(100, {"UerInfo": [dict(vq_user, handler=7)]})
    # Texts with a NUL, ill-formed UTF-8 and GBK bytes.
    yield b'{"op_cmd":"1","login_res":{"uiaction":"1","context":"ab\\u0000cd","description":"\xe4\xb8\xff\xc3\x28"}}'
    yield b'{"op_cmd":"6","timeout":{"context":"\xd6\xd0\xce\xc4","description":"\xed\xa0\x80"}}'
    yield b'{"op_cmd":"102","kickoff":{"uid":"\\u0000","type":"2","text":"\xf0\x9f\x98\x80"}}'
    # Envelopes: a command as a number, a version of the wrong kind, a command with a NUL after it.
    yield b'{"op_cmd":1,"login_res":{"uiaction":"1"}}'
    yield b'{"op_cmd":"1","json_ver":[2],"login_res":{"uiaction":"1"}}'
    yield b'{"op_cmd":"1","json_ver":true,"login_res":{"uiaction":"1"}}'
    yield b'{"op_cmd":"5","anonymous_res":{"uid":"9"}}\x00{"op_cmd":"1"}'
    yield b'/* comment */ {"op_cmd":" 9","register_res":{"errcode":"0","uid":"1"}} trailing'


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
    shutil.rmtree(CORPUS / "notification_oracle", ignore_errors=True)
    for data in oracle_seeds():
        write(CORPUS / "notification_oracle", data)
    print(f"{len(texts)} notification seeds")


if __name__ == "__main__":
    main()
