// One of the page's renderers: runs the WebAssembly module off the page's thread. Every
// message carries the `id` of its render, which the answer repeats:
//   {type: 'plan', score, unit, harmonics, workers}: answers 'planned' with the sound's
//     length in samples and the shares of the distinct notes, one per worker used, or
//     'failed'; the score is text or its bytes, as a file holds them;
//   {type: 'render', share, keepBytes}: answers 'progress' now and then and 'rendered' with
//     the share's 16-bit samples, or 'failed'. Each note's rendering is kept for later
//     renders, up to `keepBytes` of them, the least recently used dropped first;
//   {type: 'join', renderings}: of the render this worker planned; answers 'joined' with
//     the WAV file (as bytes and as a Blob), its summary, the score as read with where each
//     note starts and its pitch, and the warnings of what the reader ignored, or 'failed'.
//     The walks over every note are made here, so that a score of hundreds of thousands of
//     notes costs the page's thread none of them.
// A failure carries the message, the line or the setting it is about and any hint.
importScripts('playground.js');

// How often progress is reported at most, in milliseconds.
const progressInterval = 50;

const module = createPlayground();

module.then((playground) => {
  postMessage({ type: 'ready', settings: playground.defaultSettings() });
}, (error) => {
  postMessage({ type: 'failed', message: `The WebAssembly module did not load: ${error}` });
});

// Where each note starts, in samples, and where the last one ends; and each note's pitch
// in semitones from C0.
function placed({ notes, heights, lengths }) {
  const starts = new Float64Array(lengths.length + 1);
  const pitches = new Int16Array(lengths.length);
  for (let i = 0; i < lengths.length; ++i) {
    starts[i + 1] = starts[i] + lengths[i];
    pitches[i] = heights[i] * 12 + notes[i];
  }
  return { starts, pitches };
}

// The renderings kept, by what makes a note: its pitch class, height, seconds and
// harmonics; in order of their last use.
const kept = new Map();
let keptBytes = 0;

function keptRendering(key) {
  const bytes = kept.get(key);
  if (bytes !== undefined) {
    kept.delete(key);
    kept.set(key, bytes);
  }
  return bytes;
}

function keep(key, bytes, keepBytes) {
  kept.set(key, bytes);
  keptBytes += bytes.length;
  for (const [oldest, dropped] of kept) {
    if (keptBytes <= keepBytes) {
      break;
    }
    kept.delete(oldest);
    keptBytes -= dropped.length;
  }
}

function fail(id, { error, line, hint, setting, reason }) {
  postMessage({ type: 'failed', id, message: error, line, hint, setting, reason });
}

const work = {
  plan(playground, { id, score, unit, harmonics, workers }) {
    const result = playground.planRender(score, unit, harmonics, workers);
    if ('error' in result) {
      fail(id, result);
      return;
    }
    const lists = result.shares.flatMap(({ notes, heights, seconds }) =>
      [notes.buffer, heights.buffer, seconds.buffer]);
    postMessage({ type: 'planned', id, distinct: result.distinct, samples: result.samples,
      shares: result.shares }, lists);
  },

  render(playground, { id, share, keepBytes }) {
    let reported = 0;
    const { notes, heights, seconds, harmonics } = share;
    const total = notes.length;
    const renderings = [];
    for (let i = 0; i < total; ++i) {
      const key = `${notes[i]} ${heights[i]} ${seconds[i]} ${harmonics}`;
      let bytes = keptRendering(key);
      if (bytes === undefined) {
        bytes = playground.renderShare({ notes: notes.subarray(i, i + 1),
          heights: heights.subarray(i, i + 1), seconds: seconds.subarray(i, i + 1), harmonics },
        () => {});
        if ('error' in bytes) {
          fail(id, bytes);
          return;
        }
        keep(key, bytes, keepBytes);
      }
      renderings.push(bytes);
      const now = performance.now();
      if (i + 1 === total || now - reported >= progressInterval) {
        reported = now;
        postMessage({ type: 'progress', id, done: i + 1 });
      }
    }
    const joined = new Uint8Array(renderings.reduce((size, bytes) => size + bytes.length, 0));
    let at = 0;
    for (const bytes of renderings) {
      joined.set(bytes, at);
      at += bytes.length;
    }
    postMessage({ type: 'rendered', id, bytes: joined }, [joined.buffer]);
  },

  join(playground, { id, renderings }) {
    const result = playground.joinRender(renderings);
    if ('error' in result) {
      fail(id, result);
      return;
    }
    const { wav, samples, summary, warnings } = result;
    const score = { ...result.score, ...placed(result.score) };
    // The Blob's copy of the file is made here, not on the page's thread.
    const file = new Blob([wav], { type: 'audio/wav' });
    const lists = Object.values(score).map((list) => list.buffer);
    postMessage({ type: 'joined', id, wav, file, samples, summary, score, warnings },
      [wav.buffer, ...lists]);
  },
};

onmessage = async ({ data }) => {
  work[data.type](await module, data);
};
