// The samples of a 16-bit mono PCM WAV file with the 44-byte header that save_audio writes.
export const sampleRate = 44100;
const headerBytes = 44;

export function samplesOfWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const samples = new Float32Array((bytes.byteLength - headerBytes) >> 1);
  for (let i = 0; i < samples.length; ++i) {
    samples[i] = view.getInt16(headerBytes + 2 * i, true) / 32768;
  }
  return samples;
}
