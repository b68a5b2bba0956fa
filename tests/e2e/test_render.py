"""arcdemo-render's output as its users aim it: at FIFOs, devices, sockets,
standard output, symbolic links, other people's files, long names; as
another user would aim it at root's render in a folder anyone may write;
and what is left when a signal, the file-size limit or the memory limit
stops it."""

import fcntl
import grp
import os
import resource
import select
import shutil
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
NOGROUP = grp.getgrnam("nogroup").gr_gid
# Another user, as the tests make one.
AS_NOBODY = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def render(*arguments, **options):
    if "stdout" in options:
        options.setdefault("stderr", subprocess.PIPE)
    else:
        options["capture_output"] = True
    return subprocess.run([RENDER, *arguments], timeout=120, **options)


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


def runnable_by_nobody():
    binary = os.path.realpath(RENDER)
    return all(os.stat(p).st_mode & stat.S_IXOTH for p in [binary, *parents_of(binary)])


def as_nobody(*command):
    subprocess.run([*AS_NOBODY, *command], check=True, capture_output=True, timeout=60)


def render_as_nobody(*arguments):
    return subprocess.run([*AS_NOBODY, RENDER, *arguments], capture_output=True, timeout=120)


def write_file(path, content="old", mode=None, owner=None):
    with open(path, "w") as file:
        file.write(content)
    if owner is not None:
        os.chown(path, owner, owner if owner != NOBODY else NOGROUP)
    if mode is not None:
        os.chmod(path, mode)


def read_file(path):
    with open(path, "rb") as file:
        return file.read()


def assert_clean_one_line(test, stderr):
    """One line, and no byte of it a control (an escape sequence, a line
    break) but its end."""
    test.assertTrue(stderr.endswith(b"\n"), stderr)
    test.assertFalse([b for b in stderr[:-1] if b < 0x20 or b == 0x7F], stderr)


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Place:
    """A folder anyone may write with the sticky bit (as /tmp), and a folder
    only root may enter holding root's secret."""

    def __init__(self, folder):
        os.mkdir(folder, 0o755)
        self.shared = os.path.join(folder, "shared")
        os.mkdir(self.shared)
        os.chmod(self.shared, 0o1777)
        self.private = os.path.join(folder, "private")
        os.mkdir(self.private, 0o700)
        self.victim = os.path.join(self.private, "victim")
        write_file(self.victim, "secret", 0o600)


def snapshot(folder):
    """Every name under the folder: its kind, owner, mode, inode and content."""
    tree = {}
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(top, name)
            status = os.lstat(path)
            content = None
            if stat.S_ISLNK(status.st_mode):
                content = os.readlink(path)
            elif stat.S_ISREG(status.st_mode):
                content = read_file(path)
            tree[os.path.relpath(path, folder)] = (
                stat.S_IFMT(status.st_mode), status.st_uid, stat.S_IMODE(status.st_mode),
                status.st_ino, content)
    return tree


class RootInASharedFolderTest(Scratch):
    """Root renders into a folder anyone may write, where another user has
    been first: what that user left there reaches nothing outside it."""

    def setUp(self):
        super().setUp()
        if not ROOT:
            self.skipTest("another user's links and folders against root's render: needs root")
        os.chmod(self.folder, 0o755)

    def test_links_are_followed_only_where_the_kernel_would_follow_them(self):
        expected = self.reference_png()
        # (case, links to plant as (owner, target under the place, link),
        # the output, the file the picture goes to or None when refused).
        # The kernel follows a link in a sticky folder anyone may write only
        # when it is the follower's or the folder owner's (protected_symlinks).
        cases = [
            ("another user's link to root's file",
             [("nobody", "private/victim", "shared/x.png")], "shared/x.png", None),
            ("another user's dangling link into a root-only folder",
             [("nobody", "private/nologin", "shared/x.png")], "shared/x.png", None),
            ("another user's link to a folder, on the way",
             [("nobody", "private", "shared/d")], "shared/d/x.png", None),
            ("another user's link behind root's own",
             [("nobody", "private/victim", "shared/x.png"), ("root", "shared/x.png", "y.png")],
             "y.png", None),
            ("root's own link", [("root", "private/mine.png", "shared/x.png")],
             "shared/x.png", "private/mine.png"),
            ("another user's link in a sticky folder of theirs",
             [("nobody", "private/theirs.png", "theirs-shared/x.png")],
             "theirs-shared/x.png", "private/theirs.png"),
            ("another user's link in a folder only they may write",
             [("nobody", "private/theirs.png", "theirs/x.png")], "theirs/x.png",
             "private/theirs.png"),
        ]
        for number, (case, links, output, followed_to) in enumerate(cases):
            with self.subTest(case=case):
                folder = self.path(str(number))
                place = Place(folder)
                for name, mode in (("theirs-shared", 0o1777), ("theirs", 0o755)):
                    os.mkdir(os.path.join(folder, name))
                    os.chown(os.path.join(folder, name), NOBODY, NOGROUP)
                    os.chmod(os.path.join(folder, name), mode)
                for owner, target, link in links:
                    command = ["ln", "-s", os.path.join(folder, target), os.path.join(folder, link)]
                    if owner == "nobody":
                        as_nobody(*command)
                    else:
                        subprocess.run(command, check=True)
                before = snapshot(folder)
                output = os.path.join(folder, output)
                result = render("-o", output)
                if followed_to is None:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assert_one_line_naming(result.stderr, output, "not followed")
                    self.assertEqual(snapshot(folder), before, "something was touched")
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(read_file(os.path.join(folder, followed_to)), expected)
                    self.assertTrue(os.path.islink(output), "the link was replaced")
                self.assertEqual(read_file(place.victim), b"secret")

    def test_a_folder_swapped_for_a_link_during_the_render_changes_nothing(self):
        # Another user's folder in the shared one, their file in it; while
        # root draws, they swap the folder for a link to root's own folder.
        place = Place(self.path("place"))
        theirs = os.path.join(place.shared, "theirs")
        os.mkdir(theirs)
        os.chown(theirs, NOBODY, NOGROUP)
        picture = os.path.join(theirs, "x.png")
        write_file(picture, "old", 0o666, NOBODY)
        # The GIF is written before the PNG, and is larger than a pipe holds:
        # while its first bytes wait in the FIFO, the run is over and the PNG
        # not yet written.
        fifo = self.path("arcs.gif")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        process = subprocess.Popen([RENDER, "-o", picture, "--gif", fifo], stderr=subprocess.PIPE)
        ready, _, _ = select.select([reader], [], [], 60)
        if not ready:
            process.kill()
            self.fail("no GIF came within a minute")
        as_nobody("mv", theirs, theirs + ".moved")
        as_nobody("ln", "-s", place.private, theirs)
        os.set_blocking(reader, True)
        gif = b""
        while chunk := os.read(reader, 65536):
            gif += chunk
        _, stderr = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0, stderr)
        self.assertTrue(gif.startswith(b"GIF89a"))
        self.assertEqual(os.listdir(place.private), ["victim"])
        moved = os.path.join(theirs + ".moved", "x.png")
        self.assertEqual(read_file(moved)[:8], PNG_SIGNATURE)
        status = os.stat(moved)
        self.assertEqual((status.st_uid, status.st_gid, stat.S_IMODE(status.st_mode)),
                         (NOBODY, NOGROUP, 0o666))


class ProcLinkOutputTest(Scratch):
    """/dev/stdout, /dev/fd/N and /proc/self/fd/N name an open file: the
    picture goes to it, whatever it is, as `cp a.png /dev/stdout` sends it."""

    def test_each_link_reaches_the_open_file_it_names(self):
        expected = self.reference_png()
        for path in ("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"):
            for kind in ("pipe", "socket", "deleted file", "file"):
                with self.subTest(path=path, kind=kind):
                    result, got = self.render_to_standard_output(kind, path)
                    entries = self.entries()
                    if os.path.exists(self.path("file")):
                        os.unlink(self.path("file"))
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(got, expected)
                    self.assertEqual(entries, ["file"] if kind == "file" else [])

    def render_to_standard_output(self, kind, path):
        """The run's result and what its standard output, of that kind, got."""
        if kind == "pipe":
            result = render("-o", path)
            return result, result.stdout
        if kind == "socket":
            ours, theirs = socket.socketpair()
            with ours:
                with theirs:
                    result = render("-o", path, stdout=theirs)
                got = b""
                ours.settimeout(20)
                while chunk := ours.recv(65536):
                    got += chunk
            return result, got
        # A file longer than the picture, to be cut to it; for the deleted
        # one no name is left, and none must come.
        name = self.path("file")
        with open(name, "w+b") as file:
            file.write(b"old" * 100000)
            file.flush()
            if kind == "deleted file":
                os.unlink(name)
            inode = os.fstat(file.fileno()).st_ino
            result = render("-o", path, stdout=file)
            file.seek(0)
            got = file.read()
            if kind == "file":
                self.assertEqual(os.stat(name).st_ino, inode, "the file was replaced")
        return result, got


class FileInPlaceOrKeptTest(Scratch):
    """Where no temporary can stand beside a file, or the file has other
    names, it is written in place; a replaced file keeps what it carries;
    what cannot be done is refused before any drawing."""

    def caller(self):
        """How the test runs the renderer as an ordinary user, and that
        user's id: root would write any folder, so there it is nobody."""
        if not ROOT:
            return render, os.geteuid()
        if not runnable_by_nobody():
            self.skipTest("the renderer cannot be run by another user from here")
        os.chmod(self.folder, 0o777)
        return render_as_nobody, NOBODY

    def test_a_writable_file_in_a_folder_the_caller_may_not_write_is_written_in_place(self):
        expected = self.reference_png()
        run, user = self.caller()
        folder = self.path("read-only")
        os.mkdir(folder)
        path = os.path.join(folder, "x.png")
        write_file(path, "old" * 100000, 0o644, user if ROOT else None)
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        inode = os.stat(path).st_ino
        result = run("-o", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(os.stat(path).st_ino, inode, "not written in place")
        self.assertEqual(read_file(path), expected)
        self.assertEqual(os.listdir(folder), ["x.png"])

    def test_what_will_be_refused_is_refused_before_any_drawing(self):
        run, user = self.caller()
        # (case, the file's owner, its mode, an attribute, the reason).
        # A user attribute cannot be read from a file its reader may not
        # read, so it could not be kept.
        cases = [("an attribute the caller may not read", user, 0o222, True,
                  "its extended attributes cannot be kept")]
        if ROOT:
            cases.append(("an owner the caller cannot give", 0, 0o666, False,
                          "its owner cannot be kept"))
        for case, owner, mode, attribute, reason in cases:
            with self.subTest(case=case):
                path = self.path("kept.png")
                write_file(path, "old", None, owner if ROOT else None)
                if attribute:
                    try:
                        os.setxattr(path, "user.origin", b"camera")
                    except OSError as error:
                        self.skipTest(f"no user attributes on this file system: {error}")
                os.chmod(path, mode)
                # The GIF is written when the run is over: it must not be.
                gif = self.path("arcs.gif")
                result = run("-o", path, "--gif", gif)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assert_one_line_naming(result.stderr, path, reason)
                self.assertFalse(os.path.exists(gif), "the picture was drawn first")
                os.chmod(path, 0o644)
                self.assertEqual(read_file(path), b"old")
                self.assertEqual(self.entries(), ["kept.png"])
                os.unlink(path)

    def test_a_replaced_file_keeps_its_acl_and_attributes(self):
        if shutil.which("getfacl") is None:
            self.skipTest("getfacl and setfacl (Debian's acl) are not installed")
        # (case, how the file gets what it carries, what is read back)
        cases = [
            ("an access ACL", lambda path: subprocess.run(
                ["setfacl", "-m", f"u:{NOBODY}:rw,g::r", path], check=True, capture_output=True),
             lambda path: subprocess.run(["getfacl", "-n", "-c", path], check=True,
                                         capture_output=True).stdout),
            ("a user attribute", lambda path: os.setxattr(path, "user.origin", b"camera"),
             lambda path: os.getxattr(path, "user.origin")),
            # No ACL, where a new file would inherit one (the last case: the
            # folder keeps its default ACL).
            ("no ACL in a folder with a default one", lambda path: subprocess.run(
                ["setfacl", "-d", "-m", f"u:{NOBODY}:rw", os.path.dirname(path)], check=True,
                capture_output=True),
             lambda path: subprocess.run(["getfacl", "-n", "-c", path], check=True,
                                         capture_output=True).stdout),
        ]
        for case, give, read_back in cases:
            with self.subTest(case=case):
                path = self.path("kept.png")
                write_file(path, "old", 0o640)
                try:
                    give(path)
                except (OSError, subprocess.CalledProcessError) as error:
                    self.skipTest(f"{case} cannot be given on this file system: {error}")
                before = os.stat(path)
                carried = read_back(path)
                result = render("--sweeps", "0", "-o", path)
                self.assertEqual(result.returncode, 0, result.stderr)
                after = os.stat(path)
                self.assertNotEqual(after.st_ino, before.st_ino, "not replaced")
                self.assertEqual(read_back(path), carried)
                self.assertEqual(stat.S_IMODE(after.st_mode), stat.S_IMODE(before.st_mode))
                os.unlink(path)

    def test_a_file_with_other_names_is_written_through_all_of_them(self):
        expected = self.reference_png()
        # (folder mode, whether every name gets the picture). In a sticky
        # folder anyone may write, a link may be anyone's doing (a file of
        # root's linked there by another user): there the name given alone
        # gets the picture, as a new file.
        for mode, through_all in ((0o755, True), (0o1777, False)):
            with self.subTest(folder=oct(mode)):
                folder = self.path(oct(mode))
                os.mkdir(folder)
                os.chmod(folder, mode)
                first, second = os.path.join(folder, "a.png"), os.path.join(folder, "b.png")
                write_file(first, "old")
                os.link(first, second)
                inode = os.stat(first).st_ino
                result = render("-o", first)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(read_file(first), expected)
                self.assertEqual(read_file(second), expected if through_all else b"old")
                self.assertEqual(os.stat(first).st_ino == inode, through_all)
                self.assertEqual(sorted(os.listdir(folder)), ["a.png", "b.png"])


class NamesInMessagesTest(Scratch):
    """A name in an error line is shown escaped: no escape sequence reaches
    the terminal, no line break splits the line."""

    def test_controls_in_names_are_escaped(self):
        # (arguments, status, the name as the line shows it)
        cases = [
            (["-o", "nodir\x1b]2;x\x07/x.png"], 1, "nodir\\x1b]2;x\\x07/x.png"),
            (["-o", "no\ndir/x.png"], 1, "no\\x0adir/x.png"),
            (["--gif", "nodir\x1b[2J/x.gif"], 1, "nodir\\x1b[2J/x.gif"),
            (["--arithmetic", "x\x1b[2Jy"], 2, "x\\x1b[2Jy"),
        ]
        for arguments, status, shown in cases:
            with self.subTest(arguments=arguments):
                result = render(*arguments, cwd=self.folder)
                self.assertEqual(result.returncode, status, result.stderr)
                assert_clean_one_line(self, result.stderr)
                self.assertIn(shown, result.stderr.decode())
                self.assertEqual(self.entries(), [])


def default_actions():
    """The termination signals as a fresh process has them, even where the
    tests were started with some ignored."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(number, signal.SIG_DFL)


def signals_that_end_the_process():
    """Every signal whose default action ends the process, but SIGKILL."""
    names = ["SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE",
             "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM", "SIGSTKFLT",
             "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGIO", "SIGPWR", "SIGSYS"]
    listed = [getattr(signal, name) for name in names if hasattr(signal, name)]
    return listed + list(range(signal.SIGRTMIN, signal.SIGRTMAX + 1))


# The faults AddressSanitizer takes for its own report, which ends the
# process with status 1 rather than by the signal.
ADDRESS_SANITIZER_SIGNALS = (signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE)


def without_core_dumps():
    for number in signals_that_end_the_process():
        signal.signal(number, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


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

    def test_any_signal_that_ends_the_process_during_the_write_removes_the_temporary(self):
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        if subprocess.run(["strace", "-o", "/dev/null", "true"], capture_output=True).returncode:
            self.skipTest("strace may not trace a process here")
        for number in signals_that_end_the_process():
            with self.subTest(signal=signal.Signals(number).name if number < signal.SIGRTMIN
                              else f"SIGRTMIN+{number - signal.SIGRTMIN}"):
                path = self.old_file("picture.png")
                # The signal arrives as the finished temporary is flushed.
                result = subprocess.run(
                    ["strace", "-o", "/dev/null", "-e", "trace=fsync",
                     "-e", f"inject=fsync:signal={number}", RENDER, "--sweeps", "0", "-o", path],
                    capture_output=True, timeout=120, preexec_fn=without_core_dumps)
                if number == signal.SIGXFSZ:
                    # Ignored while the file is written, for the write's own
                    # EFBIG: the picture is written.
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(read_file(path)[:8], PNG_SIGNATURE)
                    self.assertEqual(self.entries(), ["picture.png"])
                else:
                    if not (SANITIZED and number in ADDRESS_SANITIZER_SIGNALS):
                        self.assertEqual(result.returncode, -number, result.stderr)
                    self.assert_untouched(path)
                os.unlink(path)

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
