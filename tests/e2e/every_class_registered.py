"""Fails when a test file holds a class with tests that its CTest registration leaves out,
or registers a class that the file does not hold.

Usage: every_class_registered.py FILE "GROUP;GROUP..." [FILE "GROUP;..."]...
"""

import ast
import sys


def classes_with_tests(path):
    with open(path, encoding="utf-8") as source:
        tree = ast.parse(source.read(), path)
    return {node.name for node in tree.body if isinstance(node, ast.ClassDef)
            and any(isinstance(item, ast.FunctionDef) and item.name.startswith("test")
                    for item in node.body)}


def main(arguments):
    faults = []
    for path, groups in zip(arguments[::2], arguments[1::2]):
        held, registered = classes_with_tests(path), set(groups.split(";"))
        faults += [f"{path}: class {name} is never run: register it in CMakeLists.txt"
                   for name in sorted(held - registered)]
        faults += [f"{path}: no class {name} with tests, but it is registered"
                   for name in sorted(registered - held)]
    print("\n".join(faults) or "every class registered")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
