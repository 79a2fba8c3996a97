// Scores in links: the score, the unit and the harmonic count in a URL's fragment, as
// `unit=…&harmonics=…&deflate=…`, the score's UTF-8 compressed with deflate-raw where the
// browser can, or `text=…` uncompressed where it cannot; both in base64url.
export const maxFragment = 8192;  // characters: what mail and chat programs keep whole

const canCompress = typeof CompressionStream === 'function' && (() => {
  try {
    new CompressionStream('deflate-raw');
    return true;
  } catch {
    return false;
  }
})();

async function piped(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream))
    .arrayBuffer());
}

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

// The fragment, without its "#", that holds `score`, `unit` and `harmonics`.
export async function fragmentOf({ score, unit, harmonics }) {
  const bytes = new TextEncoder().encode(score);
  const fields = new URLSearchParams({ unit, harmonics });
  if (canCompress) {
    fields.set('deflate', toBase64url(await piped(bytes, new CompressionStream('deflate-raw'))));
  } else {
    fields.set('text', toBase64url(bytes));
  }
  return fields.toString();
}

// The {score, unit, harmonics} of a fragment, null when it holds no score; an error with a
// one-line message when it holds one that cannot be read.
export async function readFragment(fragment) {
  const fields = new URLSearchParams(fragment);
  const encoded = fields.get('deflate') ?? fields.get('text');
  if (encoded === null) {
    return null;
  }
  try {
    let bytes = fromBase64url(encoded);
    if (fields.has('deflate')) {
      bytes = await piped(bytes, new DecompressionStream('deflate-raw'));
    }
    return {
      score: new TextDecoder('utf-8', { fatal: true }).decode(bytes),
      unit: fields.get('unit') ?? undefined,
      harmonics: fields.get('harmonics') ?? undefined,
    };
  } catch (error) {
    throw new Error(`The link's score cannot be read: ${error.message}`);
  }
}

// The #share link: kept pointing at the page with what `current()` gives ({score, unit,
// harmonics}) a moment after each change, or saying that it is too long for a link. A click
// puts the link in the address bar and, where the browser lets it, on the clipboard.
export class ShareLink {
  constructor(link, current) {
    this.link = link;
    this.current = current;
    this.timer = 0;
    this.version = 0;
    link.addEventListener('click', (event) => this.copy(event));
  }

  // Updates the link once no change has come for `delay` milliseconds.
  changed(delay = 300) {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.update(), delay);
  }

  async update() {
    const version = ++this.version;
    const fragment = await fragmentOf(this.current());
    if (version !== this.version) {
      return;  // a later change is on its way
    }
    if (fragment.length > maxFragment) {
      this.link.removeAttribute('href');
      this.link.textContent = 'Too long for a link';
      this.link.title = `A link would need ${fragment.length} characters for this score; ` +
        `links here hold ${maxFragment} at most.`;
    } else {
      this.link.href = `${location.origin}${location.pathname}${location.search}#${fragment}`;
      this.link.textContent = 'Share link';
      this.link.title = 'A link to this page with this score and these settings';
    }
  }

  async copy(event) {
    event.preventDefault();
    if (!this.link.href) {
      return;
    }
    history.replaceState(null, '', this.link.href);
    try {
      await navigator.clipboard.writeText(this.link.href);
      this.link.textContent = 'Link copied';
    } catch {
      this.link.textContent = 'Link in the address bar';
    }
    setTimeout(() => this.update(), 2000);
  }
}
