// Works out the spectrogram's power spectra off the page's thread: {file, headerBytes} gives
// it the WAV file, a Blob, and its header's size, that the requests after it are about; {from, to, columns} answers {power}.
// The file is read here, and each request waits for the file sent before it.
import { powerSpectra } from './power_bins.js';
import { samplesOfWav } from './wav.js';

let sound = Promise.resolve(new Int16Array(0));

onmessage = async ({ data }) => {
  if (data.file) {
    sound = data.file.arrayBuffer()
      .then((buffer) => samplesOfWav(new Uint8Array(buffer), data.headerBytes));
    return;
  }
  const power = powerSpectra(await sound, data.from, data.to, data.columns);
  postMessage({ power }, [power.buffer]);
};
