// Runs the WebAssembly module off the page's thread: takes {score, unit, harmonics} and
// answers with progress, then the WAV file with the score as read, or the message with the
// line or the setting it is about.
importScripts('playground.js');

// How often progress is reported at most, in milliseconds.
const progressInterval = 50;

const module = createPlayground();

module.then((playground) => {
  postMessage({ type: 'ready', settings: playground.defaultSettings() });
}, (error) => {
  postMessage({ type: 'failed', message: `The WebAssembly module did not load: ${error}` });
});

onmessage = async ({ data }) => {
  const playground = await module;
  let reported = 0;
  const result = playground.renderWav(data.score, data.unit, data.harmonics, (done, total) => {
    const now = performance.now();
    if (done === total || now - reported >= progressInterval) {
      reported = now;
      postMessage({ type: 'progress', done, total });
    }
  });
  if ('error' in result) {
    const { error, line, setting, reason } = result;
    postMessage({ type: 'failed', message: error, line, setting, reason });
  } else {
    const { wav, samples, score } = result;
    const lists = Object.values(score).map((list) => list.buffer);
    postMessage({ type: 'rendered', wav, samples, score }, [wav.buffer, ...lists]);
  }
};
