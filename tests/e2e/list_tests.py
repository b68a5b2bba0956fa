"""Lists the end-to-end test methods of every test_*.py module here, one a
line as `Class.method module.Class.method`: the CTest entry's name, then
what `python3 -m unittest` is given to run that method alone. CMake runs
this at configure time, so a method added later becomes an entry of its own
without touching the build files. Loading the modules (rather than reading
their text) finds inherited methods too, and a module that does not import
fails the configure step instead of vanishing from the suite."""

import os
import sys
import unittest


def test_ids(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from test_ids(item)
        else:
            yield item.id()


def main():
    # Another folder of test modules may be named (the page's tests use it).
    here = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.dirname(
        os.path.abspath(__file__))
    loader = unittest.TestLoader()
    suite = loader.discover(here, pattern="test_*.py", top_level_dir=here)
    if loader.errors:
        sys.stderr.write("".join(loader.errors))
        return 1
    names = {}
    for test_id in test_ids(suite):
        module, cls, method = test_id.rsplit(".", 2)
        name = f"{cls}.{method}"
        if name in names:
            sys.stderr.write(f"{name} is in both {names[name]} and {module}: "
                             f"end-to-end test classes need names of their own\n")
            return 1
        names[name] = module
        print(name, test_id)
    if not names:
        sys.stderr.write(f"no test methods found in {here}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
