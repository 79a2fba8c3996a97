"""The package as Python's tools see it: its names, and signatures on which inspect, help(),
the type stub and the keyword arguments agree."""

import ast
import inspect
import os
import pydoc
import re

import numpy as np

import scoretone

STUB = os.path.join(os.path.dirname(scoretone.__file__), "_scoretone.pyi")
# The buffer protocol's method, which Python has from 3.12 on.
SLOTS_ONLY_IN_NEWER_PYTHONS = {"__buffer__"}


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


def stub_parameters(function):
    arguments = function.args
    assert not (arguments.posonlyargs or arguments.kwonlyargs or arguments.vararg
                or arguments.kwarg), function.name
    # A default of "..." is the library's, the setting's of DEFAULT_SETTINGS.
    defaults = [ast.literal_eval(value) for value in arguments.defaults]
    defaults = [getattr(scoretone.DEFAULT_SETTINGS, argument.arg) if default is Ellipsis
                else default for argument, default in
                zip(arguments.args[len(arguments.args) - len(defaults):], defaults)]
    defaults = [inspect.Parameter.empty] * (len(arguments.args) - len(defaults)) + defaults
    return [(argument.arg, inspect.Parameter.POSITIONAL_OR_KEYWORD, default)
            for argument, default in zip(arguments.args, defaults)]


def parameters(callable_):
    return [(parameter.name, parameter.kind, parameter.default)
            for parameter in inspect.signature(callable_).parameters.values()]


def test_version_and_sample_rate():
    assert re.fullmatch(r"\d+\.\d+\.\d+", scoretone.__version__)
    assert scoretone.SAMPLE_RATE == 44100 and type(scoretone.SAMPLE_RATE) is int
    assert scoretone.create_note(scoretone.Note.A, 4, 1.0, 1).size == scoretone.SAMPLE_RATE
    # The names that the package's Python parts define and type themselves.
    in_python = {"Audio", "ClippingWarning", "Score", "load_audio", "mix", "save_audio"}
    assert {"__version__", *scoretone.__all__} - set(stub_definitions()) == in_python
    assert scoretone.DEFAULT_SETTINGS == (0.25, 8, None)


def test_every_function_and_method_has_the_signature_of_the_stub():
    stub = stub_definitions()
    functions = [name for name in scoretone.__all__ if inspect.isbuiltin(getattr(scoretone, name))]
    defined_in_stub = [name for name, node in stub.items() if isinstance(node, ast.FunctionDef)]
    assert sorted(functions) == sorted(name for name in defined_in_stub if name[0] != "_")
    for name in defined_in_stub:  # the module's own helpers too
        assert parameters(getattr(scoretone._scoretone, name)) == stub_parameters(stub[name]), \
            name

    methods = stub["Sound"]
    defined = {name for name, value in vars(scoretone.Sound).items() if callable(value)}
    assert defined == set(methods) - SLOTS_ONLY_IN_NEWER_PYTHONS
    for name in defined:
        assert parameters(getattr(scoretone.Sound, name)) == stub_parameters(methods[name]), name
    # The class and a bound method as callers see them: without self.
    assert parameters(scoretone.Sound) == stub_parameters(methods["__init__"])[1:]
    assert parameters(scoretone.Sound().append_note) == stub_parameters(methods["append_note"])[1:]
    assert parameters(scoretone.Note.from_name) == stub_parameters(stub["Note"]["from_name"])[1:]


def test_help_shows_the_signatures():
    assert "\nrender_score(score, unit=0.25, harmonics=8, jobs=None)" in pydoc.render_doc(
        scoretone.render_score, renderer=pydoc.plaintext)
    shown = pydoc.render_doc(scoretone.Sound, renderer=pydoc.plaintext)
    for line in ("Sound(samples=None)", "append_note(self, note, height, duration, harmonics)",
                 "concatenate(self, other)", "save(self, path)"):
        assert line in shown, line


def test_every_parameter_is_taken_by_its_name(tmp_path):
    score = tmp_path / "score.txt"
    score.write_text("A 4 1\n")
    note = scoretone.create_note(note=scoretone.Note.A, height=4, duration=0.01, harmonics=2)
    rendered = scoretone.render_score(score=score, unit=0.01, harmonics=2, jobs=1)
    assert np.array_equal(note, rendered)
    assert len(scoretone.parse_music_file(path=score).notes) == 1
    assert len(scoretone.parse_score_text(text="A 4 1").notes) == 1
    assert scoretone.Note.from_name(name="A") is scoretone.Note.A
    sound = scoretone.Sound(samples=note)
    sound.append_note(note=scoretone.Note.A, height=4, duration=0.01, harmonics=2)
    sound.concatenate(other=note)
    sound.save(path=tmp_path / "method.wav")
    scoretone.save_audio(path=tmp_path / "function.wav", samples=sound)
    assert (tmp_path / "method.wav").read_bytes() == (tmp_path / "function.wav").read_bytes()
    assert len(sound) == 3 * note.size
    assert np.asarray(sound.__array__(dtype=np.float64, copy=True)).dtype == np.float64
