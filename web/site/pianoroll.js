// Draws a take's notes as a piano roll: a row per pitch from the lowest of the score to the
// highest, labelled with its name and height (every row where there is room, else every C,
// with a line between octaves), and a bar per note over its time in the take's span. What it
// drew stays on the canvas as `drawn`: the rows' labels from the lowest up and, per note in
// score order, its row's index and its left and right ends in CSS pixels (off the plot for
// a note outside the span).
import { labelFont, pixelRatio, prepareCanvas } from './canvas.js';
import { axisWidth, drawTimeGrid, plotOf } from './timeline.js';

const names = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
const blackKeys = new Set([1, 3, 6, 8, 10]);
const tallestRow = 14;   // CSS pixels
const labelHeight = 12;  // CSS pixels between row labels, at least
const margin = 4;        // CSS pixels above and below the rows

function pitchLabel(row) {
  return `${names[row % 12]}${Math.floor(row / 12)}`;
}

export function drawPianoRoll(canvas, take) {
  const context = prepareCanvas(canvas);
  const { notes, heights } = take.score;
  const count = take.noteCount;
  const pitch = Int16Array.from(notes, (note, i) => heights[i] * 12 + note);
  const lowest = pitch.reduce((a, b) => Math.min(a, b), Infinity);
  const highest = pitch.reduce((a, b) => Math.max(a, b), -Infinity);
  const rowCount = count > 0 ? highest - lowest + 1 : 0;
  const drawn = { rows: Array.from({ length: rowCount }, (_, r) => pitchLabel(lowest + r)),
    row: new Int16Array(count), left: new Float32Array(count), right: new Float32Array(count) };
  canvas.drawn = drawn;
  if (count === 0) {
    return;
  }

  const { left, width } = plotOf(canvas);
  const height = canvas.clientHeight;
  const rowHeight = Math.min(tallestRow, (height - 2 * margin) / rowCount);
  const bottom = (height + rowCount * rowHeight) / 2;
  const rowTop = (r) => bottom - (r + 1) * rowHeight;

  context.fillStyle = '#eef0f4';
  for (let r = 0; r < rowCount; ++r) {
    if (blackKeys.has((lowest + r) % 12)) {
      context.fillRect(left, rowTop(r), width, rowHeight);
    }
  }
  drawTimeGrid(context, canvas, take, '#dfe3ea');

  labelFont(context, '#5d6677');
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  const everyRow = rowHeight >= labelHeight;
  for (let r = 0; r < rowCount; ++r) {
    const octave = (lowest + r) % 12 === 0;
    if (everyRow || (octave && r * rowHeight >= labelHeight / 2)) {
      context.fillText(drawn.rows[r], axisWidth - 6, rowTop(r) + rowHeight / 2);
    }
    if (!everyRow && octave) {
      context.fillRect(left, Math.round(rowTop(r) + rowHeight), width, 1);
    }
  }

  // Bars at least a device pixel wide, a little apart where there is room, clipped to the
  // plot; only those of the notes in the span are drawn.
  const { start, end } = take.span;
  const perSample = (width / (end - start || 1)) / take.sampleRate;
  const xOf = (sample) => left + (sample - start * take.sampleRate) * perSample;
  const thinnest = 1 / pixelRatio();
  const gap = rowHeight > 4 ? 1 : 0;
  for (let i = 0; i < count; ++i) {
    drawn.row[i] = pitch[i] - lowest;
    drawn.left[i] = xOf(take.starts[i]);
    drawn.right[i] = xOf(take.starts[i + 1]);
  }
  context.save();
  context.beginPath();
  context.rect(left, 0, width, height);
  context.clip();
  context.fillStyle = '#2f6fdb';
  const last = take.noteAtSample(end * take.sampleRate);
  for (let i = take.noteAtSample(start * take.sampleRate); i <= last; ++i) {
    const x0 = drawn.left[i];
    const x1 = drawn.right[i];
    const barWidth = x1 - x0 > 3 ? x1 - x0 - 1 : Math.max(thinnest, x1 - x0);
    context.fillRect(x0, rowTop(drawn.row[i]) + gap, barWidth, rowHeight - 2 * gap);
  }
  context.restore();
}
