// Draws the samples as a waveform: for every pixel column, a bar from the lowest to the
// highest sample that falls in it.
import { prepareCanvas } from './canvas.js';

export function drawWaveform(canvas, samples) {
  const context = prepareCanvas(canvas);
  const { width, height } = canvas;
  const middle = height / 2;
  context.fillStyle = '#d9dde4';
  context.fillRect(0, Math.floor(middle), width, 1);
  if (samples.length === 0) {
    return;
  }
  context.fillStyle = '#2f6fdb';
  const perColumn = samples.length / width;
  for (let x = 0; x < width; ++x) {
    const first = Math.floor(x * perColumn);
    const last = Math.max(first + 1, Math.floor((x + 1) * perColumn));
    let low = 1;
    let high = -1;
    for (let i = first; i < last && i < samples.length; ++i) {
      low = Math.min(low, samples[i]);
      high = Math.max(high, samples[i]);
    }
    if (high >= low) {
      const top = middle - high * middle * 0.95;
      const bottom = middle - low * middle * 0.95;
      context.fillRect(x, top, 1, Math.max(1, bottom - top));
    }
  }
}
