// The time axis that the piano roll, the waveform, the spectrogram and the ruler below them
// share: each keeps `axisWidth` CSS pixels on its left for its own labels and shows the
// sound's time from there to `rightMargin` short of its right edge, so one x is one time
// in all of them.
import { labelFont, prepareCanvas } from './canvas.js';

export const axisWidth = 56;
const rightMargin = 12;
const labelSpacing = 80;  // CSS pixels between time labels, at least

// Tick steps in seconds; sounds of a minute or more are labelled in minutes:seconds and
// ticked in whole seconds.
const steps = [0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1, 2, 5, 10, 15,
  30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800];
const minutesFrom = 60;

// The x range of the sound's time on `canvas`, in CSS pixels.
export function plotOf(canvas) {
  return { left: axisWidth, width: Math.max(1, canvas.clientWidth - axisWidth - rightMargin) };
}

export function xAt(canvas, seconds, duration) {
  const { left, width } = plotOf(canvas);
  return left + (duration > 0 ? (seconds / duration) * width : 0);
}

// The time at x CSS pixels from the canvas's left edge, within the sound.
export function secondsAt(canvas, x, duration) {
  const { left, width } = plotOf(canvas);
  return Math.min(duration, Math.max(0, ((x - left) / width) * duration));
}

function label(seconds, step, duration) {
  if (duration < minutesFrom) {
    const decimals = String(step).split('.')[1]?.length ?? 0;
    return `${Number(seconds.toFixed(decimals))} s`;
  }
  const whole = Math.round(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

// The labelled times of a sound `duration` seconds long drawn `width` CSS pixels wide.
export function timeTicks(duration, width) {
  const usable = steps.filter((step) => duration < minutesFrom || step >= 1);
  const step = usable.find((s) => (duration / s) * labelSpacing <= width) ?? usable.at(-1);
  const count = Math.floor(duration / step + 1e-9) + 1;
  return Array.from({ length: count }, (_, i) => ({
    seconds: i * step,
    text: label(i * step, step, duration),
  }));
}

// Faint vertical lines at the labelled times, across the whole height.
export function drawTimeGrid(context, canvas, duration, colour) {
  context.fillStyle = colour;
  for (const { seconds } of timeTicks(duration, plotOf(canvas).width)) {
    context.fillRect(Math.round(xAt(canvas, seconds, duration)), 0, 1, canvas.clientHeight);
  }
}

// The ruler: a tick and a label at each labelled time, each label kept inside the canvas.
export function drawTimeAxis(canvas, duration) {
  const context = prepareCanvas(canvas);
  labelFont(context, '#5d6677');
  context.textBaseline = 'top';
  for (const { seconds, text } of timeTicks(duration, plotOf(canvas).width)) {
    const x = Math.round(xAt(canvas, seconds, duration));
    context.fillRect(x, 0, 1, 5);
    const half = context.measureText(text).width / 2;
    context.fillText(text, Math.min(canvas.clientWidth - 2 * half, x - half), 7);
  }
}
