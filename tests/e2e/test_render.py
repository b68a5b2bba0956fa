"""arcdemo-render's output as its users aim it: at FIFOs, devices, sockets,
standard output, symbolic links, other people's files, long names; and what
is left when a signal, the file-size limit or the memory limit stops it."""

import os
import resource
import signal
import socket
import stat
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

RENDER = harness.ARCDEMO_RENDER
ROOT = os.geteuid() == 0
# AddressSanitizer reserves far more address space than a memory limit leaves.
SANITIZED = "address" in os.environ.get("ARCDEMO_SANITIZE", "")
NOBODY = 65534


def render(*arguments, **options):
    return subprocess.run([RENDER, *arguments], capture_output=True, timeout=120, **options)


class Scratch(unittest.TestCase):
    """A folder of the test's own, and the PNG a plain run writes."""

    def setUp(self):
        scratch = harness.scratch_directory()
        self.addCleanup(scratch.cleanup)
        self.folder = scratch.name

    def path(self, name):
        return os.path.join(self.folder, name)

    def reference_png(self, *arguments):
        reference = self.path("reference.png")
        result = render("-o", reference, *arguments)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(reference, "rb") as file:
            picture = file.read()
        os.unlink(reference)
        return picture

    def entries(self):
        return sorted(os.listdir(self.folder))

    def assert_one_line_naming(self, stderr, *words):
        text = stderr.decode()
        self.assertEqual(text.count("\n"), 1, text)
        for word in words:
            self.assertIn(word, text)


class NonPlainOutputTest(Scratch):
    """An output that is not a plain file is opened and written in place:
    it stays what it was, and whatever reads it gets the picture."""

    def device(self, name, minor):
        """A character device beside the test: a copy of /dev/null (minor 3)
        or /dev/full (7) where the test may make one. Else the real one,
        which an unprivileged run could not replace, were the renderer to
        try; root that may not make one skips rather than risk it."""
        if not ROOT:
            return "/dev/" + name
        path = self.path(name)
        try:
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, minor))
        except PermissionError:
            self.skipTest("root here may not make device nodes")
        return path

    def test_each_kind_keeps_its_kind_and_gets_the_bytes(self):
        expected = self.reference_png()
        for kind in ("fifo", "socket", "null device"):
            with self.subTest(kind=kind):
                got = []
                if kind == "fifo":
                    path = self.path("pipe")
                    os.mkfifo(path)

                    def read_fifo(path=path):
                        with open(path, "rb") as fifo:
                            got.append(fifo.read())
                    reader = threading.Thread(target=read_fifo, daemon=True)
                    is_kind = stat.S_ISFIFO
                elif kind == "socket":
                    path = self.path("sock")
                    listener = socket.socket(socket.AF_UNIX)
                    self.addCleanup(listener.close)
                    listener.bind(path)
                    listener.listen(1)
                    listener.settimeout(20)

                    def read_socket(listener=listener):
                        connection, _ = listener.accept()
                        data = b""
                        while chunk := connection.recv(65536):
                            data += chunk
                        connection.close()
                        got.append(data)
                    reader = threading.Thread(target=read_socket, daemon=True)
                    is_kind = stat.S_ISSOCK
                else:
                    path = self.device("null", 3)
                    reader = None
                    is_kind = stat.S_ISCHR
                if reader:
                    reader.start()
                result = render("-o", path)
                if reader:
                    reader.join(20)
                    self.assertFalse(reader.is_alive(), "the reader got no end of file")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(is_kind(os.lstat(path).st_mode), f"{path} is no longer a {kind}")
                if reader:
                    self.assertEqual(got, [expected])
                self.assertNotIn(".arcdemo-", " ".join(self.entries()))

    def test_standard_output_takes_the_png_and_the_gif(self):
        self.assertEqual(render("-o", "-").stdout, self.reference_png())
        result = render("--gif", "-", "--sweeps", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(b"GIF89a"), result.stdout[:16])
        self.assertTrue(result.stdout.endswith(b";"))

    def test_a_full_device_fails_with_the_systems_reason(self):
        full = self.device("full", 7)
        for arguments in (["-o", full], ["--gif", full, "--sweeps", "1"]):
            with self.subTest(arguments=arguments):
                result = render(*arguments)
                self.assertEqual(result.returncode, 1)
                self.assert_one_line_naming(result.stderr, full, "No space left on device")
                self.assertTrue(stat.S_ISCHR(os.lstat(full).st_mode), "the device was replaced")


class ReplacedFileTest(Scratch):
    """A plain file is replaced whole; what it belongs to and who may read
    it stay as they were."""

    def test_a_symbolic_link_is_followed_and_kept(self):
        expected = self.reference_png()
        os.mkdir(self.path("real"))
        # A relative link, an absolute one to it, and one to a file not yet there.
        with open(self.path("real/target.png"), "w") as file:
            file.write("old")
        os.symlink("real/target.png", self.path("first"))
        os.symlink(self.path("first"), self.path("second"))
        os.symlink("real/new.png", self.path("dangling"))
        for name, target in (("first", "real/target.png"), ("second", "real/target.png"),
                             ("dangling", "real/new.png")):
            with self.subTest(link=name):
                result = render("-o", self.path(name))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(os.path.islink(self.path(name)), "the link was replaced")
                with open(self.path(target), "rb") as file:
                    self.assertEqual(file.read(), expected)
        self.assertEqual(self.entries(), ["dangling", "first", "real", "second"])
        self.assertEqual(sorted(os.listdir(self.path("real"))), ["new.png", "target.png"])

    def test_owner_group_and_mode_are_kept(self):
        # (mode, owner): another user's read-only file only where the test
        # may make one; root may write it, and replaces it as it was.
        cases = [(0o640, None), (0o604, None)]
        if ROOT:
            cases.append((0o444, 12345))
        for mode, owner in cases:
            with self.subTest(mode=oct(mode), owner=owner):
                path = self.path("kept.png")
                with open(path, "w") as file:
                    file.write("old")
                if owner is not None:
                    os.chown(path, owner, owner)
                os.chmod(path, mode)
                before = os.stat(path)
                result = render("--sweeps", "0", "-o", path)
                self.assertEqual(result.returncode, 0, result.stderr)
                after = os.stat(path)
                self.assertNotEqual(after.st_ino, before.st_ino, "not replaced")
                self.assertEqual(stat.S_IMODE(after.st_mode), mode)
                self.assertEqual((after.st_uid, after.st_gid), (before.st_uid, before.st_gid))
                with open(path, "rb") as file:
                    self.assertEqual(file.read(8), b"\x89PNG\r\n\x1a\n")

    def test_a_file_that_cannot_be_replaced_as_it_was_is_refused(self):
        # (mode, reason): a file the caller may not write, and one it may
        # write but not give back to its owner. Root may write anything
        # and give it to anyone, so there the caller is another user, in a
        # folder everyone may write, and the file is root's.
        cases = [(0o444, "Permission denied")]
        run_as = {}
        if ROOT:
            binary = os.path.realpath(RENDER)
            if any(not os.stat(p).st_mode & stat.S_IXOTH for p in [binary, *parents_of(binary)]):
                self.skipTest("the renderer cannot be run by another user from here")
            os.chmod(self.folder, 0o777)
            run_as = {"user": NOBODY, "group": NOBODY, "extra_groups": []}
            cases.append((0o666, "its owner cannot be kept"))
        for mode, reason in cases:
            with self.subTest(mode=oct(mode)):
                path = self.path("kept.png")
                with open(path, "w") as file:
                    file.write("old")
                os.chmod(path, mode)
                result = render("-o", path, **run_as)
                self.assertEqual(result.returncode, 1)
                self.assert_one_line_naming(result.stderr, path, reason)
                with open(path) as file:
                    self.assertEqual(file.read(), "old")
                self.assertEqual(os.stat(path).st_uid, os.geteuid())
                self.assertEqual(self.entries(), ["kept.png"])

    def test_names_as_long_as_the_system_allows(self):
        for length in (247, 248, 255):
            with self.subTest(length=length):
                name = "n" * (length - 4) + ".png"
                result = render("--sweeps", "0", "-o", self.path(name))
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.entries(), [name])
                os.unlink(self.path(name))


def default_actions():
    """The termination signals as a fresh process has them, even where the
    tests were started with some ignored."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(number, signal.SIG_DFL)


def parents_of(path):
    while path != os.path.dirname(path):
        path = os.path.dirname(path)
        yield path


class StoppedRenderTest(Scratch):
    """Whatever stops a render, the folder holds no temporary file and the
    old file is untouched."""

    def old_file(self, name):
        path = self.path(name)
        with open(path, "w") as file:
            file.write("old")
        return path

    def assert_untouched(self, path):
        with open(path) as file:
            self.assertEqual(file.read(), "old")
        self.assertEqual(self.entries(), [os.path.basename(path)])

    def test_a_termination_signal_ends_it_by_that_signal(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=number.name):
                gif = self.old_file("arcs.gif")
                # Long enough to be caught in the middle: the GIF at scale 8.
                process = subprocess.Popen([RENDER, "--gif", gif, "--scale", "8"],
                                           stderr=subprocess.PIPE, preexec_fn=default_actions)
                time.sleep(0.1)
                self.assertIsNone(process.poll(), "the render ended before the signal")
                process.send_signal(number)
                _, stderr = process.communicate(timeout=60)
                self.assertEqual(process.returncode, -number, stderr)
                self.assert_untouched(gif)

    def test_limits_give_a_message_and_status_one(self):
        # (limit, arguments, reason)
        cases = [(resource.RLIMIT_FSIZE, ["-o", "{}", "--scale", "8"], "File too large"),
                 (resource.RLIMIT_FSIZE, ["--gif", "{}"], "File too large")]
        if not SANITIZED:
            cases += [(resource.RLIMIT_AS, ["-o", "{}"], "out of memory"),
                      (resource.RLIMIT_AS, ["--gif", "{}"], "out of memory")]
        for limit, arguments, reason in cases:
            with self.subTest(reason=reason, arguments=arguments):
                path = self.old_file("picture")
                arguments = [a.format(path) for a in arguments]
                if limit == resource.RLIMIT_FSIZE:
                    result = render_limited(arguments, limit, 10 * 1024)
                else:
                    result = self.run_with_the_least_memory_to_start(arguments)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assert_one_line_naming(result.stderr, reason)
                self.assert_untouched(path)

    def run_with_the_least_memory_to_start(self, arguments):
        """The run under an address-space limit of a quarter MiB above the
        least at which the program gets past loading its libraries (that is
        near 7 MB on x86-64, a little more on i386): room for the start-up,
        the run-time's reserve for exceptions among it, but not for the
        picture."""
        for kib in range(2048, 65536, 64):
            result = render_limited(arguments, resource.RLIMIT_AS, kib * 1024)
            if b"error while loading shared libraries" not in result.stderr:
                return render_limited(arguments, resource.RLIMIT_AS, (kib + 256) * 1024)
        self.fail("the program did not start under any limit up to 64 MiB")

def render_limited(arguments, limit, value):
    return render(*arguments, preexec_fn=lambda: resource.setrlimit(limit, (value, value)))

if __name__ == "__main__":
    unittest.main()
