// The samples of a 16-bit mono PCM WAV file with the 44-byte header that save_audio writes,
// read in place: a view, never a copy, so that a long sound costs the page no time.
export const headerBytes = 44;
export const fullScale = 32768;

export function samplesOfWav(bytes) {
  return new Int16Array(bytes.buffer, bytes.byteOffset + headerBytes,
    (bytes.byteLength - headerBytes) >> 1);
}
