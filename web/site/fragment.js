// Scores in links: the score, the unit and the harmonic count in a URL's fragment, as
// `unit=…&harmonics=…&deflate=…`, the score's UTF-8 compressed with deflate-raw where the
// browser can, or `text=…` uncompressed where it cannot; both in base64url. Run in a
// worker (fragment_worker.js), so that a long link costs the page no time.
import { scoreBytes, tooLarge } from './budget.js';

export const maxFragment = 8192;  // characters: what mail and chat programs keep whole

const canCompress = typeof CompressionStream === 'function' && (() => {
  try {
    new CompressionStream('deflate-raw');
    return true;
  } catch {
    return false;
  }
})();

function toBase64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The bytes of `stream` joined, or null once they pass `budget`: the stream is read no
// further.
async function joined(stream, budget) {
  const chunks = [];
  let size = 0;
  const reader = stream.getReader();
  for (let read = await reader.read(); !read.done; read = await reader.read()) {
    size += read.value.length;
    if (size > budget) {
      await reader.cancel();
      return null;
    }
    chunks.push(read.value);
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

// The fragment, without its "#", that holds `score`, `unit` and `harmonics`.
export async function fragmentOf({ score, unit, harmonics }) {
  const bytes = new TextEncoder().encode(score);
  const fields = new URLSearchParams({ unit, harmonics });
  if (canCompress) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    fields.set('deflate', toBase64url(await joined(stream, Infinity)));
  } else {
    fields.set('text', toBase64url(bytes));
  }
  return fields.toString();
}

// The {score, unit, harmonics} of a fragment, null when it holds no score; an error with a
// one-line message when it holds one that cannot be read or is over the budget.
export async function readFragment(fragment) {
  const fields = new URLSearchParams(fragment);
  const encoded = fields.get('deflate') ?? fields.get('text');
  if (encoded === null) {
    return null;
  }
  let bytes;
  try {
    bytes = fromBase64url(encoded);
  } catch {
    throw new Error("This link is not one of this page's: its score is not base64url.");
  }
  if (fields.has('deflate')) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    try {
      bytes = await joined(stream, scoreBytes);
    } catch {
      throw new Error("This link is not one of this page's: its score is not deflate data.");
    }
    if (bytes === null) {
      throw new Error(tooLarge("The link's score", null));
    }
  }
  if (bytes.length > scoreBytes) {
    throw new Error(tooLarge("The link's score", bytes.length));
  }
  let score;
  try {
    score = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    throw new Error("This link is not one of this page's: its score is not UTF-8 text.");
  }
  return { score, unit: fields.get('unit') ?? undefined,
    harmonics: fields.get('harmonics') ?? undefined };
}
