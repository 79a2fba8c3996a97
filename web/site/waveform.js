// Draws a take's samples as a waveform: for every device pixel column, a pale bar from the
// lowest to the highest sample that falls in it and a darker one as high as their root mean
// square. Every note peaks at 1, so the notes take turns in two colours to show where each
// begins and ends.
import { pixelRatio, prepareCanvas } from './canvas.js';
import { drawTimeGrid, plotOf } from './timeline.js';

// Pale and dark colours of even and odd notes.
const colours = [['#a9c3ef', '#2f6fdb'], ['#a6dccf', '#17866d']];

export function drawWaveform(canvas, take) {
  const context = prepareCanvas(canvas);
  const { left, width } = plotOf(canvas);
  const height = canvas.clientHeight;
  const middle = height / 2;
  drawTimeGrid(context, canvas, take.duration, '#e6e9ee');
  context.fillStyle = '#d9dde4';
  context.fillRect(left, Math.floor(middle), width, 1);
  const { sound, starts } = take;
  if (sound.length === 0) {
    return;
  }
  const ratio = pixelRatio();
  const columns = Math.max(1, Math.round(width * ratio));
  const scale = middle * 0.95;
  const perColumn = sound.length / columns;
  let note = 0;
  for (let x = 0; x < columns; ++x) {
    const first = Math.floor(x * perColumn);
    const last = Math.min(sound.length, Math.max(first + 1, Math.floor((x + 1) * perColumn)));
    while (note + 1 < take.noteCount && starts[note + 1] <= first) {
      ++note;
    }
    let low = 1;
    let high = -1;
    let squares = 0;
    for (let i = first; i < last; ++i) {
      low = Math.min(low, sound[i]);
      high = Math.max(high, sound[i]);
      squares += sound[i] * sound[i];
    }
    if (high >= low) {
      const [pale, dark] = colours[note % 2];
      const rms = Math.sqrt(squares / (last - first));
      const at = left + x / ratio;
      context.fillStyle = pale;
      context.fillRect(at, middle - high * scale, 1 / ratio, Math.max(1 / ratio, (high - low) * scale));
      context.fillStyle = dark;
      context.fillRect(at, middle - rms * scale, 1 / ratio, Math.max(1 / ratio, 2 * rms * scale));
    }
  }
}
