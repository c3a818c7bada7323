"""The request table's generators on planted copies of the files they read:
each fault refused with the name of what is wrong, and a request added by
hand making exactly the generated files stale.

    python3 -B -m unittest discover -s tools/codegen -p "test_*.py"
"""

import shutil
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import generate  # noqa: E402
import request_code  # noqa: E402
import sdk_slots  # noqa: E402
from event_table import TableError  # noqa: E402
from request_table import read_requests  # noqa: E402
from sdk_interface import by_name, read_slots  # noqa: E402

TREE = Path(__file__).resolve().parents[2]

# Everything the two generators read or write.
FILES = [
    ".clang-format",
    "src/wrapper/request_table.h",
    "src/wrapper/request_docs.txt",
    "src/wrapper/failure_policy.h",
    "src/sdk/login_proxy.h",
    "include/zemlogin/zemlogin.h",
    request_code.C_FILE,
    request_code.CPP_LAYER,
    request_code.DEF_FILE,
    request_code.IMPORTS,
    request_code.DOTNET,
    sdk_slots.ABI,
    sdk_slots.C_SLOTS,
    sdk_slots.DOTNET_SLOTS,
    sdk_slots.DOUBLE_TABLE,
]

TABLE = "src/wrapper/request_table.h"
DOCS = "src/wrapper/request_docs.txt"
POLICY = "src/wrapper/failure_policy.h"
PROXY = "src/sdk/login_proxy.h"
HEADER = "include/zemlogin/zemlogin.h"


class PlantedTree:
    """A copy of FILES in a temporary folder, for a test to change."""

    def __enter__(self):
        self._folder = tempfile.TemporaryDirectory()
        self.root = Path(self._folder.name)
        for relative in FILES:
            (self.root / relative).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(TREE / relative, self.root / relative)
        return self

    def __exit__(self, *exc):
        self._folder.cleanup()

    def replace(self, relative, old, new):
        path = self.root / relative
        text = path.read_text(encoding="utf-8")
        if text.count(old) != 1:
            raise AssertionError(f"{relative}: {old!r} is not there exactly once")
        path.write_text(text.replace(old, new, 1), encoding="utf-8")

    def check(self):
        requests = read_requests(self.root, by_name(read_slots(self.root)))
        request_code.check_c_header(self.root, requests)
        return requests


# (what is wrong, file, text there, planted text, a part of the message)
FAULTS = [
    ("a policy row that does not exist", TABLE, "kLogout, Logout, ())", "kSignOut, Logout, ())",
     "request logout: src/wrapper/failure_policy.h has no row kSignOut"),
    ("a slot the SDK reserves", TABLE, "X(KickOff, kick_off, kKickOff, KickOff,",
     "X(KickOff, kick_off, kKickOff, Reserved12,", "has no operation Reserved12"),
    ("an argument of no kind", TABLE, "(ZEMLOGIN_TEXT(data)))", "(ZEMLOGIN_BOOL(data)))",
     "request login_h5_data: 'ZEMLOGIN_BOOL(data)' is not one of"),
    ("an argument named twice", TABLE, "(ZEMLOGIN_UINT64(uri), ZEMLOGIN_TEXT(data))",
     "(ZEMLOGIN_UINT64(data), ZEMLOGIN_TEXT(data))", "request kick_off names an argument twice"),
    ("a request without its documentation", DOCS, "[logout]", "[log_out]",
     "has no [logout] block"),
    ("documentation without its C++ lines", DOCS,
     "[logout]\nC++:\nSigns the current account out. Ignored when unbound; nothing is raised. A\n"
     "standard exception inside ends it quietly; any other failure throws Failure.\n",
     "[logout]\n", "[logout] needs both its C++: and its .NET: lines"),
    ("a C parameter of another type", HEADER,
     "zemlogin_kick_off(zemlogin_wrapper* wrapper, uint64_t uri,",
     "zemlogin_kick_off(zemlogin_wrapper* wrapper, int32_t uri,",
     "zemlogin_kick_off: declared (zemlogin_wrapper* wrapper, int32_t uri"),
    ("a quiet request not marked Caught", HEADER,
     "/** Signs the current account out. Ignored when unbound; no handler is called.\n * Caught.",
     "/** Signs the current account out. Ignored when unbound; no handler is called.\n *",
     "zemlogin_logout: its documentation lacks \"Caught.\" although its row kLogout is quiet"),
    ("a reported request marked Caught", POLICY,
     "kKickOff = OnFailure::kReported", "kKickOff = OnFailure::kQuiet",
     "zemlogin_kick_off: its documentation lacks \"Caught.\" although its row kKickOff is quiet"),
    ("a request the header does not declare", HEADER,
     "ZEMLOGIN_CALL zemlogin_logout(zemlogin_wrapper* wrapper);",
     "ZEMLOGIN_CALL zemlogin_log_out(zemlogin_wrapper* wrapper);",
     "zemlogin_logout: no documented declaration"),
    ("a slot out of its number", PROXY, "/* 12 */ virtual void QUON_CALL Reserved12() = 0;",
     "/* 12 */ virtual void QUON_CALL Reserved13() = 0;", "slot 12 is reserved as Reserved13"),
]


class RequestTableTest(unittest.TestCase):
    def test_the_tree_as_it_is_reads_and_agrees(self):
        with PlantedTree() as tree:
            requests = tree.check()
        self.assertEqual(14, len(requests))
        register = next(r for r in requests if r.cname == "register")
        self.assertEqual(["sMobile", "sSmsCode", "sPassword"],
                         [a.host_name for a in register.arguments])
        self.assertEqual("SECRET", register.arguments[2].kind)
        self.assertTrue(register.quiet)

    def test_each_fault_is_refused_with_its_name(self):
        for what, relative, old, new, message in FAULTS:
            with self.subTest(what), PlantedTree() as tree:
                tree.replace(relative, old, new)
                with self.assertRaises(TableError) as raised:
                    tree.check()
                self.assertIn(message, str(raised.exception))

    def test_slot_names_become_the_c_hosts_constants(self):
        for name, constant in [("SendVQTicketLoginRequest", "SEND_VQ_TICKET_LOGIN_REQUEST"),
                               ("SetUseAPPNetRequest", "SET_USE_APP_NET_REQUEST"),
                               ("GetQUrlData", "GET_Q_URL_DATA"), ("LoginH5Data", "LOGIN_H5_DATA"),
                               ("SendMobileSMS", "SEND_MOBILE_SMS"), ("GetOTP", "GET_OTP")]:
            with self.subTest(name):
                self.assertEqual(constant, sdk_slots.upper_snake(name))


@unittest.skipUnless(shutil.which("clang-format"), "clang-format lays out the generated C++")
class PlantedRequestTest(unittest.TestCase):
    """A request added by hand (its row, its documentation, its policy row and
    the slot it names) leaves exactly the generated files stale."""

    def plant(self, tree):
        tree.replace(TABLE, "  X(Logout, logout, kLogout, Logout, ())",
                     "  X(Logout, logout, kLogout, Logout, ())                         \\\n"
                     "  X(SendEmailCode, send_email_code, kSendEmailCode, SendEmailCode, "
                     "(ZEMLOGIN_TEXT(email)))")
        tree.replace(DOCS, "[logout]", "[send_email_code]\nC++:\nAsks for a code by e-mail.\n"
                     ".NET:\n<summary>Asks for a code by e-mail.</summary>\n"
                     "<param name=\"email\">The address.</param>\n\n[logout]")
        tree.replace(POLICY, "inline constexpr OnFailure kLogout = OnFailure::kQuiet;\n",
                     "inline constexpr OnFailure kLogout = OnFailure::kQuiet;\n"
                     "inline constexpr OnFailure kSendEmailCode = OnFailure::kQuiet;\n")
        tree.replace(PROXY, "/* 12 */ virtual void QUON_CALL Reserved12() = 0;",
                     "/* 12 */ virtual void QUON_CALL SendEmailCode(const char* email) = 0;")
        tree.replace(HEADER, "/* ---- Queries", "/** Caught. Reports its failures of any other"
                     " kind. */\nZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_send_email_code("
                     "zemlogin_wrapper* wrapper, const zemlogin_char16* email, size_t emailLength);"
                     "\n\n/* ---- Queries")

    def stale(self, tree):
        files = {}
        for generator in (request_code, sdk_slots):
            files.update(generator.outputs(tree.root))
        return sorted(relative for relative, (current, text)
                      in generate.merged(tree.root, files).items() if current != text)

    def test_the_checked_in_files_are_current(self):
        with PlantedTree() as tree:
            self.assertEqual([], self.stale(tree))

    def test_a_planted_request_names_every_file_to_regenerate(self):
        with PlantedTree() as tree:
            self.plant(tree)
            self.assertEqual(sorted([
                request_code.C_FILE, request_code.CPP_LAYER, request_code.DEF_FILE,
                request_code.IMPORTS, request_code.DOTNET, PROXY, sdk_slots.ABI,
                sdk_slots.C_SLOTS, sdk_slots.DOTNET_SLOTS, sdk_slots.DOUBLE_TABLE]),
                self.stale(tree))
            generated = request_code.outputs(tree.root)
            self.assertIn("core.SendEmailCode(In(email, emailLength));",
                          generated[request_code.C_FILE])
            self.assertIn("public void SendEmailCode(string? email)", generated[request_code.DOTNET])
            self.assertIn("  t[12] = Entry(&Recorded<kSendEmailCode, Text>);\n",
                          sdk_slots.outputs(tree.root)[(sdk_slots.DOUBLE_TABLE, "recorded slots")])


if __name__ == "__main__":
    unittest.main()
