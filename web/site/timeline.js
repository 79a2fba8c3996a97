// The time axis that the piano roll, the waveform, the spectrogram and the ruler below them
// share: each keeps `axisWidth` CSS pixels on its left for its own labels and shows the
// span of the sound's time in view, {start, end} in seconds, from there to `rightMargin`
// short of its right edge, so one x is one time in all of them.
import { labelFont, prepareCanvas } from './canvas.js';

export const axisWidth = 56;
const rightMargin = 12;
const labelSpacing = 80;  // CSS pixels between time labels, at least

// Tick steps in seconds; sounds of a minute or more are labelled in minutes:seconds and
// ticked in whole seconds.
const steps = [0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1, 2, 5, 10, 15,
  30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800];
const minutesFrom = 60;

// The x range of the span in view on `canvas`, in CSS pixels.
export function plotOf(canvas) {
  return { left: axisWidth, width: Math.max(1, canvas.clientWidth - axisWidth - rightMargin) };
}

export function xAt(canvas, seconds, { start, end }) {
  const { left, width } = plotOf(canvas);
  return left + (end > start ? ((seconds - start) / (end - start)) * width : 0);
}

// The time at x CSS pixels from the canvas's left edge, within the span.
export function secondsAt(canvas, x, { start, end }) {
  const { left, width } = plotOf(canvas);
  return Math.min(end, Math.max(start, start + ((x - left) / width) * (end - start)));
}

function label(seconds, step, duration) {
  if (duration < minutesFrom) {
    const decimals = String(step).split('.')[1]?.length ?? 0;
    return `${Number(seconds.toFixed(decimals))} s`;
  }
  const whole = Math.round(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

// The span in view in words: "2.5 s – 4 s of 16 s", with as many decimals as its length
// needs.
export function spanInWords({ start, end }, duration) {
  const decimals = Math.min(6, Math.max(0, 2 - Math.floor(Math.log10(end - start || 1))));
  const seconds = (value) => `${Number(value.toFixed(decimals))} s`;
  return `${seconds(start)} – ${seconds(end)} of ${seconds(duration)}`;
}

// The labelled times of the span of a sound `duration` seconds long, drawn `width` CSS
// pixels wide.
export function timeTicks(span, duration, width) {
  const length = span.end - span.start;
  const usable = steps.filter((step) => duration < minutesFrom || step >= 1);
  const step = usable.find((s) => (length / s) * labelSpacing <= width) ?? usable.at(-1);
  const first = Math.ceil(span.start / step - 1e-9);
  const last = Math.floor(span.end / step + 1e-9);
  return Array.from({ length: Math.max(0, last - first + 1) }, (_, i) => ({
    seconds: (first + i) * step,
    text: label((first + i) * step, step, duration),
  }));
}

// Faint vertical lines at the labelled times of the take's span, across the whole height.
export function drawTimeGrid(context, canvas, take, colour) {
  context.fillStyle = colour;
  for (const { seconds } of timeTicks(take.span, take.duration, plotOf(canvas).width)) {
    context.fillRect(Math.round(xAt(canvas, seconds, take.span)), 0, 1, canvas.clientHeight);
  }
}

// The ruler: a tick and a label at each labelled time, each label kept inside the canvas.
// What it labelled stays on the canvas as `drawn`.
export function drawTimeAxis(canvas, take) {
  const context = prepareCanvas(canvas);
  labelFont(context, '#5d6677');
  context.textBaseline = 'top';
  const ticks = timeTicks(take.span, take.duration, plotOf(canvas).width);
  canvas.drawn = ticks.map(({ text }) => text);
  for (const { seconds, text } of ticks) {
    const x = Math.round(xAt(canvas, seconds, take.span));
    context.fillRect(x, 0, 1, 5);
    const half = context.measureText(text).width / 2;
    context.fillText(text, Math.max(0, Math.min(canvas.clientWidth - 2 * half, x - half)), 7);
  }
}
