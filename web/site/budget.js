// How much the page takes: a link's score and a file's are refused past `scoreBytes`, with
// their size, and a score whose sound would pass `soundBytes` is refused before it renders;
// the renderers keep up to `keptRenderingBytes` of their notes' renderings between renders.
export const scoreBytes = 4 * 1000 * 1000;
export const soundBytes = 512 * 1000 * 1000;
export const keptRenderingBytes = 256 * 1000 * 1000;

// A size as a user reads it: "812 bytes", "38 kB", "10.5 MB", "1.2 GB".
export function sizeInWords(bytes) {
  const units = [[1e9, 'GB'], [1e6, 'MB'], [1e3, 'kB']];
  for (const [size, name] of units) {
    if (bytes >= size) {
      const value = bytes / size;
      return `${value < 10 ? value.toFixed(1).replace(/\.0$/, '') : Math.round(value)} ${name}`;
    }
  }
  return `${bytes} bytes`;
}

// A size and a limit in words, in bytes where the words would read alike.
function sizesApart(bytes, limit) {
  const [size, most] = [bytes, limit].map(sizeInWords);
  return size === most ? [bytes, limit].map((n) => `${n.toLocaleString('en')} bytes`)
    : [size, most];
}

// The refusal of a score of `bytes` bytes, `what` ("The link's score", "“big.txt”"); of
// one larger than the budget when `bytes` is null, as for a link read no further.
export function tooLarge(what, bytes) {
  if (bytes === null) {
    return `${what} is larger than the page takes, scores of up to ${sizeInWords(scoreBytes)}.`;
  }
  const [size, most] = sizesApart(bytes, scoreBytes);
  return `${what} is ${size}; the page takes scores of up to ${most}.`;
}

// The refusal of a sound whose WAV file is `bytes` bytes, or null for one the page can hold.
export function soundTooLarge(bytes) {
  if (bytes <= soundBytes) {
    return null;
  }
  const [size, most] = sizesApart(bytes, soundBytes);
  return `The sound of this score would be ${size}; the page holds sounds of up to ${most}: ` +
    'render it with score2wav.';
}
