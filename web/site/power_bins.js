// The short-time power spectra behind the spectrogram, worked out in power_worker.js so
// that a long span costs the page no time.
import { fullScale } from './wav.js';

export const frameSize = 2048;
export const bins = frameSize / 2;
const hann = Float64Array.from({ length: frameSize },
  (_, i) => 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / frameSize));

// In-place radix-2 transform of a frame of frameSize values.
function transform(re, im) {
  for (let i = 1, j = 0; i < frameSize; ++i) {
    let bit = frameSize >> 1;
    for (; j & bit; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let size = 2; size <= frameSize; size <<= 1) {
    const step = (-2 * Math.PI) / size;
    for (let start = 0; start < frameSize; start += size) {
      for (let k = 0; k < size / 2; ++k) {
        const wr = Math.cos(step * k);
        const wi = Math.sin(step * k);
        const a = start + k;
        const b = a + size / 2;
        const tr = re[b] * wr - im[b] * wi;
        const ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

// The power of every bin for `columns` frames centred evenly across samples `from` to `to`.
export function powerSpectra(samples, from, to, columns) {
  const power = new Float32Array(columns * bins);
  const re = new Float64Array(frameSize);
  const im = new Float64Array(frameSize);
  for (let x = 0; x < columns; ++x) {
    const start = Math.floor(from + ((x + 0.5) * (to - from)) / columns) - frameSize / 2;
    for (let i = 0; i < frameSize; ++i) {
      const at = start + i;
      re[i] = at >= 0 && at < samples.length ? (samples[at] / fullScale) * hann[i] : 0;
      im[i] = 0;
    }
    transform(re, im);
    for (let k = 0; k < bins; ++k) {
      power[x * bins + k] = re[k] * re[k] + im[k] * im[k];
    }
  }
  return power;
}

