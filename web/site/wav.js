// The samples of a 16-bit mono PCM WAV file after its header of `headerBytes` (the module's
// wavHeaderSize), read in place: a view, never a copy, so that a long sound costs the page
// no time.
export const fullScale = 32768;

export function samplesOfWav(bytes, headerBytes) {
  return new Int16Array(bytes.buffer, bytes.byteOffset + headerBytes,
    (bytes.byteLength - headerBytes) >> 1);
}
