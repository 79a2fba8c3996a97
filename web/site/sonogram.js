// Draws a short-time Fourier transform of a take's samples: time runs left to right on the
// shared time axis, frequency bottom to top on an axis of its own, up to a little above the
// highest partial, and brightness is the level in decibels below the loudest bin.
import { labelFont, pixelRatio, prepareCanvas } from './canvas.js';
import { axisWidth, drawTimeGrid, plotOf } from './timeline.js';

const frameSize = 2048;
const bins = frameSize / 2;
const floorDb = -90;     // levels at or below this are drawn black
const partialDb = -60;   // bins above this count when choosing the highest frequency shown
const lowestTopHz = 2000;
const frequencySteps = [100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000];
const labelSpacing = 22;  // CSS pixels between frequency labels, at least
const hann = Float64Array.from({ length: frameSize },
  (_, i) => 0.5 - 0.5 * Math.cos((2 * Math.PI * i) / frameSize));

// Dark blue through purple and orange to pale yellow, as 256 RGB entries.
const palette = (() => {
  const stops = [[0, 11, 12, 26], [0.35, 59, 31, 110], [0.6, 184, 51, 106],
    [0.8, 244, 140, 58], [1, 255, 243, 176]];
  const table = new Uint8Array(256 * 3);
  for (let i = 0; i < 256; ++i) {
    const t = i / 255;
    const upper = stops.findIndex(([at]) => at >= t);
    const [a, ...low] = stops[Math.max(0, upper - 1)];
    const [b, ...high] = stops[upper];
    const mix = b > a ? (t - a) / (b - a) : 1;
    for (let c = 0; c < 3; ++c) {
      table[3 * i + c] = Math.round(low[c] + (high[c] - low[c]) * mix);
    }
  }
  return table;
})();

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

// The power of every bin for `columns` frames centred evenly across the samples.
function powerSpectra(samples, columns) {
  const power = new Float32Array(columns * bins);
  const re = new Float64Array(frameSize);
  const im = new Float64Array(frameSize);
  for (let x = 0; x < columns; ++x) {
    const start = Math.floor(((x + 0.5) * samples.length) / columns) - frameSize / 2;
    for (let i = 0; i < frameSize; ++i) {
      const at = start + i;
      re[i] = at >= 0 && at < samples.length ? samples[at] * hann[i] : 0;
      im[i] = 0;
    }
    transform(re, im);
    for (let k = 0; k < bins; ++k) {
      power[x * bins + k] = re[k] * re[k] + im[k] * im[k];
    }
  }
  return power;
}

// The labelled frequencies up to `topHz`, spaced for a canvas `height` CSS pixels tall.
function frequencyTicks(topHz, height) {
  const step = frequencySteps.find((s) => (topHz / s) * labelSpacing <= height) ??
    frequencySteps.at(-1);
  return Array.from({ length: Math.floor(topHz / step) + 1 }, (_, i) => i * step);
}

function frequencyLabel(hz) {
  return hz < 1000 ? `${hz} Hz` : `${hz / 1000} kHz`;
}

export function drawSpectrogram(canvas, take) {
  const context = prepareCanvas(canvas);
  const samples = take.sound;
  const { left, width } = plotOf(canvas);
  const height = canvas.clientHeight;
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.clientWidth, height);
  const ratio = pixelRatio();
  const columns = Math.max(1, Math.round(width * ratio));
  const rows = canvas.height;
  const power = powerSpectra(samples, columns);
  const peak = power.reduce((a, b) => Math.max(a, b), 0) || 1;
  const partialLevel = peak * 10 ** (partialDb / 10);
  let highest = 0;
  power.forEach((p, i) => {
    if (p >= partialLevel) {
      highest = Math.max(highest, i % bins);
    }
  });
  const hzPerBin = take.sampleRate / frameSize;
  const topBin = Math.min(bins, Math.max(Math.ceil(lowestTopHz / hzPerBin),
    Math.ceil(highest * 1.1)));

  const image = context.createImageData(columns, rows);
  for (let y = 0; y < rows; ++y) {
    const low = Math.floor(((rows - 1 - y) * topBin) / rows);
    const high = Math.max(low + 1, Math.floor(((rows - y) * topBin) / rows));
    for (let x = 0; x < columns; ++x) {
      let p = 0;
      for (let k = low; k < high; ++k) {
        p = Math.max(p, power[x * bins + k]);
      }
      const db = 10 * Math.log10(p / peak + 1e-30);
      const level = Math.min(1, Math.max(0, (db - floorDb) / -floorDb));
      const colour = Math.round(level * 255) * 3;
      const pixel = 4 * (y * columns + x);
      image.data.set(palette.subarray(colour, colour + 3), pixel);
      image.data[pixel + 3] = 255;
    }
  }
  context.putImageData(image, Math.round(left * ratio), 0);
  drawTimeGrid(context, canvas, take.duration, 'rgba(255, 255, 255, 0.12)');

  // The frequency axis: a tick and a label at each labelled frequency.
  const topHz = topBin * hzPerBin;
  labelFont(context, '#5d6677');
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  for (const hz of frequencyTicks(topHz, height)) {
    const y = Math.round(height * (1 - hz / topHz));
    context.fillRect(axisWidth - 4, Math.min(height - 1, y), 4, 1);
    context.fillText(frequencyLabel(hz), axisWidth - 6, Math.min(height - 6, Math.max(6, y)));
  }
}
