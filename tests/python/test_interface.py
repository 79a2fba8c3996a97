"""The package as Python's tools see it: its names."""

import ast
import os
import re

import scoretone

STUB = os.path.join(os.path.dirname(scoretone.__file__), "_scoretone.pyi")


def stub_definitions():
    """The stub's functions and constants, and its classes as dicts of their methods."""
    with open(STUB, encoding="utf-8") as file:
        tree = ast.parse(file.read())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            found[node.name] = node
        elif isinstance(node, ast.ClassDef):
            found[node.name] = {item.name: item for item in node.body
                                if isinstance(item, ast.FunctionDef)}
        elif isinstance(node, ast.AnnAssign):
            found[node.target.id] = node
    return found


def test_version_and_sample_rate():
    assert re.fullmatch(r"\d+\.\d+\.\d+", scoretone.__version__)
    assert scoretone.SAMPLE_RATE == 44100 and type(scoretone.SAMPLE_RATE) is int
    assert scoretone.create_note(scoretone.Note.A, 4, 1.0, 1).size == scoretone.SAMPLE_RATE
    assert {"__version__", *scoretone.__all__} <= set(stub_definitions())
