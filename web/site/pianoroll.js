// Draws a take's notes as a piano roll: a row per pitch from the lowest of the score to the
// highest, labelled with its name and height, and a bar per note over its time. What it drew
// stays on the canvas as `drawn`: the rows' labels from the lowest up and, per bar in score
// order, its row's index and its left and right ends in CSS pixels.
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
  drawTimeGrid(context, canvas, take.duration, '#dfe3ea');

  labelFont(context, '#5d6677');
  context.textAlign = 'right';
  context.textBaseline = 'middle';
  const every = Math.ceil(labelHeight / rowHeight);
  for (let r = 0; r < rowCount; r += every) {
    context.fillText(drawn.rows[r], axisWidth - 6, rowTop(r) + rowHeight / 2);
  }

  // Bars at least a device pixel wide, a little apart where there is room.
  const scale = take.samples > 0 ? width / take.samples : 0;
  const thinnest = 1 / pixelRatio();
  const gap = rowHeight > 4 ? 1 : 0;
  context.fillStyle = '#2f6fdb';
  for (let i = 0; i < count; ++i) {
    const r = pitch[i] - lowest;
    const x0 = left + take.starts[i] * scale;
    const x1 = left + take.starts[i + 1] * scale;
    drawn.row[i] = r;
    drawn.left[i] = x0;
    drawn.right[i] = x1;
    const barWidth = x1 - x0 > 3 ? x1 - x0 - 1 : Math.max(thinnest, x1 - x0);
    context.fillRect(x0, rowTop(r) + gap, barWidth, rowHeight - 2 * gap);
  }
}
