"""Prints the test classes of a unittest file as a CMake list: every class that has a test
method of its own or from a class of the same file that it derives from. The file is read,
not imported, so nothing of it runs.

Usage: unittest_groups.py FILE
"""

import ast
import sys


def groups_of(source):
    classes = {node.name: node for node in ast.parse(source).body
               if isinstance(node, ast.ClassDef)}

    def has_tests(name):
        node = classes[name]
        return (any(isinstance(item, ast.FunctionDef) and item.name.startswith("test")
                    for item in node.body)
                or any(isinstance(base, ast.Name) and base.id in classes and has_tests(base.id)
                       for base in node.bases))

    return [name for name in classes if has_tests(name)]


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as file:
        print(";".join(groups_of(file.read())), end="")
