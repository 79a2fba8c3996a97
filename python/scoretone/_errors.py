"""The package's own exceptions. The C++ module raises them with what the library knows of a
failure; str() of each is the message as the libraries and score2wav word it."""

import errno as errnos
import os
import typing

# How much of a score text given as a path a message quotes.
QUOTED_TEXT = 40


def add_hint(error, hint):
    """Gives `error` its `hint` (what was likely meant) as the attribute and as a note, which
    tracebacks show after the message from Python 3.11 on."""
    error.hint = hint
    error.__notes__ = [*getattr(error, "__notes__", ()), "hint: " + hint]


class ScoreError(ValueError):
    """A score that cannot be read or rendered by the fault of one of its lines or entries.

    `line` is the line's number, counted from 1, or None for an entry of a Score without
    lines; `path` is the score file's path as given (a str), or None for a text or a Score
    built by hand. For the common slips, `hint` says what was likely meant ("note names are
    upper case: write C"), also as a note after the message; else it is None.
    """

    __module__ = "scoretone"  # where users and pickle find it

    def __init__(self, message, line=None, path=None, hint=None):
        super().__init__(message)
        self.line = line
        self.path = path
        self.hint = None
        if hint:
            add_hint(self, hint)


class ScoreWarning(UserWarning):
    """Text of a score that the reader ignored, such as ".5" after a duration: the note
    sounds for the whole units before it. `line` and `path` as for ScoreError."""

    __module__ = "scoretone"

    def __init__(self, message, line=None, path=None):
        super().__init__(message)
        self.line = line
        self.path = path


class ClippingWarning(UserWarning):
    """Samples past -1 or 1 that save_audio wrote as -1 or 1, since 16-bit PCM holds no
    more: `clipped` of them, the largest of magnitude `peak`. save_audio(path, samples,
    normalize=True) and mix scale a sound to peak 1 instead."""

    __module__ = "scoretone"

    def __init__(self, message: str, clipped: typing.Optional[int] = None,
                 peak: typing.Optional[float] = None) -> None:
        super().__init__(message)
        self.clipped = clipped
        self.peak = peak


class FileError(OSError):
    """A file that cannot be read or written. str() is the libraries' message with the
    system's reason, where known, after it: 'parse_music_file: cannot open "x.txt": No such
    file or directory'; `filename` is the path as given (a str), and `errno` and `strerror`
    the system's reason, or None where it is not known. Score text given where a path was
    expected is told so on one line that points to parse_score_text.
    """

    __module__ = "scoretone"

    def __init__(self, message, errno=None, filename=None):
        if errno == errnos.ENOENT and _is_text(filename):
            message = (f"no file named {_quoted(filename)}: this is score text, not a path; "
                       "read it with scoretone.parse_score_text(text)")
        super().__init__(message)
        self.errno = errno
        self.strerror = os.strerror(errno) if errno else None
        self.filename = filename

    # OSError's own str() would put "[Errno N] reason: 'filename'" in place of the message.
    def __str__(self):
        if self.strerror is None or _is_text(self.filename):
            return self.args[0]
        return f"{self.args[0]}: {self.strerror}"

    # OSError's own pickling keeps only the message when it was made from one argument; a
    # failure on a worker process reaches its caller with its reason and path.
    def __reduce__(self):
        return type(self), (self.args[0], self.errno, self.filename), self.__dict__ or None


def _is_text(filename):
    """Whether a path that names no file is rather a score's text: it holds a line feed."""
    return isinstance(filename, str) and "\n" in filename


def _quoted(text):
    """The start of `text` in quotes on one line, its line feeds and other control
    characters escaped: "C 4 2\\nE 4 2\\n"."""
    shown = "".join(c if c.isprintable() else repr(c)[1:-1] for c in text[:QUOTED_TEXT])
    return '"' + shown.replace('"', '\\"') + '"' + ("..." if len(text) > QUOTED_TEXT else "")
