// The renderings of notes kept between renders by the worker that plans and joins them,
// each by what makes a note: its pitch class, height, seconds and harmonics. Bounded to
// `limit` bytes, the least recently used dropped first. Loaded by worker.js with
// importScripts.
class KeptRenderings {
  constructor(limit) {
    this.limit = limit;
    this.byNote = new Map();  // in order of last use
    this.bytes = 0;
  }

  static keyOf(share, i) {
    return `${share.notes[i]} ${share.heights[i]} ${share.seconds[i]} ${share.harmonics}`;
  }

  // The rendering of `key`, now the most recently used; undefined for one not kept.
  take(key) {
    const bytes = this.byNote.get(key);
    if (bytes !== undefined) {
      this.byNote.delete(key);
      this.byNote.set(key, bytes);
    }
    return bytes;
  }

  // Keeps a copy of `bytes`, which may be a view into a larger buffer.
  keep(key, bytes) {
    if (bytes.length > this.limit || this.byNote.has(key)) {
      return;
    }
    this.byNote.set(key, bytes.slice());
    this.bytes += bytes.length;
    for (const [oldest, dropped] of this.byNote) {
      if (this.bytes <= this.limit) {
        break;
      }
      this.byNote.delete(oldest);
      this.bytes -= dropped.length;
    }
  }
}
