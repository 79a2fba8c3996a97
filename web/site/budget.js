// How much score the page takes: a link's score and a file's are refused past it, with
// their size.
export const scoreBytes = 4 * 1000 * 1000;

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

// The refusal of a score of `bytes` bytes, `what` ("The link's score", "“big.txt”").
export function tooLarge(what, bytes) {
  return `${what} is ${sizeInWords(bytes)}; the page takes scores of up to ` +
    `${sizeInWords(scoreBytes)}.`;
}
