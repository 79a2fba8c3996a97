// Where the editor's text comes from: a sample score picked from the menu, a file opened or
// dropped on the editor (a MIDI file as its score text), or a shared link; and the name its
// sound is offered under. Once the text differs from what was loaded, or was never a
// sample, the menu shows "Your score";
// loading anything over edited text asks first. A file is read as its bytes, as score2wav
// reads it: the editor shows them as UTF-8, and until they are edited they are what is
// rendered, so that a UTF-16 file, say, gets the reader's message and hint.
import { scoreBytes, tooLarge } from './budget.js';

const yourScore = 'Your score';

const midiName = /\.midi?$/i;

// "song" of "song.txt"; a name that is all extension stays whole.
function baseName(fileName) {
  return fileName.replace(/\.[^.]*$/, '') || fileName;
}

// A score file's bytes and the text the editor shows of them.
async function contentsOf(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  return { bytes, text: new TextDecoder('utf-8', { ignoreBOM: true }).decode(bytes) };
}

export class Sources {
  // `onLoad(source)` hears of every text loaded: {kind: 'sample', 'file', 'link' or
  // 'stored', name, what (for a question), file (of a sample or a file), bytes (of a file
  // of score text), text, and of a MIDI file its unit and warnings}; `onRefuse(message)` of
  // a file too large to open, which is never read, or a MIDI file that makes no score.
  // `readMidi(bytes)` reads a MIDI file (Renderers).
  constructor({ menu, open, dropZone, editor, onLoad, onRefuse, readMidi }) {
    this.readMidi = readMidi;
    this.menu = menu;
    this.editor = editor;
    this.onLoad = onLoad;
    this.onRefuse = onRefuse;
    this.loaded = { kind: 'sample', name: 'score', file: '', text: editor.text };
    this.own = new Option(yourScore, '');
    menu.addEventListener('change', () => {
      if (menu.value !== '') {
        this.pickSample(menu.value);
      }
    });
    editor.handle.addEventListener('input', () => this.showInMenu());
    open.addEventListener('change', () => {
      if (open.files.length > 0) {
        this.openFile(open.files[0]);
      }
      open.value = '';
    });
    const carriesFiles = (event) => event.dataTransfer.types.includes('Files');
    dropZone.addEventListener('dragover', (event) => {
      if (carriesFiles(event)) {
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
        dropZone.classList.add('dropping');
      }
    });
    dropZone.addEventListener('dragleave', () => dropZone.classList.remove('dropping'));
    dropZone.addEventListener('drop', (event) => {
      dropZone.classList.remove('dropping');
      if (carriesFiles(event)) {
        event.preventDefault();
        this.openFile(event.dataTransfer.files[0]);
      }
    });
  }

  // Told by the length first, so that a keystroke in a long score costs no copy of it.
  get edited() {
    return this.editor.length !== this.loaded.text.length || this.editor.text !== this.loaded.text;
  }

  // The name, without ".wav", for the sound of the editor's text as it is now: an edited
  // sample is no longer that sample, an opened file keeps its name.
  get name() {
    return this.loaded.kind === 'sample' && this.edited ? 'score' : this.loaded.name;
  }

  // The sample's file while the editor holds it as it is, else undefined.
  get sample() {
    return this.loaded.kind === 'sample' && !this.edited ? this.loaded.file : undefined;
  }

  hasSample(file) {
    return [...this.menu.options].some((entry) => entry.value !== '' && entry.value === file);
  }

  async listSamples() {
    const response = await fetch('scores/index.json');
    for (const { file, title } of await response.json()) {
      this.menu.add(new Option(title, file));
    }
  }

  async pickSample(file) {
    const title = [...this.menu.options].find((entry) => entry.value === file).text;
    const text = await (await fetch(`scores/${file}`)).text();
    this.load({ kind: 'sample', name: baseName(file), what: `“${title}”`, file }, text);
  }

  async openFile(file) {
    if (file.size > scoreBytes) {
      this.onRefuse(tooLarge(`“${file.name}”`, file.size));
      return;
    }
    const source = { kind: 'file', name: baseName(file.name), what: `“${file.name}”`,
      file: file.name };
    if (!midiName.test(file.name)) {
      const { bytes, text } = await contentsOf(file);
      this.load({ ...source, bytes }, text);
      return;
    }
    // A MIDI file's score text is what is rendered, never its bytes.
    try {
      const { text, unit, warnings } = await this.readMidi(new Uint8Array(await file.arrayBuffer()));
      this.load({ ...source, unit, warnings }, text);
    } catch (failure) {
      if (!failure.cancelled) {
        this.onRefuse(`${source.what}: ${failure.message}`);
      }
    }
  }

  // What to render for the editor's `text`: the bytes of the file it came from while it is
  // that file's, else the text.
  scoreOf(text) {
    return this.loaded.bytes !== undefined && text === this.loaded.text ? this.loaded.bytes : text;
  }

  openLink(text) {
    return this.load({ kind: 'link', name: 'score', what: 'the score of the link' }, text);
  }

  // The text kept from the page's last visit.
  openStored(text) {
    return this.load({ kind: 'stored', name: 'score', what: 'your last score' }, text);
  }

  // Puts `text` from `source` in the editor, unless it would replace edits that the user
  // keeps when asked. Tells whether it did.
  load(source, text) {
    if (this.edited && !confirm(`Replace your score with ${source.what}? Your edits will be lost.`)) {
      this.showInMenu();
      return false;
    }
    this.editor.text = text;
    // As the editor holds it, with every line end an LF.
    this.loaded = { ...source, text: this.editor.text };
    this.showInMenu();
    this.onLoad(this.loaded);
    return true;
  }

  showInMenu() {
    const { kind, file } = this.loaded;
    if (kind === 'sample' && !this.edited) {
      this.own.remove();
      this.menu.value = file;
      return;
    }
    this.own.text = kind === 'file' ? `${yourScore} (${file})` : yourScore;
    if (!this.own.parentNode) {
      this.menu.add(this.own, 0);
    }
    this.menu.value = '';
  }
}
