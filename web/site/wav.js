// The samples of a 16-bit mono PCM WAV file with the 44-byte header that save_audio writes,
// and its rate, as that header gives it.
const headerBytes = 44;
const sampleRateOffset = 24;

export function sampleRateOfWav(bytes) {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength)
    .getUint32(sampleRateOffset, true);
}

export function samplesOfWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const samples = new Float32Array((bytes.byteLength - headerBytes) >> 1);
  for (let i = 0; i < samples.length; ++i) {
    samples[i] = view.getInt16(headerBytes + 2 * i, true) / 32768;
  }
  return samples;
}
