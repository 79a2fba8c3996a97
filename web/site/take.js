// A render's result kept with the text and the download name it was rendered from, so that
// the name, the drawings and the lines followed belong to the sound, whatever the editor
// holds by the time it arrives; and the span of its time in view, {start, end} in seconds.
import { samplesOfWav } from './wav.js';

export class Take {
  // `score` is the score as the libraries read it: per note its pitch class (`notes`),
  // `heights`, `durations`, `lengths` in samples and `lines` in `text`; with `starts`, where
  // each note starts in samples and the last one ends, and `pitches`, in semitones from C0.
  // `wav` is the file's bytes and `file` the same as a Blob; `sampleRate` and
  // `wavHeaderSize` are the module's.
  constructor({ wav, file, samples, summary, score }, { sampleRate, wavHeaderSize }, text, name) {
    this.file = file;
    this.headerBytes = wavHeaderSize;
    this.samples = samples;
    this.summary = summary;
    this.score = score;
    this.sampleRate = sampleRate;
    this.text = text;
    this.name = name;
    this.duration = samples / sampleRate;
    this.span = { start: 0, end: this.duration };
    this.sound = samplesOfWav(wav, wavHeaderSize);
    this.starts = score.starts;
  }

  get noteCount() {
    return this.score.lengths.length;
  }

  // The index of the note sounding at sample `sample`, the first for one before the sound
  // and the last for one after it.
  noteAtSample(sample) {
    let low = 0;
    let high = Math.max(0, this.noteCount - 1);
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.starts[middle] <= sample) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return low;
  }

  // The index of the note sounding at `seconds`, or -1 outside the sound.
  noteAt(seconds) {
    const sample = Math.floor(seconds * this.sampleRate);
    return sample >= 0 && sample < this.samples ? this.noteAtSample(sample) : -1;
  }
}
