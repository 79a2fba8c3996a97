// Draws the samples as a waveform: for every pixel column, a pale bar from the lowest to the
// highest sample that falls in it and a darker one as high as their root mean square.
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
  const scale = middle * 0.95;
  const perColumn = samples.length / width;
  for (let x = 0; x < width; ++x) {
    const first = Math.floor(x * perColumn);
    const last = Math.min(samples.length, Math.max(first + 1, Math.floor((x + 1) * perColumn)));
    let low = 1;
    let high = -1;
    let squares = 0;
    for (let i = first; i < last; ++i) {
      low = Math.min(low, samples[i]);
      high = Math.max(high, samples[i]);
      squares += samples[i] * samples[i];
    }
    if (high >= low) {
      const rms = Math.sqrt(squares / (last - first));
      context.fillStyle = '#a9c3ef';
      context.fillRect(x, middle - high * scale, 1, Math.max(1, (high - low) * scale));
      context.fillStyle = '#2f6fdb';
      context.fillRect(x, middle - rms * scale, 1, Math.max(1, 2 * rms * scale));
    }
  }
}
