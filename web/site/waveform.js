// Draws the take's span of its samples as a waveform: for every device pixel column, a pale
// bar from the lowest to the highest sample that falls in it and a darker one as high as
// their root mean square; zoomed in to under `waveSpan` seconds, the wave itself, a line
// through every sample (the canvas's `drawnWave` then true). Every note peaks at full
// scale, so the notes take turns in two colours to show where each begins and ends.
import { pixelRatio, prepareCanvas } from './canvas.js';
import { drawTimeGrid, plotOf } from './timeline.js';
import { fullScale } from './wav.js';

// Pale and dark colours of even and odd notes.
const colours = [['#a9c3ef', '#2f6fdb'], ['#a6dccf', '#17866d']];
const mostPerColumn = 2048;
export const waveSpan = 0.05;

// The wave of the span: a line through its samples, in its notes' dark colours.
function drawWave(context, take, left, width, middle, scale) {
  const { sound, starts, span, sampleRate } = take;
  const from = span.start * sampleRate;
  const perPixel = width / ((span.end - span.start) * sampleRate);
  const first = Math.max(0, Math.floor(from));
  const last = Math.min(sound.length - 1, Math.ceil(span.end * sampleRate));
  context.lineWidth = 1.5;
  // A path per note, from its first sample in the span to the next note's first.
  for (let note = take.noteAtSample(first), i = first; ; ++note) {
    const end = Math.min(last, note + 1 < take.noteCount ? starts[note + 1] : last);
    context.beginPath();
    for (let k = i; k <= end; ++k) {
      const x = left + (k - from) * perPixel;
      const y = middle - sound[k] * scale;
      if (k === i) {
        context.moveTo(x, y);
      } else {
        context.lineTo(x, y);
      }
    }
    context.strokeStyle = colours[note % 2][1];
    context.stroke();
    if (end >= last) {
      break;
    }
    i = end;
  }
}

export function drawWaveform(canvas, take) {
  const context = prepareCanvas(canvas);
  const { left, width } = plotOf(canvas);
  const height = canvas.clientHeight;
  const middle = height / 2;
  drawTimeGrid(context, canvas, take, '#e6e9ee');
  context.fillStyle = '#d9dde4';
  context.fillRect(left, Math.floor(middle), width, 1);
  const { sound, starts } = take;
  if (sound.length === 0) {
    return;
  }
  const scale = (middle * 0.95) / fullScale;
  if (take.span.end - take.span.start < waveSpan) {
    context.save();
    context.beginPath();
    context.rect(left, 0, width, height);
    context.clip();
    drawWave(context, take, left, width, middle, scale);
    context.restore();
    canvas.drawnWave = true;
    return;
  }
  canvas.drawnWave = false;
  const ratio = pixelRatio();
  const columns = Math.max(1, Math.round(width * ratio));
  const from = take.span.start * take.sampleRate;
  const perColumn = ((take.span.end - take.span.start) * take.sampleRate) / columns;
  // A column of a long span reads every `stride`-th of its samples, so that no drawing
  // reads more than a few million.
  const stride = Math.max(1, Math.floor(perColumn / mostPerColumn));
  let note = take.noteAtSample(from);
  for (let x = 0; x < columns; ++x) {
    const first = Math.max(0, Math.floor(from + x * perColumn));
    const last = Math.min(sound.length, Math.max(first + 1, Math.floor(from + (x + 1) * perColumn)));
    while (note + 1 < take.noteCount && starts[note + 1] <= first) {
      ++note;
    }
    let low = fullScale;
    let high = -fullScale;
    let squares = 0;
    let count = 0;
    for (let i = first; i < last; i += stride) {
      ++count;
      const sample = sound[i];
      low = Math.min(low, sample);
      high = Math.max(high, sample);
      squares += sample * sample;
    }
    if (high >= low) {
      const [pale, dark] = colours[note % 2];
      const rms = Math.sqrt(squares / count);
      const at = left + x / ratio;
      context.fillStyle = pale;
      context.fillRect(at, middle - high * scale, 1 / ratio, Math.max(1 / ratio, (high - low) * scale));
      context.fillStyle = dark;
      context.fillRect(at, middle - rms * scale, 1 / ratio, Math.max(1 / ratio, 2 * rms * scale));
    }
  }
}
