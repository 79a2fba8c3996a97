"""A reader of the FLAC files that the package writes, from the format itself: STREAMINFO,
frames of fixed-predictor, LPC or verbatim subframes with Rice-coded residuals, and both
CRCs checked. Slow, bit by bit: for test sounds of seconds."""

import hashlib


class Bits:
    def __init__(self, data):
        self.data = data
        self.position = 0  # in bits

    def read(self, count):
        value = 0
        for _ in range(count):
            byte = self.data[self.position >> 3]
            value = (value << 1) | ((byte >> (7 - (self.position & 7))) & 1)
            self.position += 1
        return value

    def signed(self, count):
        value = self.read(count)
        return value - (1 << count) if value >> (count - 1) else value

    def unary(self):
        zeros = 0
        while self.read(1) == 0:
            zeros += 1
        return zeros

    def align(self):
        self.position = (self.position + 7) & ~7


def crc(data, polynomial, width):
    value = 0
    for byte in data:
        value ^= byte << (width - 8)
        for _ in range(8):
            value = (value << 1) ^ polynomial if value >> (width - 1) else value << 1
            value &= (1 << width) - 1
    return value


def read_flac(data):
    """(samples per channel as lists, rate, the STREAMINFO's total) of a FLAC file."""
    assert data[:4] == b"fLaC"
    bits = Bits(data)
    bits.position = 32
    last, kind, length = bits.read(1), bits.read(7), bits.read(24)
    assert (last, kind, length) == (1, 0, 34)
    min_block, max_block = bits.read(16), bits.read(16)
    bits.read(48)
    rate, channels, depth = bits.read(20), bits.read(3) + 1, bits.read(5) + 1
    total = bits.read(36)
    digest = data[bits.position // 8 + 0:bits.position // 8 + 16]
    bits.position += 128
    assert depth == 16 and min_block == max_block == 4096
    decoded = [[] for _ in range(channels)]
    while bits.position < len(data) * 8:
        start = bits.position // 8
        assert bits.read(16) == 0xFFF8
        block_code, rate_code = bits.read(4), bits.read(4)
        assert bits.read(4) == channels - 1 and bits.read(3) == 0b100 and bits.read(1) == 0
        lead = bits.read(8)
        extra = 0 if lead < 0x80 else bin(lead).index("0", 2) - 3
        for _ in range(extra):
            bits.read(8)
        size = 4096 if block_code == 12 else bits.read(16) + 1
        assert block_code in (12, 7)
        assert bits.read(8) == crc(data[start:bits.position // 8 - 1], 0x07, 8)
        for channel in range(channels):
            assert bits.read(1) == 0
            kind = bits.read(6)
            assert bits.read(1) == 0
            samples = decoded[channel]
            if kind == 1:
                samples += [bits.signed(16) for _ in range(size)]
                continue
            if kind & 0b100000:  # LPC
                order = (kind & 0b11111) + 1
                warm = [bits.signed(16) for _ in range(order)]
                precision = bits.read(4) + 1
                shift = bits.signed(5)
                coefficients = [bits.signed(precision) for _ in range(order)]
            else:
                assert kind & 0b111000 == 0b001000
                order = kind & 7
                warm = [bits.signed(16) for _ in range(order)]
                shift = 0
                coefficients = {0: [], 1: [1], 2: [2, -1], 3: [3, -3, 1],
                                4: [4, -6, 4, -1]}[order]
            method, partitions = bits.read(2), bits.read(4)
            assert partitions == 0 and method in (0, 1)
            k = bits.read(5 if method else 4)
            residual = []
            for _ in range(size - order):
                folded = (bits.unary() << k) | bits.read(k)
                residual.append(folded >> 1 if folded % 2 == 0 else -((folded + 1) >> 1))
            signal = list(warm)
            for r in residual:
                prediction = sum(c * signal[-1 - i] for i, c in enumerate(coefficients))
                signal.append((prediction >> shift) + r)
            samples += signal
        bits.align()
        assert bits.read(16) == crc(data[start:bits.position // 8 - 2], 0x8005, 16)
    interleaved = b"".join(int(decoded[c][i]).to_bytes(2, "little", signed=True)
                           for i in range(len(decoded[0])) for c in range(channels))
    assert hashlib.md5(interleaved).digest() == digest
    return decoded, rate, total
