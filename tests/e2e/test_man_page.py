"""The manual page against the programs: every option a program's --help
shows is in the page's synopsis and option list for that program, and the
page names no option the program does not have."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402

# The page as the build configures it (the version and date filled in).
MAN_PAGE = os.environ.get("ARCDEMO_MAN_PAGE") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "man", "arcdemo.6.in")
PROGRAMS = ("arcdemo", "arcdemo-render")
# -x or --word, not inside a word such as 8-bit or run-time.
OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")


def options_in(text):
    return set(OPTION.findall(text))


def plain(roff):
    """The page's text without font changes and with its dashes as typed."""
    return re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", roff).replace("\\-", "-")


def man_page():
    """(synopsis lines by program, section bodies by title) of the page."""
    with open(MAN_PAGE, encoding="utf-8") as file:
        lines = plain(file.read()).splitlines()
    sections, title = {}, None
    for line in lines:
        if line.startswith(".SH "):
            title = line[4:].strip().strip('"')
            sections[title] = []
        elif title is not None:
            sections[title].append(line)
    synopsis, program = {}, None
    for line in sections["SYNOPSIS"]:
        if line.startswith(".B ") and line[3:].strip() in PROGRAMS:
            program = line[3:].strip()
            synopsis.setdefault(program, [])
        elif line != ".br":
            synopsis[program].append(line)
    return synopsis, sections


def tagged_headers(section):
    """The lines that head the tagged paragraphs (.TP) of a section: the
    page's option list."""
    return [section[at + 1] for at, line in enumerate(section[:-1]) if line == ".TP"]


class ManPageTest(unittest.TestCase):

    def test_arcdemo_render_options_are_those_of_its_help(self):
        result = subprocess.run([harness.ARCDEMO_RENDER, "--help"], capture_output=True,
                                text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        shown = options_in(result.stdout)
        self.assertIn("--output", shown, "the help text lists no options:\n" + result.stdout)
        synopsis, sections = man_page()
        places = {
            "SYNOPSIS": options_in("\n".join(synopsis["arcdemo-render"])),
            "option list": options_in("\n".join(tagged_headers(sections["ARCDEMO-RENDER"]))),
            "ARCDEMO-RENDER section": options_in("\n".join(sections["ARCDEMO-RENDER"])),
        }
        for place, documented in places.items():
            with self.subTest(place=place):
                self.assertEqual(shown - documented, set(), "shown by --help, missing from the page")
                self.assertEqual(documented - shown, set(), "on the page, unknown to --help")

    def test_arcdemo_has_no_options_and_its_page_names_none(self):
        # arcdemo reads no arguments: given --help it runs as without it,
        # here ending after sweep 1 at the end of its empty input.
        result = subprocess.run([harness.ARCDEMO, "--help"], stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=60,
                                env=harness.base_environment(SDL_VIDEODRIVER="offscreen"))
        self.assertEqual((result.returncode, result.stdout), (0, b""), result.stderr)
        synopsis, sections = man_page()
        arcdemo_text = synopsis["arcdemo"] + [
            line for title, body in sections.items()
            if title not in ("SYNOPSIS", "ARCDEMO-RENDER") for line in body]
        self.assertEqual(options_in("\n".join(arcdemo_text)), set())


if __name__ == "__main__":
    unittest.main()
