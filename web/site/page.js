// The playground page: loads or edits a score, has the renderers render it, and offers,
// plays, draws and follows the result. Whatever is loaded is rendered; a render that fails
// shows why and leaves the last good sound offered, saying that it is the previous
// render's. The text and the settings are kept in local storage as they change.
import { clearCanvas } from './canvas.js';
import { Editor } from './editor.js';
import { drawPianoRoll } from './pianoroll.js';
import { Playhead } from './playhead.js';
import { Renderers } from './renderers.js';
import { ShareLink, readFragment } from './share.js';
import { drawSpectrogram } from './sonogram.js';
import { Sources } from './sources.js';
import { keepWork, storedWork } from './storage.js';
import { Take } from './take.js';
import { drawTimeAxis, spanInWords } from './timeline.js';
import { drawWaveform } from './waveform.js';
import { Zoom } from './zoom.js';

const firstScore = 'ode_to_joy.txt';

const element = (id) => document.getElementById(id);
const unit = element('unit');
const harmonics = element('harmonics');
const renderButton = element('render');
const cancelButton = element('cancel');
const progress = element('progress');
const progressCount = element('progress-count');
const error = element('error');
const refused = element('refused');
const warnings = element('warnings');
const player = element('player');
const download = element('download');
const downloadMidi = element('download-midi');
const summary = element('summary');
const pianoroll = element('pianoroll');
const waveform = element('waveform');
const spectrogram = element('spectrogram');
const timeaxis = element('timeaxis');
const spanShown = element('span-shown');
const zoomButtons = ['zoom-in', 'zoom-out', 'zoom-whole'].map(element);
const editor = new Editor(element('score'));

let ready = false;
let format = null;     // the module's sampleRate and wavHeaderSize
let rendering = null;  // {text, unit, harmonics, name} of the render under way
let take = null;       // the sound offered
let renderWhenReady = false;
let renderAgain = false;  // asked for during a render: render the newest text once it ends

const sources = new Sources({
  menu: element('samples'),
  open: element('open'),
  dropZone: element('score'),
  editor,
  readMidi: (bytes) => renderers.readMidi(bytes),
  onLoad: ({ kind, unit: fileUnit }) => {
    if (fileUnit) {
      unit.value = fileUnit;  // a MIDI file's own
    }
    error.hidden = true;
    refused.hidden = true;
    share.changed(0);
    workChanged();
    if (kind !== 'link' && location.hash) {
      history.replaceState(null, '', `${location.pathname}${location.search}`);
    }
    // Once the caller has set the settings that came with the text, as a link's.
    queueMicrotask(renderSoon);
  },
  onRefuse: refuse,
});
const share = new ShareLink(element('share'),
  () => ({ score: editor.text, unit: unit.value, harmonics: harmonics.value }));
// The lines of the take's notes hold while the editor holds the text rendered.
const playhead = new Playhead(player, [pianoroll, waveform, spectrogram], (note) => {
  editor.play(note >= 0 && editor.text === take.text ? take.score.lines[note] : 0);
});

// The views and what draws each, in the order they are drawn.
const views = [[pianoroll, drawPianoRoll], [timeaxis, drawTimeAxis],
  [spectrogram, drawSpectrogram], [waveform, drawWaveform]];
const viewCanvases = views.map(([canvas]) => canvas);

// The views still to draw for the take, in order. A frame draws as many as fit in
// `frameBudget` milliseconds and leaves the rest to the next, so that the views of a score of
// hundreds of thousands of notes never hold the page up all at once. Each canvas is
// `pending` until drawn (the spectrogram's until its spectra are painted).
const frameBudget = 30;
let undrawn = [];

function drawSome() {
  const until = performance.now() + frameBudget;
  while (undrawn.length > 0 && performance.now() < until) {
    const [canvas, draw] = undrawn.shift();
    canvas.pending = false;
    draw(canvas, take);
  }
  if (undrawn.length > 0) {
    requestAnimationFrame(drawSome);
  }
}

function drawViews() {
  if (take === null) {
    return;
  }
  if (undrawn.length === 0) {
    requestAnimationFrame(drawSome);
  }
  undrawn = [...views];
  for (const [canvas] of undrawn) {
    canvas.pending = true;
  }
}

// The span in view, in words, and the zoom buttons, which work while a sound is offered.
function showSpan() {
  spanShown.textContent = take === null ? '' : spanInWords(take.span, take.duration);
  for (const button of zoomButtons) {
    button.disabled = take === null;
  }
}

const zoom = new Zoom(viewCanvases, () => {
  playhead.show();
  showSpan();
  drawViews();
});
const zoomFactor = 2;
element('zoom-in').addEventListener('click', () => zoom.zoomMiddle(zoomFactor));
element('zoom-out').addEventListener('click', () => zoom.zoomMiddle(1 / zoomFactor));
element('zoom-whole').addEventListener('click', () => zoom.whole());

// Says that the sound offered is not of the text in the editor: a render failed since.
function showPrevious() {
  summary.textContent = `Previous render: ${take.summary}`;
  download.textContent = `Download ${take.name}.wav (previous render)`;
  element('views').classList.add('previous');
}

// A link that offers nothing, its file freed; the player shares the WAV file's.
function withdraw(link) {
  if (link.href) {
    URL.revokeObjectURL(link.href);
  }
  link.removeAttribute('href');
  link.hidden = true;
}

// `link` offers `file` as `fileName`, and gives the file's address.
function offer(link, file, fileName) {
  link.href = URL.createObjectURL(file);
  link.download = fileName;
  link.textContent = `Download ${fileName}`;
  link.hidden = false;
  return link.href;
}

// Nothing of an earlier render stays offered once another is offered.
function forgetSound() {
  withdraw(download);
  withdraw(downloadMidi);
  player.removeAttribute('src');
  player.load();
  summary.textContent = '';
  element('views').classList.remove('previous');
  take = null;
  playhead.follow(null);
  zoom.follow(null);
  showSpan();
  pianoroll.drawn = null;
  for (const [canvas] of undrawn) {
    canvas.pending = false;
  }
  undrawn = [];
  for (const canvas of viewCanvases) {
    clearCanvas(canvas);
  }
}

// The fields of the settings, by the name the renderer gives a setting.
const settingFields = { unit, harmonics };

// Shows a failure: a setting's, named by its field's label, which is highlighted; or one of
// the score, whose line is marked while the editor still holds the text it is about, with
// the library's hint on a line of its own.
function showError({ message, line, hint, setting, reason }, text = editor.text) {
  const field = settingFields[setting];
  if (field) {
    message = `${field.labels[0].firstChild.textContent.trim()} ${reason}`;
    field.setAttribute('aria-invalid', 'true');
  }
  error.textContent = hint ? `${message}\nhint: ${hint}` : message;
  error.hidden = false;
  if (line && text === editor.text) {
    editor.mark(line, message, hint);
  }
}

// Shows why a link or a file was not opened, until something is.
function refuse(message) {
  refused.textContent = message;
  refused.hidden = false;
}

// What the reader ignored in the sound just rendered, each line marked in the editor while
// it holds the text that was rendered.
function showWarnings(list, text) {
  warnings.textContent = list.map(({ message }) => `warning: ${message}`).join('\n');
  warnings.hidden = list.length === 0;
  if (text === editor.text) {
    editor.warn(list);
  }
}

function clearSettingErrors() {
  for (const field of Object.values(settingFields)) {
    field.removeAttribute('aria-invalid');
  }
}

function finish() {
  rendering = null;
  progress.hidden = true;
  progressCount.hidden = true;
  cancelButton.hidden = true;
  renderButton.disabled = !ready;
}

// What a render takes from the page as it is now.
function currentWork() {
  return { text: editor.text, unit: unit.value, harmonics: harmonics.value, name: sources.name };
}

// Once a render has ended, the one asked for meanwhile, if the text or a setting changed.
function renderAsked(ended) {
  if (!renderAgain) {
    return;
  }
  renderAgain = false;
  const now = currentWork();
  if (['text', 'unit', 'harmonics'].some((field) => now[field] !== ended[field])) {
    render();
  }
}

function render() {
  if (!ready) {
    return;
  }
  if (rendering !== null) {
    renderAgain = true;
    return;
  }
  const under = currentWork();
  rendering = under;
  renderButton.disabled = true;
  error.hidden = true;
  editor.unmark();
  clearSettingErrors();
  progress.removeAttribute('value');
  progress.hidden = false;
  progressCount.textContent = '';
  progressCount.hidden = false;
  cancelButton.hidden = false;
  renderers.run({ score: sources.scoreOf(under.text), unit: under.unit,
    harmonics: under.harmonics }, (done, total) => {
    progress.max = total;
    progress.value = done;
    progressCount.textContent = `${done} of ${total} distinct notes`;
  }).then((result) => {
    finish();
    offerSound(result, under);
    renderAsked(under);
  }, (failure) => {
    if (rendering === under) {
      finish();
    }
    if (!failure.cancelled) {
      showError(failure, under.text);
      if (take !== null) {
        showPrevious();
      }
      renderAsked(under);
    }
  });
}

// Renders as soon as the renderers are ready.
function renderSoon() {
  if (ready) {
    render();
  } else {
    renderWhenReady = true;
  }
}

function offerSound(result, { text, name }) {
  forgetSound();
  take = new Take(result, format, text, name);
  player.src = offer(download, take.file, `${name}.wav`);
  if (result.midiFile) {
    offer(downloadMidi, result.midiFile, `${name}.mid`);
  }
  summary.textContent = take.summary;
  // A MIDI file's warnings hold while its text is rendered as it was read.
  const loaded = sources.loaded;
  const read = text === loaded.text ? loaded.warnings ?? [] : [];
  showWarnings([...read, ...result.warnings], text);
  drawViews();
  playhead.follow(take);
  zoom.follow(take);
  showSpan();
}

const renderers = new Renderers({
  onReady: (settings) => {
    ready = true;
    format = { sampleRate: settings.sampleRate, wavHeaderSize: settings.wavHeaderSize };
    // A shared link may have set them already.
    unit.value ||= settings.unit;
    harmonics.value ||= settings.harmonics;
    finish();
    share.changed(0);
    if (renderWhenReady) {
      renderWhenReady = false;
      render();
    }
  },
  onFailure: (message) => {
    ready = false;
    finish();
    showError({ message });
  },
});

// Loads the score of the page's link, if it holds one, with its settings, and renders it.
async function openLink() {
  const shared = await readFragment(location.hash.slice(1));
  if (shared === null || !sources.openLink(shared.score)) {
    return false;
  }
  unit.value = shared.unit ?? unit.value;
  harmonics.value = shared.harmonics ?? harmonics.value;
  share.changed(0);
  return true;
}

// Loads the text and the settings kept from the last visit, if any: the sample it was, or
// the text itself.
async function openStored() {
  const stored = storedWork();
  if (typeof stored?.score !== 'string') {
    return false;
  }
  // Before the text, whose load renders it.
  unit.value = stored.unit ?? unit.value;
  harmonics.value = stored.harmonics ?? harmonics.value;
  if (sources.hasSample(stored.sample)) {
    await sources.pickSample(stored.sample);
  } else {
    sources.openStored(stored.score);
  }
  return true;
}

// A link's score first, else the work kept, else the first sample.
async function start() {
  await sources.listSamples();
  let failure = null;
  const opened = await openLink().catch((reason) => {
    failure = reason;
    return false;
  });
  if (!opened && !await openStored()) {
    await sources.pickSample(firstScore);
  }
  share.following = true;
  if (failure) {
    refuse(failure.message);
  }
}

// The work kept a moment after each change, and at once when the page is left.
const keepDelay = 300;
let keepTimer = 0;
function keepNow() {
  clearTimeout(keepTimer);
  keepTimer = 0;
  keepWork({ score: editor.text, unit: unit.value, harmonics: harmonics.value,
    sample: sources.sample });
}
function workChanged() {
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keepNow, keepDelay);
}
window.addEventListener('pagehide', () => {
  if (keepTimer !== 0) {
    keepNow();
  }
});

for (const field of [editor.handle, unit, harmonics]) {
  field.addEventListener('input', () => {
    share.changed();
    workChanged();
  });
}
renderButton.addEventListener('click', render);
cancelButton.addEventListener('click', () => {
  renderAgain = false;
  renderers.cancel();
});
// Ctrl+Enter anywhere renders, and so does Enter in a setting; Space outside the editor and
// the page's fields and buttons plays or pauses the sound.
const takesSpace = '#score, input, select, textarea, button, audio, a[href], [contenteditable]';
document.addEventListener('keydown', (event) => {
  const inSetting = event.target === unit || event.target === harmonics;
  if (event.key === 'Enter' && (event.ctrlKey || event.metaKey || inSetting)) {
    event.preventDefault();
    render();
  } else if (event.key === ' ' && take !== null && !event.ctrlKey && !event.metaKey &&
             !event.altKey && !event.target.closest?.(takesSpace)) {
    event.preventDefault();
    if (player.paused) {
      // A play that the browser refuses leaves the player as it was.
      player.play().catch(() => {});
    } else {
      player.pause();
    }
  }
});
window.addEventListener('hashchange', () => {
  openLink().catch((failure) => refuse(failure.message));
});
// The views follow the page's width.
let drawnWidth = 0;
new ResizeObserver(([entry]) => {
  const width = entry.contentRect.width;
  if (width !== drawnWidth) {
    drawnWidth = width;
    drawViews();
  }
}).observe(element('views'));
start().catch((failure) => showError({ message: `The sample scores did not load: ${failure}` }));
