// Works out the spectrogram's power spectra off the page's thread: {wav} gives it the sound
// that the requests after it are about; {from, to, columns} answers {power}.
import { powerSpectra } from './spectra.js';
import { samplesOfWav } from './wav.js';

let sound = new Int16Array(0);

onmessage = ({ data }) => {
  if (data.wav) {
    sound = samplesOfWav(data.wav);
    return;
  }
  const power = powerSpectra(sound, data.from, data.to, data.columns);
  postMessage({ power }, [power.buffer]);
};
