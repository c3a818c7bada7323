"""The generator's drift checks on a copy of the tree with an event planted.

    python3 codegen_test.py <top of the tree> <cmake>

Each case copies the files the generators and the event check read, plants an
event row in the table as a contributor would, and runs generate.py (and the
event check) over the copy, never over the tree itself.
"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else Path(__file__).resolve().parents[2]
CMAKE = sys.argv[2] if len(sys.argv) > 2 else "cmake"
COPIED = ("include/zemlogin", "src/wrapper", "src/sdk", "src/capi", "src/Kelvara.def", "bindings/dotnet/src",
          "bindings/dotnet/tests/SdkDouble.cs", "bindings/dotnet/tests/EventLog.g.cs", "tests/c_api", "tests/deliveries", "tests/msvc_host/delivery_rows.h",
          "tests/sdk_double", "tools/codegen",
          "tests/layout/check_event_table.cmake", ".clang-format")
ROW = "  X(OnPlanted, Planted, planted, EventPlanted, (ZEMLOGIN_TEXT(text), ZEMLOGIN_INT32(number)))"
DOC = ("/** Called when the SDK has planted something: `text` and `number` say what\n"
       " * (OnPlanted). */\n/* generated: event planted begin */\n/* generated: event planted end */\n")
GENERATED = ("bindings/dotnet/src/Events.g.cs", "bindings/dotnet/src/NativeMethods.Events.g.cs",
             "bindings/dotnet/src/PublicAPI.Unshipped.txt", "include/zemlogin/events.h",
             "include/zemlogin/login_wrapper.h", "include/zemlogin/zemlogin.h", "src/Kelvara.def",
             "tests/c_api/event_kinds.h", "tests/c_api/event_recorders.c", "tests/c_api/event_recorders.h",
             "bindings/dotnet/tests/EventLog.g.cs")


class PlantedEvent(unittest.TestCase):
    def setUp(self):
        self.tree = Path(tempfile.mkdtemp(prefix="zemlogin-codegen-"))
        self.addCleanup(shutil.rmtree, self.tree)
        for relative in COPIED:
            source, target = ROOT / relative, self.tree / relative
            target.parent.mkdir(parents=True, exist_ok=True)
            if source.is_dir():
                shutil.copytree(source, target, ignore=shutil.ignore_patterns("__pycache__"))
            else:
                shutil.copy(source, target)

    def edit(self, relative, old, new):
        path = self.tree / relative
        text = path.read_text(encoding="utf-8")
        self.assertIn(old, text, relative)
        path.write_text(text.replace(old, new, 1), encoding="utf-8")

    def plant_row(self):
        self.edit("include/zemlogin/event_table.h", "(ZEMLOGIN_TEXT(msg)))", "(ZEMLOGIN_TEXT(msg))) \\\n" + ROW)

    def plant_doc(self):
        self.edit("include/zemlogin/zemlogin.h", "/* generated: event sdk_log_msg end */\n",
                  "/* generated: event sdk_log_msg end */\n" + DOC)

    def generate(self, *options):
        return subprocess.run([sys.executable, str(self.tree / "tools/codegen/generate.py"), "--root",
                               str(self.tree), *options], capture_output=True, text=True)

    def check_events(self):
        return subprocess.run([CMAKE, f"-DSOURCE_DIR={self.tree}", "-P",
                               str(self.tree / "tests/layout/check_event_table.cmake")],
                              capture_output=True, text=True)

    def test_the_copy_is_current_before_anything_is_planted(self):
        result = self.generate("--check")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_row_without_its_documentation_names_what_to_write(self):
        self.plant_row()
        result = self.generate("--check")
        self.assertEqual(result.returncode, 1)
        self.assertIn("include/zemlogin/zemlogin.h: event OnPlanted has no documentation", result.stderr)
        self.assertIn("/* generated: event planted begin */", result.stderr)

    def test_a_documented_row_not_generated_names_every_stale_file(self):
        self.plant_row()
        self.plant_doc()
        result = self.generate("--check")
        self.assertEqual(result.returncode, 1)
        stale = result.stderr.split("what the tables make:\n", 1)[1].split("\nRun ", 1)[0].split()
        self.assertEqual(sorted(stale), sorted(GENERATED))
        self.assertIn("Run python3 tools/codegen/generate.py", result.stderr)
        self.assertIn("+ZEMLOGIN_C_API void ZEMLOGIN_CALL zemlogin_set_planted_handler(", result.stdout)

    def test_generated_it_is_everywhere_and_current_but_unraised_until_its_dispatch_case(self):
        self.plant_row()
        self.plant_doc()
        self.assertEqual(self.generate().returncode, 0)
        self.assertEqual(self.generate("--check").returncode, 0)
        expected = {
            "include/zemlogin/zemlogin.h": "typedef int32_t(ZEMLOGIN_CALL* zemlogin_planted_handler)(",
            "src/Kelvara.def": "    zemlogin_set_planted_handler\n",
            "include/zemlogin/events.h": "ZEMLOGIN_SUBSCRIBER_TYPE(EventPlanted, const HostString&, std::int32_t);",
            "include/zemlogin/login_wrapper.h": "static std::int32_t ZEMLOGIN_CALL RaisePlanted(",
            "bindings/dotnet/src/Events.g.cs": "public event EventPlanted? OnPlanted",
            "bindings/dotnet/src/NativeMethods.Events.g.cs": "internal static partial void zemlogin_set_planted_handler(",
            "bindings/dotnet/src/PublicAPI.Unshipped.txt": "virtual ZemLogin.EventPlanted.Invoke(string? text, int number) -> void",
        }
        for relative, line in expected.items():
            self.assertIn(line, (self.tree / relative).read_text(encoding="utf-8"), relative)
        result = self.check_events()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("event OnPlanted of the table: missing or different in src/wrapper/ (never raised: "
                      "no OnPlanted.Get() there", result.stderr)
        self.edit("src/wrapper/dispatch.cpp", "    default:\n",
                  "    case 11:\n      if (const auto handler = OnPlanted.Get()) handler(nullptr, 0, 0);\n"
                  "      break;\n    default:\n")
        result = self.check_events()
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_a_hand_edit_of_generated_text_is_drift(self):
        self.edit("include/zemlogin/login_wrapper.h", "OnKickOff.Raise(", "OnKickOff.Raise( ")
        result = self.generate("--check")
        self.assertEqual(result.returncode, 1)
        self.assertIn("include/zemlogin/login_wrapper.h", result.stderr)

    def test_a_comment_that_is_not_documentation_is_refused(self):
        self.plant_row()
        self.plant_doc()
        self.edit("include/zemlogin/zemlogin.h", "/** Called when the SDK has planted", "/* Called when the SDK has planted")
        self.assertIn("event OnPlanted has no documentation", self.generate("--check").stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
