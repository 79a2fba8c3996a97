"""load_audio: WAV files back into NumPy, read from the RIFF/WAVE layout itself."""

import os
import struct
import typing

import numpy as np
import numpy.typing as npt

from ._errors import FileError

# The format codes of the fmt chunk: the two read, and names of others for refusals.
_PCM = 1
_FLOAT = 3
_EXTENSIBLE = 0xFFFE
_FORMAT_NAMES = {2: "Microsoft ADPCM", 6: "A-law", 7: "mu-law", 0x11: "IMA ADPCM",
                 0x31: "GSM 6.10", 0x50: "MPEG", 0x55: "MPEG layer 3"}
# What other files begin with, for refusals.
_OTHER_FILES = {b"fLaC": "a FLAC file", b"OggS": "an Ogg file", b"ID3": "an MP3 file",
                b"FORM": "an AIFF file", b"RIFX": "a big-endian RIFF (RIFX) file",
                b"RF64": "an RF64 file", b"caff": "a CAF file"}


class _Refused(ValueError):
    pass


def _chunks(data):
    """(id, body) of each chunk after the RIFF/WAVE header."""
    offset = 12
    while offset + 8 <= len(data):
        name, size = struct.unpack_from("<4sI", data, offset)
        body = data[offset + 8:offset + 8 + size]
        if len(body) < size:
            raise _Refused(f"its {name.decode('latin-1')!r} chunk is cut short: "
                           f"{len(body)} of {size} bytes")
        yield name, body
        offset += 8 + size + (size & 1)  # chunks are padded to an even size


def _format_of(fmt):
    if len(fmt) < 16:
        raise _Refused(f"its fmt chunk holds {len(fmt)} bytes, not 16 or more")
    code, channels, rate, _, block, bits = struct.unpack_from("<HHIIHH", fmt)
    if code == _EXTENSIBLE and len(fmt) >= 26:
        code = struct.unpack_from("<H", fmt, 24)[0]  # the first two bytes of the subformat
    if code not in (_PCM, _FLOAT):
        name = _FORMAT_NAMES.get(code, f"format code 0x{code:04x}")
        raise _Refused(f"its samples are {name}; load_audio reads integer PCM and float")
    depths = (8, 16, 24, 32) if code == _PCM else (32, 64)
    if bits not in depths:
        kind = "integer PCM" if code == _PCM else "float"
        raise _Refused(f"its samples are {bits}-bit {kind}; load_audio reads "
                       + ", ".join(map(str, depths)) + "-bit")
    if channels not in (1, 2):
        raise _Refused(f"it has {channels} channels; load_audio reads mono and stereo")
    if block != channels * bits // 8:
        raise _Refused(f"its frames are {block} bytes, not {channels * bits // 8}")
    return code, channels, rate, bits


def _floats(data, code, bits):
    """The samples of `data` as float32: integers divided by their largest positive value,
    so that 16-bit PCM comes back as pcm / 32767, which save_audio writes as that PCM."""
    if code == _FLOAT:
        return np.frombuffer(data, dtype=f"<f{bits // 8}").astype(np.float32)
    if bits == 8:
        values = np.frombuffer(data, dtype=np.uint8).astype(np.int16) - 128
    elif bits == 24:
        triples = np.frombuffer(data, dtype=np.uint8).reshape(-1, 3).astype(np.uint32)
        values = (triples[:, 0] << 8 | triples[:, 1] << 16 | triples[:, 2] << 24).view(
            np.int32) >> 8
    else:
        values = np.frombuffer(data, dtype=f"<i{bits // 8}")
    return (values / float(2 ** (bits - 1) - 1)).astype(np.float32)


def _refusal(data):
    for start, name in _OTHER_FILES.items():
        if data.startswith(start):
            return f"it is {name}, not a WAV file"
    if data[:4] == b"RIFF":
        return f"it is a RIFF file of form {data[8:12]!r}, not WAVE"
    return "it is no WAV file: it does not begin with RIFF....WAVE"


# A path as every function of the package takes it.
Path = typing.Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]


def read_wav(path: Path) -> typing.Tuple[int, int, int, int, bytes]:
    """(format code, channels, rate, bits, the data chunk's whole frames) of the WAV file at
    `path`; ValueError naming the format for a file of any other, FileError for one that
    cannot be read."""
    name = os.fsdecode(path)
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        raise FileError(f'load_audio: cannot open "{name}"', error.errno, name) from None
    try:
        if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
            raise _Refused(_refusal(data))
        chunks: typing.Dict[bytes, bytes] = {}
        for chunk, body in _chunks(data):
            chunks.setdefault(chunk, body)
        if b"fmt " not in chunks or b"data" not in chunks:
            raise _Refused("it has no " + ("fmt" if b"fmt " not in chunks else "data")
                           + " chunk")
        code, channels, rate, bits = _format_of(chunks[b"fmt "])
    except _Refused as refusal:
        raise ValueError(f'load_audio: "{name}": {refusal}') from None
    frame = channels * bits // 8
    body = chunks[b"data"]
    return code, channels, rate, bits, body[:len(body) // frame * frame]


@typing.overload
def load_audio(path: Path, with_rate: typing.Literal[False] = False) -> npt.NDArray[np.float32]:
    ...


@typing.overload
def load_audio(path: Path,
               with_rate: typing.Literal[True]) -> typing.Tuple[npt.NDArray[np.float32], int]:
    ...


def load_audio(path: Path, with_rate: bool = False) -> typing.Union[
        npt.NDArray[np.float32], typing.Tuple[npt.NDArray[np.float32], int]]:
    """The samples of the WAV file at `path` (str, bytes or os.PathLike) as a float32 array:
    mono as a 1-D array, stereo as an (n, 2) array. Integer PCM of 8, 16, 24 or 32 bits is
    divided by its largest positive value (16-bit: pcm / 32767, so that save_audio writes a
    file it wrote back to the same bytes); 32- and 64-bit float samples come as they are.
    With `with_rate`, returns (samples, samples per second). ValueError naming the format
    for any other file; FileError, an OSError, for one that cannot be read."""
    code, channels, rate, bits, body = read_wav(path)
    samples = _floats(body, code, bits)
    if channels == 2:
        samples = samples.reshape(-1, 2)
    return (samples, rate) if with_rate else samples
