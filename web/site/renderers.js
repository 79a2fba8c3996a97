// The page's renderers: a worker for each core the browser reports, each with its own
// module. A render is planned by the first, which deals the score's distinct notes out;
// every worker renders its share and the first joins the shares into the WAV file. The
// page only passes the buffers on, moved, never copied. A render can be cancelled: the
// workers are ended and new ones started in their place. A sound larger than the page can
// hold is refused once planned, before any of it is rendered. The first worker keeps the
// notes' renderings between renders, so that an edit renders only the notes it changed,
// and reads MIDI files.
import { keptRenderingBytes, soundTooLarge } from './budget.js';

export class Renderers {
  // `onReady(settings)` hears once the first worker's module is ready, with the default
  // settings and the sample rate; `onFailure(message)` of a worker that stopped.
  constructor({ onReady, onFailure }) {
    this.count = Math.max(1, navigator.hardwareConcurrency || 1);
    this.onReady = onReady;
    this.onFailure = onFailure;
    this.render = null;  // {id, resolve, reject, ...} of the render under way
    this.reads = new Map();  // id: {resolve, reject} of each MIDI file being read
    this.nextId = 1;
    this.start();
  }

  start() {
    this.workers = Array.from({ length: this.count }, (_, index) => {
      const worker = new Worker('worker.js');
      worker.onmessage = ({ data }) => this.heard(index, data);
      worker.onerror = (event) => {
        const message = `The renderer stopped: ${event.message}`;
        this.fail({ message });
        this.onFailure(message);
      };
      return worker;
    });
  }

  // Renders {score, unit, harmonics}, the score as text or bytes; `onProgress(done, total)`
  // hears of the distinct notes rendered of those not kept, and last of all of them.
  // Resolves to worker.js's 'joined' answer ({wav, file, midiFile, samples, summary, score,
  // warnings}); rejects with the failure ({message, line, hint, setting, reason}), or with
  // {cancelled: true}.
  run({ score, unit, harmonics }, onProgress) {
    this.cancel();
    return new Promise((resolve, reject) => {
      this.render = { id: this.nextId++, resolve, reject, onProgress, done: [], sizes: [],
        renderings: [] };
      this.workers[0].postMessage({ type: 'plan', id: this.render.id, score, unit, harmonics,
        workers: this.count, keepBytes: keptRenderingBytes });
    });
  }

  // Reads the MIDI file of `bytes` (a Uint8Array, moved). Resolves to {text, unit,
  // warnings}; rejects with the failure ({message}), or with {cancelled: true}.
  readMidi(bytes) {
    return new Promise((resolve, reject) => {
      const id = this.nextId++;
      this.reads.set(id, { resolve, reject });
      this.workers[0].postMessage({ type: 'midi', id, bytes }, [bytes.buffer]);
    });
  }

  // Ends the render under way, if any, and the reads of MIDI files with it.
  cancel() {
    if (this.render === null) {
      return;
    }
    const { reject } = this.render;
    this.render = null;
    for (const worker of this.workers) {
      worker.terminate();
    }
    this.start();
    for (const read of this.reads.values()) {
      read.reject({ cancelled: true });
    }
    this.reads.clear();
    reject({ cancelled: true });
  }

  fail(failure) {
    const render = this.render;
    this.render = null;
    render?.reject(failure);
  }

  tellProgress(render) {
    render.onProgress(render.done.reduce((a, b) => a + b, 0), render.total);
  }

  heard(index, data) {
    if (data.type === 'ready') {
      if (index === 0) {
        this.onReady(data.settings);
      }
      return;
    }
    const read = this.reads.get(data.id);
    if (read) {
      this.reads.delete(data.id);
      (data.type === 'midi-read' ? read.resolve : read.reject)(data);
      return;
    }
    const render = this.render;
    if (render === null || data.id !== render.id) {
      if (data.id === undefined && data.type === 'failed') {
        this.onFailure(data.message);
      }
      return;  // of a render cancelled
    }
    switch (data.type) {
      case 'planned': {
        const refusal = soundTooLarge(data.wavSize);
        if (refusal !== null) {
          this.fail({ message: refusal });
          break;
        }
        render.total = data.toRender;
        render.waiting = data.shares.length;
        data.shares.forEach((share, worker) => {
          render.done[worker] = 0;
          render.sizes[worker] = share.notes.length;
          this.workers[worker].postMessage({ type: 'render', id: render.id, share },
            [share.notes.buffer, share.heights.buffer, share.seconds.buffer]);
        });
        render.onProgress(0, render.total);
        break;
      }
      case 'progress':
        render.done[index] = data.done;
        this.tellProgress(render);
        break;
      case 'rendered':
        // All of its share, whatever its last report said.
        render.done[index] = render.sizes[index];
        this.tellProgress(render);
        render.renderings[index] = { bytes: data.bytes, lengths: data.lengths };
        if (--render.waiting === 0) {
          this.workers[0].postMessage({ type: 'join', id: render.id, renderings: render.renderings },
            render.renderings.flatMap(({ bytes, lengths }) => [bytes.buffer, lengths.buffer]));
        }
        break;
      case 'joined':
        this.render = null;
        render.resolve(data);
        break;
      case 'failed':
        this.fail(data);
        break;
    }
  }
}
