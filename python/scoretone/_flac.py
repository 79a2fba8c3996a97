"""FLAC files of 16-bit PCM, for players that take a compressed file: frames of 4096
samples, each channel predicted by the best of the fixed predictors of orders 0 to 4 and a
linear predictor of order 12, and its residual Rice coded with one parameter a frame.
Lossless, and worked on whole arrays with NumPy rather than sample by sample."""

import functools
import hashlib

import numpy as np

BLOCK = 4096
_BLOCK_CODE = 12  # 4096 samples, by the frame header's table
_MAX_ORDER = 4  # of the fixed predictors
_LPC_ORDER = 12
_LPC_PRECISION = 15  # bits of a quantised coefficient
_RICE_ESCAPE = 31  # of the 5-bit parameter, which this writer never uses
# The frame header's codes of common rates; any other rate is read from STREAMINFO.
MAX_RATE = (1 << 20) - 1  # what STREAMINFO holds
_RATE_CODES = {88200: 1, 176400: 2, 192000: 3, 8000: 4, 16000: 5, 22050: 6, 24000: 7,
               32000: 8, 44100: 9, 48000: 10, 96000: 11}


def _crc_table(polynomial, width):
    top = 1 << (width - 1)
    table = []
    for byte in range(256):
        crc = byte << (width - 8)
        for _ in range(8):
            crc = ((crc << 1) ^ polynomial if crc & top else crc << 1) & ((1 << width) - 1)
        table.append(crc)
    return table


_CRC8 = _crc_table(0x07, 8)
_CRC16 = np.array(_crc_table(0x8005, 16), dtype=np.uint16)


def _crc8(data):
    crc = 0
    for byte in data:
        crc = _CRC8[crc ^ byte]
    return crc


@functools.lru_cache(maxsize=4)
def _crc16_by_distance(length):
    """table[d, b]: the CRC-16 of byte b followed by d zero bytes. The CRC is linear and
    starts at 0, so a message's CRC is the exclusive or of its bytes' entries."""
    table = np.empty((length, 256), dtype=np.uint16)
    table[0] = _CRC16
    for distance in range(1, length):
        previous = table[distance - 1]
        table[distance] = ((previous << 8) & 0xFFFF) ^ _CRC16[previous >> 8]
    return table


def _crc16(frames):
    """The CRC-16 of each of `frames` (bytes), worked out for all of them at once."""
    lengths = np.array([len(frame) for frame in frames])
    data = np.frombuffer(b"".join(frames), dtype=np.uint8)
    starts = np.concatenate(([0], np.cumsum(lengths)[:-1]))
    ends = np.repeat(starts + lengths, lengths)
    distance = ends - np.arange(data.size) - 1
    table = _crc16_by_distance(1 << int(lengths.max()).bit_length())
    return np.bitwise_xor.reduceat(table[distance, data], starts)


def _frame_number(number):
    """The frame number coded as UTF-8 codes a character, extended to 36 bits."""
    if number < 0x80:
        return bytes([number])
    tail = []
    while True:
        tail.append(0x80 | (number & 0x3F))
        number >>= 6
        length = len(tail) + 1
        if number < (1 << (7 - length)):
            lead = (0xFF << (8 - length)) & 0xFF
            return bytes([lead | number, *reversed(tail)])


def _frame_header(number, length, rate, channels):
    code = _BLOCK_CODE if length == BLOCK else 7
    header = bytes([0xFF, 0xF8, (code << 4) | _RATE_CODES.get(rate, 0),
                    ((channels - 1) << 4) | (0b100 << 1)])  # independent channels, 16 bits
    header += _frame_number(number)
    if code == 7:
        header += (length - 1).to_bytes(2, "big")
    return header + bytes([_crc8(header)])


def _fixed_residuals(blocks):
    """The residual of each fixed predictor, order by order: its order-th difference."""
    residual = blocks
    yield residual
    for _ in range(min(_MAX_ORDER, blocks.shape[1] - 1)):
        residual = residual[:, 1:] - residual[:, :-1]
        yield residual


def _lpc(blocks):
    """The linear predictor of _LPC_ORDER for each row of `blocks`, from its autocorrelation
    by Levinson and Durbin's recursion, its coefficients quantised to _LPC_PRECISION bits
    with a shift: (coefficients (R, order) int64, shifts (R,), residuals (R, L - order))."""
    rows, length = blocks.shape
    samples = blocks.astype(np.float64) * np.hanning(length + 2)[1:-1]  # edges tapered
    correlation = np.stack([(samples[:, lag:] * samples[:, :length - lag]).sum(axis=1)
                            for lag in range(_LPC_ORDER + 1)], axis=1)
    correlation[:, 0] *= 1 + 1e-9  # a little noise keeps the recursion stable
    coefficients = np.zeros((rows, _LPC_ORDER))
    error = correlation[:, 0].copy()
    live = error > 0
    for order in range(_LPC_ORDER):
        reflection = np.zeros(rows)
        reflection[live] = (correlation[live, order + 1] - (coefficients[live, :order] *
                            correlation[live, order:0:-1]).sum(axis=1)) / error[live]
        previous = coefficients[:, :order].copy()
        coefficients[:, :order] = previous - reflection[:, None] * previous[:, ::-1]
        coefficients[:, order] = reflection
        error *= 1 - reflection ** 2
        live &= error > 0
    largest = np.abs(coefficients).max(axis=1)
    limit = (1 << (_LPC_PRECISION - 1)) - 1
    shift = np.floor(np.log2(limit / np.maximum(largest, 2.0 ** -15))).astype(np.int64)
    shift = np.clip(shift, 0, 15)
    quantised = np.clip(np.round(coefficients * (2.0 ** shift)[:, None]), -limit, limit).astype(
        np.int64)
    prediction = np.zeros((rows, length - _LPC_ORDER), dtype=np.int64)
    for lag in range(_LPC_ORDER):
        prediction += quantised[:, [lag]] * blocks[:, _LPC_ORDER - 1 - lag:length - 1 - lag]
    return quantised, shift, blocks[:, _LPC_ORDER:] - (prediction >> shift[:, None])


def _rice_parameter(folded):
    """The Rice parameter of fewest bits for each row of zigzag-folded residuals: near the
    log of their mean, and the exact count decides between its neighbours."""
    mean = folded.mean(axis=1)
    guess = np.floor(np.log2(np.maximum(mean, 1))).astype(np.int64)
    candidates = np.clip(guess[:, None] + np.arange(-1, 2), 0, _RICE_ESCAPE - 1)
    costs = np.stack([(folded >> candidates[:, [i]]).sum(axis=1) + candidates[:, i] *
                      folded.shape[1] for i in range(3)], axis=1)
    return candidates[np.arange(len(folded)), costs.argmin(axis=1)]


class _Fields:
    """Fields of a bit stream laid out in sample slots: each row a subframe, each slot one
    of its samples. A slot holds a prefix (headers, `prefix_width` bits of `fields` at
    offsets in it), then `zeros` zero bits, then `value` in `width` bits: a warm-up sample
    or a Rice code."""

    def __init__(self, shape):
        self.prefix_width = np.zeros(shape, dtype=np.int64)
        self.zeros = np.zeros(shape, dtype=np.int64)
        self.value = np.zeros(shape, dtype=np.int64)
        self.width = np.zeros(shape, dtype=np.int64)
        self.fields = []  # (rows, slots, offsets, values, widths)

    def add_prefix(self, rows, slot, parts):
        """Appends `parts`, (values, width) of each of `rows`, to the prefix of `slot`."""
        for values, width in parts:
            self.fields.append((rows, slot, self.prefix_width[rows, slot].copy(),
                                values & ((1 << width) - 1), np.full(rows.size, width)))
            self.prefix_width[rows, slot] += width


def _subframes(blocks):
    """The fields of one subframe a row of `blocks` (int64 samples, each row a channel of a
    frame), each by the predictor of fewest residual bits: a fixed one or the LPC."""
    rows, length = blocks.shape
    candidates = [(0x10 | (order << 1), order, residual, []) for order, residual in
                  enumerate(_fixed_residuals(blocks))]  # type FIXED of the order
    if length > 2 * _LPC_ORDER:
        quantised, shift, residual = _lpc(blocks)
        header = [(np.full(rows, _LPC_PRECISION - 1), 4), (shift, 5)]
        header += [(quantised[:, lag], _LPC_PRECISION) for lag in range(_LPC_ORDER)]
        candidates.append((0x40 | ((_LPC_ORDER - 1) << 1), _LPC_ORDER, residual, header))  # LPC
    choice = np.argmin(np.stack([np.abs(c[2]).sum(axis=1) for c in candidates], axis=1), axis=1)
    fields = _Fields(blocks.shape)
    fields.value[:] = blocks  # the warm-up samples, 16-bit two's complement
    fields.width[:] = 16
    fields.value &= 0xFFFF
    for chosen, (kind, order, residual, header) in enumerate(candidates):
        picked = np.flatnonzero(choice == chosen)
        if picked.size == 0:
            continue
        signed = residual[picked]
        folded = np.where(signed >= 0, signed << 1, ((-signed) << 1) - 1)
        k = _rice_parameter(folded)[:, None]
        fields.value[picked, order:] = (1 << k) | (folded & ((1 << k) - 1))
        fields.width[picked, order:] = k + 1
        fields.zeros[picked, order:] = folded >> k
        fields.add_prefix(picked, 0, [(np.full(picked.size, kind), 8)])  # no wasted bits
        # Rice with a 5-bit parameter, one partition.
        fields.add_prefix(picked, order, [(values[picked], width) for values, width in header]
                          + [((0b01 << 9) | k[:, 0], 11)])
    return fields


def _place(words, position, values, widths):
    """Adds each value, `widths` bits wide, at its bit `position` of the big-endian stream
    of 32-bit `words` (as float64 sums, exact since no two fields share a bit)."""
    keep = widths > 0
    position, values, widths = position[keep], values[keep], widths[keep]
    word = position >> 5
    end = (position & 31) + widths
    fits = end <= 32
    first = np.where(fits, values << np.maximum(32 - end, 0), values >> np.maximum(end - 32, 0))
    words += np.bincount(word, weights=first.astype(np.float64), minlength=words.size)
    over = ~fits
    rest = (values[over] & ((1 << (end[over] - 32)) - 1)) << (64 - end[over])
    words += np.bincount(word[over] + 1, weights=rest.astype(np.float64), minlength=words.size)


def _frame_bodies(channels):
    """The subframes of every frame, each frame's padded to whole bytes, for `channels`
    (C, F, L) int64: channel c of frame f is channels[c, f]."""
    count, frames, length = channels.shape
    fields = _subframes(channels.transpose(1, 0, 2).reshape(frames * count, length))
    slot_bits = fields.prefix_width + fields.zeros + fields.width
    row_bits = slot_bits.sum(axis=1).reshape(frames, count)
    frame_bytes = (row_bits.sum(axis=1) + 7) // 8
    frame_start = np.concatenate(([0], np.cumsum(frame_bytes)[:-1])) * 8
    row_start = frame_start[:, None] + np.cumsum(row_bits, axis=1) - row_bits
    slot_start = row_start.reshape(-1, 1) + np.cumsum(slot_bits, axis=1) - slot_bits
    words = np.zeros((int(frame_bytes.sum()) + 3) // 4 + 1, dtype=np.float64)
    for rows, slot, offsets, values, widths in fields.fields:
        _place(words, slot_start[rows, slot] + offsets, values, widths)
    _place(words, (slot_start + fields.prefix_width + fields.zeros).ravel(),
           fields.value.ravel(), fields.width.ravel())
    stream = words.astype(">u4").tobytes()
    offsets = np.concatenate(([0], np.cumsum(frame_bytes)))
    return [stream[offsets[i]:offsets[i + 1]] for i in range(frames)]


def _stream_info(samples, rate, channels, total):
    fields = (BLOCK << 128 | BLOCK << 112  # block sizes; frame sizes unknown (0)
              | rate << 44 | (channels - 1) << 41 | (16 - 1) << 36 | total)
    digest = hashlib.md5(samples.astype("<i2").tobytes()).digest()
    return bytes([0x80, 0, 0, 34]) + fields.to_bytes(18, "big") + digest


def flac_file(samples, rate, max_bytes=None):
    """The FLAC file of `samples` (int16, one column a channel), and how many of its samples
    it holds: all, or the most whole frames that fit in `max_bytes`."""
    samples = np.asarray(samples, dtype=np.int16)
    if samples.ndim == 1:
        samples = samples[:, None]
    total, channels = samples.shape
    frames = []
    size = 0
    for start in range(0, total, 256 * BLOCK):  # about 25 s of sound at a time
        if max_bytes is not None and size > max_bytes:
            break
        part = samples[start:start + 256 * BLOCK].astype(np.int64)
        whole = part.shape[0] // BLOCK * BLOCK
        groups = [part[:whole].T.reshape(channels, -1, BLOCK)]
        if whole < part.shape[0]:
            groups.append(part[whole:].T[:, None, :])
        for group in groups:
            first = len(frames)
            bodies = _frame_bodies(group)
            frames += [_frame_header(first + i, group.shape[2], rate, channels) + body
                       for i, body in enumerate(bodies)]
            size += sum(len(frame) + 2 for frame in frames[first:])
    checks = _crc16(frames) if frames else []
    frames = [frame + int(crc).to_bytes(2, "big") for frame, crc in zip(frames, checks)]
    kept = len(frames)
    if max_bytes is not None:
        sizes = np.cumsum([0] + [len(frame) for frame in frames]) + 42
        kept = int(np.searchsorted(sizes, max_bytes, side="right")) - 1
    held = min(total, kept * BLOCK)
    return b"fLaC" + _stream_info(samples[:held], rate, channels, held) + b"".join(
        frames[:kept]), held
