"""The package's own exceptions. The C++ module raises them with what the library knows of a
failure; str() of each is the message as the libraries and score2wav word it."""

import errno as errnos
import os


class ScoreError(ValueError):
    """A score that cannot be read or rendered by the fault of one of its lines or entries.

    `line` is the line's number, counted from 1, or None for an entry of a Score; `path` is
    the score file's path as given (a str), or None for a text or a Score. For the common
    slips, a note says what was likely meant ("hint: note names are upper case: write C").
    """

    __module__ = "scoretone"  # where users and pickle find it

    def __init__(self, message, line=None, path=None, hint=None):
        super().__init__(message)
        self.line = line
        self.path = path
        if hint:
            self.add_note("hint: " + hint)


class ScoreWarning(UserWarning):
    """Text of a score that the reader ignored, such as ".5" after a duration: the note
    sounds for the whole units before it. `line` and `path` as for ScoreError."""

    __module__ = "scoretone"

    def __init__(self, message, line=None, path=None):
        super().__init__(message)
        self.line = line
        self.path = path


class FileError(OSError):
    """A file that cannot be read or written. str() is the libraries' message with the
    system's reason, where known, after it: 'parse_music_file: cannot open "x.txt": No such
    file or directory'; `filename` is the path as given (a str), and `errno` and `strerror`
    the system's reason, or None where it is not known. Score text given where a path was
    expected gets a note that points to parse_score_text.
    """

    __module__ = "scoretone"

    def __init__(self, message, errno=None, filename=None):
        super().__init__(message)
        self.errno = errno
        self.strerror = os.strerror(errno) if errno else None
        self.filename = filename
        if errno == errnos.ENOENT and isinstance(filename, str) and "\n" in filename:
            self.add_note("hint: this is score text, not a path: "
                          "read it with parse_score_text(text)")

    # OSError's own str() would put "[Errno N] reason: 'filename'" in place of the message.
    def __str__(self):
        return self.args[0] if self.strerror is None else f"{self.args[0]}: {self.strerror}"

    # OSError's own pickling keeps only the message when it was made from one argument; a
    # failure on a worker process reaches its caller with its reason and path.
    def __reduce__(self):
        return type(self), (self.args[0], self.errno, self.filename), self.__dict__ or None
