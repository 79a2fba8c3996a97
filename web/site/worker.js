// One of the page's renderers: runs the WebAssembly module off the page's thread. Every
// message carries the `id` of its render, which the answer repeats:
//   {type: 'plan', score, unit, harmonics, workers}: answers 'planned' with the shares of
//     the distinct notes, one per worker used, or 'failed';
//   {type: 'render', share}: answers 'progress' now and then and 'rendered' with the
//     share's 16-bit samples, or 'failed';
//   {type: 'join', renderings}: of the render this worker planned; answers 'joined' with
//     the WAV file (as bytes and as a Blob), its summary, the score as read with where each
//     note starts and its pitch, and the warnings of what the reader ignored, or 'failed'.
//     The walks over every note are made here, so that a score of hundreds of thousands of
//     notes costs the page's thread none of them. With it the score's MIDI file, as a Blob,
//     where one holds it.
//   {type: 'midi', bytes}: answers 'midi-read' with the score text of the MIDI file, its
//     unit and warnings, or 'failed'.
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
    postMessage({ type: 'planned', id, distinct: result.distinct, shares: result.shares }, lists);
  },

  render(playground, { id, share }) {
    let reported = 0;
    const total = share.notes.length;
    const result = playground.renderShare(share, (done) => {
      const now = performance.now();
      if (done === total || now - reported >= progressInterval) {
        reported = now;
        postMessage({ type: 'progress', id, done });
      }
    });
    if ('error' in result) {
      fail(id, result);
    } else {
      postMessage({ type: 'rendered', id, bytes: result }, [result.buffer]);
    }
  },

  join(playground, { id, renderings }) {
    const result = playground.joinRender(renderings);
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
