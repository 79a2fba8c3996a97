// Zooming and panning the time axis that the views share: Ctrl+wheel (or a trackpad's
// pinch, which the browser sends as one) or a two-finger pinch zooms around the pointer;
// dragging, Shift+wheel or a sideways wheel pans; a double click shows the whole sound
// again; so do the page's zoom buttons. The span in view is the take's `span`; `onChange()`
// hears of every change.
import { plotOf, secondsAt } from './timeline.js';

const shortestSamples = 64;  // the narrowest span, in samples
const zoomPerPixel = 0.002;  // of wheel movement: e^0.002 a pixel
const dragFrom = 4;          // CSS pixels a pointer moves before a press becomes a drag

export class Zoom {
  constructor(canvases, onChange) {
    this.take = null;
    this.onChange = onChange;
    for (const canvas of canvases) {
      this.watch(canvas);
    }
  }

  follow(take) {
    this.take = take;
  }

  // Sets the span to [start, end], kept within the sound and no narrower than the least.
  show(start, end) {
    const { take } = this;
    const shortest = Math.min(take.duration, shortestSamples / take.sampleRate);
    let length = Math.min(take.duration, Math.max(shortest, end - start));
    start = Math.min(Math.max(0, start), take.duration - length);
    if (!(length > 0)) {
      start = 0;
      length = take.duration;
    }
    take.span = { start, end: start + length };
    this.onChange();
  }

  // Zooms by `factor` (above 1 narrows) around the time `at`, in seconds.
  zoomAround(at, factor) {
    const { start, end } = this.take.span;
    this.show(at - (at - start) / factor, at + (end - at) / factor);
  }

  // Zooms by `factor` around the time at x on `canvas`.
  zoom(canvas, x, factor) {
    this.zoomAround(secondsAt(canvas, x, this.take.span), factor);
  }

  // Zooms by `factor` around the middle of the span.
  zoomMiddle(factor) {
    const { start, end } = this.take.span;
    this.zoomAround((start + end) / 2, factor);
  }

  whole() {
    this.show(0, this.take.duration);
  }

  // Moves the span by `dx` CSS pixels of `canvas`, to the right for positive.
  pan(canvas, dx) {
    const { start, end } = this.take.span;
    const shift = (-dx / plotOf(canvas).width) * (end - start);
    this.show(start + shift, end + shift);
  }

  watch(canvas) {
    const xOf = (event) => event.clientX - canvas.getBoundingClientRect().left;
    canvas.addEventListener('wheel', (event) => {
      if (this.take === null) {
        return;
      }
      if (event.ctrlKey || event.metaKey) {
        event.preventDefault();
        this.zoom(canvas, xOf(event), Math.exp(-event.deltaY * zoomPerPixel));
      } else if (event.shiftKey || Math.abs(event.deltaX) > Math.abs(event.deltaY)) {
        event.preventDefault();
        this.pan(canvas, -(event.shiftKey ? event.deltaY || event.deltaX : event.deltaX));
      }
    }, { passive: false });
    canvas.addEventListener('dblclick', () => {
      if (this.take !== null) {
        this.whole();
      }
    });

    // One pointer drags; two pinch, around their middle.
    const pointers = new Map();
    let pressedAt = 0;
    canvas.addEventListener('pointerdown', (event) => {
      if (this.take === null) {
        return;
      }
      canvas.setPointerCapture(event.pointerId);
      pointers.set(event.pointerId, xOf(event));
      pressedAt = xOf(event);
      canvas.dragged = false;
    });
    canvas.addEventListener('pointermove', (event) => {
      if (!pointers.has(event.pointerId)) {
        return;
      }
      const before = [...pointers.values()];
      pointers.set(event.pointerId, xOf(event));
      const after = [...pointers.values()];
      if (after.length === 2) {
        const apart = Math.abs(before[1] - before[0]);
        if (apart > 0) {
          canvas.dragged = true;
          this.zoom(canvas, (after[0] + after[1]) / 2, Math.abs(after[1] - after[0]) / apart);
        }
      } else if (canvas.dragged || Math.abs(xOf(event) - pressedAt) >= dragFrom) {
        canvas.dragged = true;
        this.pan(canvas, after[0] - before[0]);
      }
    });
    const release = (event) => pointers.delete(event.pointerId);
    canvas.addEventListener('pointerup', release);
    canvas.addEventListener('pointercancel', release);
    canvas.style.touchAction = 'pan-y';
  }
}
