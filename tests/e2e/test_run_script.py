"""scripts/run.sh, the command for watching the picture grow: the pace it
hands the program. The script runs in a copy of the tree whose build steps
and program are stand-ins, so no build is made."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

STAND_IN_PROGRAM = """#!/bin/sh
printf '%s' "${ARCDEMO_SWEEP_MS-unset}"
"""


class RunScriptTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="arcdemo-run-script-")
        self.addCleanup(scratch.cleanup)
        self.tree = scratch.name
        os.makedirs(os.path.join(self.tree, "scripts"))
        for script in ("run.sh", "period_pace.sh"):
            shutil.copy(os.path.join(SOURCE_ROOT, "scripts", script),
                        os.path.join(self.tree, "scripts"))
        with open(os.path.join(self.tree, "scripts", "dependencies.sh"), "w") as file:
            file.write("arcdemo_build_packages=()\narcdemo_require_packages() { :; }\n")
        bin_dir = os.path.join(self.tree, "bin")
        os.makedirs(bin_dir)
        self.write_executable(os.path.join(bin_dir, "cmake"), "#!/bin/sh\nexit 0\n")
        program_dir = os.path.join(self.tree, "build", "run", "app")
        os.makedirs(program_dir)
        self.write_executable(os.path.join(program_dir, "arcdemo"), STAND_IN_PROGRAM)
        self.path = bin_dir + os.pathsep + os.environ.get("PATH", "")

    @staticmethod
    def write_executable(path, text):
        with open(path, "w") as file:
            file.write(text)
        os.chmod(path, 0o755)

    def test_half_a_second_a_sweep_unless_the_pace_is_chosen(self):
        cases = {None: "500", "0": "0", "250": "250", "": ""}
        for chosen, handed in cases.items():
            with self.subTest(ARCDEMO_SWEEP_MS=chosen):
                env = harness.base_environment(PATH=self.path, ARCDEMO_SWEEP_MS=chosen)
                result = subprocess.run([os.path.join(self.tree, "scripts", "run.sh")],
                                        env=env, capture_output=True, text=True, timeout=30)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, handed)


if __name__ == "__main__":
    unittest.main()
