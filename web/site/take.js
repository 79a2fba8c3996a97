// A render's result kept with the text and the download name it was rendered from, so that
// the name, the drawings and the lines followed belong to the sound, whatever the editor
// holds by the time it arrives.
import { sampleRateOfWav, samplesOfWav } from './wav.js';

export class Take {
  // `score` is the score as the libraries read it: per note its pitch class (`notes`),
  // `heights`, `durations`, `lengths` in samples and `lines` in `text`.
  constructor({ wav, samples, score }, text, name) {
    this.wav = wav;
    this.samples = samples;
    this.score = score;
    this.text = text;
    this.name = name;
    this.sampleRate = sampleRateOfWav(wav);
    this.duration = samples / this.sampleRate;
    this.sound = samplesOfWav(wav);
    // Where each note starts, in samples, and where the last one ends.
    this.starts = new Float64Array(score.lengths.length + 1);
    score.lengths.forEach((length, i) => {
      this.starts[i + 1] = this.starts[i] + length;
    });
  }

  get noteCount() {
    return this.score.lengths.length;
  }

  // The index of the note sounding at `seconds`, or -1 outside the sound.
  noteAt(seconds) {
    const sample = Math.floor(seconds * this.sampleRate);
    if (!(sample >= 0 && sample < this.samples)) {
      return -1;
    }
    let low = 0;
    let high = this.noteCount - 1;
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
}
