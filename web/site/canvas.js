// Device pixels per CSS pixel.
export function pixelRatio() {
  return window.devicePixelRatio || 1;
}

// Sizes a canvas's drawing buffer to its shown size in device pixels, which clears it, and
// gives its context scaled so that one unit is one CSS pixel.
export function prepareCanvas(canvas) {
  const ratio = pixelRatio();
  canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  const context = canvas.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return context;
}

export function clearCanvas(canvas) {
  const context = canvas.getContext('2d');
  context.setTransform(1, 0, 0, 1, 0, 0);
  context.clearRect(0, 0, canvas.width, canvas.height);
}

// Small labels in the views' margins.
export function labelFont(context, colour) {
  context.font = '11px system-ui, sans-serif';
  context.fillStyle = colour;
}
