// Draws a short-time Fourier transform of the take's span of its samples: time runs left to
// right on the shared time axis, frequency bottom to top on an axis of its own, up to a
// little above the highest partial, and brightness is the level in decibels below the
// loudest bin. The spectra come from a worker, one request at a time: a drawing asked for
// while one is out waits for it and takes the place of any other waiting, so only the
// latest is painted. The canvas is `pending` from a drawing's request until it is painted.
import { labelFont, pixelRatio, prepareCanvas } from './canvas.js';
import { bins, frameSize } from './power_bins.js';
import { axisWidth, drawTimeGrid, plotOf } from './timeline.js';

const floorDb = -90;     // levels at or below this are drawn black
const partialDb = -60;   // bins above this count when choosing the highest frequency shown
const lowestTopHz = 2000;
const frequencySteps = [100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000];
const labelSpacing = 22;  // CSS pixels between frequency labels, at least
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

// The labelled frequencies up to `topHz`, spaced for a canvas `height` CSS pixels tall.
function frequencyTicks(topHz, height) {
  const step = frequencySteps.find((s) => (topHz / s) * labelSpacing <= height) ??
    frequencySteps.at(-1);
  return Array.from({ length: Math.floor(topHz / step) + 1 }, (_, i) => i * step);
}

function frequencyLabel(hz) {
  return hz < 1000 ? `${hz} Hz` : `${hz / 1000} kHz`;
}

const spectra = new Worker('power_worker.js', { type: 'module' });
let soundSent = null;  // the take whose sound the worker holds
let asked = null;      // {canvas, take} of the request out
let waiting = null;    // {canvas, take} of the drawing asked for since

function columnsOf(canvas) {
  return Math.max(1, Math.round(plotOf(canvas).width * pixelRatio()));
}

function ask(drawing) {
  const { canvas, take } = drawing;
  if (soundSent !== take) {
    // The Blob, not the bytes: cloning a long sound's bytes would cost the page's thread.
    spectra.postMessage({ file: take.file, headerBytes: take.headerBytes });
    soundSent = take;
  }
  asked = drawing;
  const { start, end } = take.span;
  spectra.postMessage({ from: start * take.sampleRate, to: end * take.sampleRate,
    columns: columnsOf(canvas) });
}

spectra.onmessage = ({ data: { power } }) => {
  const { canvas, take } = asked;
  asked = null;
  if (waiting !== null) {
    const next = waiting;
    waiting = null;
    ask(next);
    return;
  }
  paint(canvas, take, power);
  canvas.pending = false;
};

export function drawSpectrogram(canvas, take) {
  canvas.pending = true;
  if (asked === null) {
    ask({ canvas, take });
  } else {
    waiting = { canvas, take };
  }
}

function paint(canvas, take, power) {
  const context = prepareCanvas(canvas);
  const { left } = plotOf(canvas);
  const height = canvas.clientHeight;
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, canvas.clientWidth, height);
  const ratio = pixelRatio();
  const columns = power.length / bins;
  const rows = canvas.height;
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
  drawTimeGrid(context, canvas, take, 'rgba(255, 255, 255, 0.12)');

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
