// One of the page's renderers: runs the WebAssembly module off the page's thread. Every
// message carries the `id` of its render, which the answer repeats:
//   {type: 'plan', score, unit, harmonics, workers, keepBytes}: answers 'planned' with the
//     size of the sound's WAV file in bytes and the shares of the distinct notes, one per worker used,
//     or 'failed'; the score is text or its bytes, as a file holds them. A share holds only
//     the notes whose renderings this worker has not kept from earlier renders (up to
//     `keepBytes` of them), and `toRender` counts them;
//   {type: 'render', share}: answers 'progress' now and then and 'rendered' with the
//     share's 16-bit samples, note after note, and each note's byte count (`lengths`), or
//     'failed';
//   {type: 'join', renderings}: of the render this worker planned, with each share's
//     'rendered' answer; answers 'joined' with
//     the WAV file (as bytes and as a Blob), its summary, the score as read with where each
//     note starts and its pitch, and the warnings of what the reader ignored, or 'failed'.
//     The walks over every note are made here, so that a score of hundreds of thousands of
//     notes costs the page's thread none of them. With it the score's MIDI file, as a Blob,
//     where one holds it.
//   {type: 'midi', bytes}: answers 'midi-read' with the score text of the MIDI file, its
//     unit and warnings, or 'failed'.
// A failure carries the message, the line or the setting it is about and any hint.
importScripts('playground.js', 'kept_renderings.js');

// How often progress is reported at most, in milliseconds.
const progressInterval = 50;

const module = createPlayground();
let kept = null;     // KeptRenderings of the renders this worker planned
// The shares of the render planned, each with every one of its notes and the renderings
// kept of them (`known`, undefined for a note to render).
let planned = null;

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

function fail(id, { error, line, hint, setting, reason }) {
  postMessage({ type: 'failed', id, message: error, line, hint, setting, reason });
}

// The byte arrays `parts` one after another in one.
function joinedBytes(parts) {
  const bytes = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

// Each share's samples, the rendering of every note of it in order, from the renderings
// kept and those just made ({bytes, lengths} of the notes that were missing, in order),
// which are kept in turn.
function wholeShares(shares, renderings) {
  return shares.map((share, worker) => {
    const { bytes, lengths } = renderings[worker];
    let at = 0;
    let next = 0;
    return share.known.map((known, i) => {
      if (known !== undefined) {
        return known;
      }
      const made = bytes.subarray(at, at + lengths[next]);
      at += lengths[next++];
      kept.keep(KeptRenderings.keyOf(share, i), made);
      return made;
    });
  });
}

const work = {
  plan(playground, { id, score, unit, harmonics, workers, keepBytes }) {
    const result = playground.planRender(score, unit, harmonics, workers);
    if ('error' in result) {
      fail(id, result);
      return;
    }
    kept ??= new KeptRenderings(keepBytes);
    planned = result.shares.map((share) => ({ ...share, known: Array.from(share.notes,
      (_, i) => kept.take(KeptRenderings.keyOf(share, i))) }));
    const shares = planned.map((share) => {
      const missing = share.known.flatMap((known, i) => (known === undefined ? [i] : []));
      return { notes: Int32Array.from(missing, (i) => share.notes[i]),
        heights: Int32Array.from(missing, (i) => share.heights[i]),
        seconds: Float32Array.from(missing, (i) => share.seconds[i]),
        harmonics: share.harmonics };
    });
    const toRender = shares.reduce((count, share) => count + share.notes.length, 0);
    const lists = shares.flatMap(({ notes, heights, seconds }) =>
      [notes.buffer, heights.buffer, seconds.buffer]);
    postMessage({ type: 'planned', id, toRender, wavSize: result.wavSize, shares }, lists);
  },

  render(playground, { id, share }) {
    let reported = 0;
    const total = share.notes.length;
    const renderings = [];
    for (let i = 0; i < total; ++i) {
      const one = (list) => list.subarray(i, i + 1);
      const bytes = playground.renderShare({ notes: one(share.notes), heights: one(share.heights),
        seconds: one(share.seconds), harmonics: share.harmonics }, () => {});
      if ('error' in bytes) {
        fail(id, bytes);
        return;
      }
      renderings.push(bytes);
      const now = performance.now();
      if (i + 1 === total || now - reported >= progressInterval) {
        reported = now;
        postMessage({ type: 'progress', id, done: i + 1 });
      }
    }
    const bytes = joinedBytes(renderings);
    const lengths = Float64Array.from(renderings, (rendering) => rendering.length);
    postMessage({ type: 'rendered', id, bytes, lengths }, [bytes.buffer, lengths.buffer]);
  },

  join(playground, { id, renderings }) {
    const result = playground.joinRender(wholeShares(planned, renderings));
    planned = null;
    if ('error' in result) {
      fail(id, result);
      return;
    }
    const { wav, samples, summary, warnings, midi } = result;
    const score = { ...result.score, ...placed(result.score) };
    // The Blob's copy of the file is made here, not on the page's thread.
    const file = new Blob([wav], { type: 'audio/wav' });
    const midiFile = midi && new Blob([midi], { type: 'audio/midi' });
    const lists = Object.values(score).map((list) => list.buffer);
    postMessage({ type: 'joined', id, wav, file, midiFile, samples, summary, score, warnings },
      [wav.buffer, ...lists]);
  },

  midi(playground, { id, bytes }) {
    const result = playground.readMidi(bytes);
    if ('error' in result) {
      fail(id, result);
      return;
    }
    postMessage({ type: 'midi-read', id, ...result });
  },
};

onmessage = async ({ data }) => {
  work[data.type](await module, data);
};
