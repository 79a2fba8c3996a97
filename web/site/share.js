// Share links made and read in a worker of their own, and the page's #share link.
import { maxFragment } from './fragment.js';

const fragments = new Worker('fragment_worker.js', { type: 'module' });
const waiting = new Map();  // id: {resolve, reject}
let nextId = 1;
fragments.onmessage = ({ data: { id, error, ...answer } }) => {
  const { resolve, reject } = waiting.get(id);
  waiting.delete(id);
  if (error === undefined) {
    resolve(answer);
  } else {
    reject(new Error(error));
  }
};

function ask(question) {
  return new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, { resolve, reject });
    fragments.postMessage({ id, ...question });
  });
}

// The fragment, without its "#", that holds {score, unit, harmonics}.
export async function fragmentOf(fields) {
  return (await ask({ make: fields })).fragment;
}

// The {score, unit, harmonics} of a fragment, null when it holds none; an error with a
// one-line message for one that cannot be read or holds too large a score.
export async function readFragment(fragment) {
  return (await ask({ read: fragment })).shared;
}

// The #share link: kept pointing at the page with what `current()` gives ({score, unit,
// harmonics}) a moment after each change, or saying that it is too long for a link. A click
// puts the link in the address bar and, where the browser lets it, on the clipboard; from
// then on the address follows the link (or drops its fragment once the score is too long
// for one), so that a reload never brings back an older text than the editor's.
export class ShareLink {
  constructor(link, current) {
    this.link = link;
    this.current = current;
    this.timer = 0;
    this.version = 0;
    this.following = false;  // set once the page has read the link it was opened with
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
    if (this.following && location.hash) {
      history.replaceState(null, '', this.link.href || `${location.pathname}${location.search}`);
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
