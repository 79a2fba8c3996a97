// Draws a take's notes as a piano roll: a row per pitch from the lowest of the score to the
// highest, labelled with its name and height (every row where there is room, else every C,
// with a line between octaves), and a bar per note over its time in the take's span, in
// whole device pixels, so that thousands of notes stay crisp. What it drew stays on the
// canvas as `drawn`: the rows' labels from the lowest up, the indices of the rows labelled,
// the middle of each row in CSS pixels from the top and, per note in score order, its row's
// index and its left and right ends in CSS pixels (off the plot for a note outside the span).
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
  const pitch = take.score.pitches;
  const count = take.noteCount;
  let lowest = Infinity;
  let highest = -Infinity;
  for (const p of pitch) {
    lowest = Math.min(lowest, p);
    highest = Math.max(highest, p);
  }
  const rowCount = count > 0 ? highest - lowest + 1 : 0;
  const drawn = { rows: Array.from({ length: rowCount }, (_, r) => pitchLabel(lowest + r)),
    labelled: [], middles: new Float32Array(rowCount), row: new Int16Array(count),
    left: new Float32Array(count), right: new Float32Array(count) };
  canvas.drawn = drawn;
  if (count === 0) {
    return;
  }

  const { left, width } = plotOf(canvas);
  const height = canvas.clientHeight;
  const rowHeight = Math.min(tallestRow, (height - 2 * margin) / rowCount);
  const bottom = (height + rowCount * rowHeight) / 2;
  const rowTop = (r) => bottom - (r + 1) * rowHeight;
  drawn.middles.forEach((_, r) => {
    drawn.middles[r] = rowTop(r) + rowHeight / 2;
  });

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
      drawn.labelled.push(r);
    }
    if (!everyRow && octave) {
      context.fillRect(left, Math.round(rowTop(r) + rowHeight), width, 1);
    }
  }

  // Bars from the device pixel column a note starts in to the one it ends in, at least one
  // column wide and one pixel tall, a column apart where there is room, within the plot;
  // only those of the notes in the span are drawn, and a row's column only once however
  // many notes fall in it.
  const { start, end } = take.span;
  const perSample = (width / (end - start || 1)) / take.sampleRate;
  const xOf = (sample) => left + (sample - start * take.sampleRate) * perSample;
  for (let i = 0; i < count; ++i) {
    drawn.row[i] = pitch[i] - lowest;
    drawn.left[i] = xOf(take.starts[i]);
    drawn.right[i] = xOf(take.starts[i + 1]);
  }
  const ratio = pixelRatio();
  const plotStart = Math.round(left * ratio);
  const plotEnd = Math.round((left + width) * ratio);
  const gap = rowHeight > 4 ? 1 : 0;
  const rowTops = Float64Array.from({ length: rowCount },
    (_, r) => Math.round((rowTop(r) + gap) * ratio));
  const rowBottoms = rowTops.map((top, r) =>
    Math.max(top + 1, Math.round((rowTop(r) + rowHeight - gap) * ratio)));
  const drawnTo = new Float64Array(rowCount).fill(-Infinity);  // per row, the column reached
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.fillStyle = '#2f6fdb';
  const last = take.noteAtSample(end * take.sampleRate);
  for (let i = take.noteAtSample(start * take.sampleRate); i <= last; ++i) {
    const row = drawn.row[i];
    let x0 = Math.floor(drawn.left[i] * ratio);
    let x1 = Math.round(drawn.right[i] * ratio);
    x1 = Math.min(plotEnd, Math.max(x0 + 1, x1 - x0 > 3 ? x1 - 1 : x1));
    x0 = Math.max(x0, plotStart, drawnTo[row]);
    if (x1 > x0) {
      context.fillRect(x0, rowTops[row], x1 - x0, rowBottoms[row] - rowTops[row]);
      drawnTo[row] = x1;
    }
  }
}
