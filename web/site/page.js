// The playground page: picks or edits a score, has the worker render it, and offers,
// plays and draws the result.
import { Editor } from './editor.js';
import { clearCanvas } from './canvas.js';
import { drawSpectrogram } from './sonogram.js';
import { drawWaveform } from './waveform.js';
import { sampleRate, samplesOfWav } from './wav.js';

const firstScore = 'ode_to_joy.txt';

const element = (id) => document.getElementById(id);
const menu = element('samples');
const unit = element('unit');
const harmonics = element('harmonics');
const renderButton = element('render');
const progress = element('progress');
const error = element('error');
const player = element('player');
const download = element('download');
const summary = element('summary');
const waveform = element('waveform');
const spectrogram = element('spectrogram');
const editor = new Editor(element('score'), element('gutter'));

const worker = new Worker('worker.js');
let ready = false;
let busy = false;
let sample = { name: 'score', text: null };  // the sample score last loaded

// Nothing of an earlier render stays offered once another starts or fails.
function forgetSound() {
  if (download.href) {
    URL.revokeObjectURL(download.href);
  }
  download.removeAttribute('href');
  download.hidden = true;
  player.removeAttribute('src');
  player.load();
  summary.textContent = '';
  clearCanvas(waveform);
  clearCanvas(spectrogram);
}

function showError(message) {
  error.textContent = message;
  error.hidden = false;
  const line = /^Line (\d+):/.exec(message);
  if (line) {
    editor.mark(Number(line[1]));
  }
}

function finish() {
  busy = false;
  progress.hidden = true;
  renderButton.disabled = !ready;
}

function render() {
  if (!ready || busy) {
    return;
  }
  busy = true;
  renderButton.disabled = true;
  forgetSound();
  error.hidden = true;
  editor.unmark();
  progress.removeAttribute('value');
  progress.hidden = false;
  worker.postMessage({ score: editor.text, unit: unit.value, harmonics: harmonics.value });
}

function offerSound({ wav, notes, samples }) {
  const blob = new Blob([wav], { type: 'audio/wav' });
  const url = URL.createObjectURL(blob);
  player.src = url;
  download.href = url;
  download.download = `${editor.text === sample.text ? sample.name : 'score'}.wav`;
  download.hidden = false;
  const seconds = Number((samples / sampleRate).toPrecision(6));
  summary.textContent = `${notes} ${notes === 1 ? 'note' : 'notes'}, ${seconds} s`;
  const sound = samplesOfWav(wav);
  drawWaveform(waveform, sound);
  drawSpectrogram(spectrogram, sound);
}

worker.onmessage = ({ data }) => {
  switch (data.type) {
    case 'ready':
      ready = true;
      unit.value = data.settings.unit;
      harmonics.value = data.settings.harmonics;
      harmonics.min = 1;
      harmonics.max = data.settings.maxHarmonics;
      finish();
      break;
    case 'progress':
      progress.max = data.total;
      progress.value = data.done;
      break;
    case 'rendered':
      finish();
      offerSound(data);
      break;
    case 'failed':
      finish();
      showError(data.message);
      break;
  }
};
worker.onerror = (event) => {
  ready = false;
  finish();
  showError(`The renderer stopped: ${event.message}`);
};

async function loadSample(file) {
  const response = await fetch(`scores/${file}`);
  const text = await response.text();
  sample = { name: file.replace(/\.txt$/, ''), text: text.replace(/\r\n?/g, '\n') };
  editor.text = text;
  forgetSound();
  error.hidden = true;
}

async function listSamples() {
  const response = await fetch('scores/index.json');
  for (const { file, title } of await response.json()) {
    menu.add(new Option(title, file, false, file === firstScore));
  }
  await loadSample(menu.value);
}

menu.addEventListener('change', () => loadSample(menu.value));
renderButton.addEventListener('click', render);
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
    event.preventDefault();
    render();
  }
});
listSamples().catch((failure) => showError(`The sample scores did not load: ${failure}`));
