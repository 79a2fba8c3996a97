// The score editor: a textarea with line numbers beside it. Only the numbers in view are
// elements, redrawn as the text scrolls, so that what the gutter does for a keystroke does
// not grow with the lines. One line can be marked bad (an error's), any as warned of (text
// that the reader ignored) and one as playing (the note being heard), the latter also by a
// band behind its text. A score longer than the textarea lays out in a moment is held, not
// shown: the textarea says so and takes no edits.
import { editorCharacters, sizeInWords } from './budget.js';

function lineCount(text) {
  let count = 1;
  for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) {
    ++count;
  }
  return count;
}

export class Editor {
  constructor(textarea, gutter, playline) {
    this.textarea = textarea;
    this.gutter = gutter;
    this.numbers = gutter.appendChild(document.createElement('div'));
    this.playline = playline;
    this.lines = 1;
    this.badLine = 0;      // counted from 1; 0 for none
    this.warnedLines = new Set();
    this.playingLine = 0;
    this.held = null;      // the text held in place of the textarea's
    this.measure();
    // An edit may move the lines under the marks.
    textarea.addEventListener('input', () => {
      this.lines = lineCount(textarea.value);
      this.playingLine = 0;
      this.unmark();
    });
    textarea.addEventListener('scroll', () => this.draw());
    new ResizeObserver(() => {
      this.measure();
      this.draw();
    }).observe(textarea);
  }

  measure() {
    const style = getComputedStyle(this.textarea);
    this.lineHeight = parseFloat(style.lineHeight);
    this.paddingTop = parseFloat(style.paddingTop);
    this.playline.style.height = `${this.lineHeight}px`;
  }

  get text() {
    return this.held ?? this.textarea.value;
  }

  set text(value) {
    const held = value.length > editorCharacters;
    // As a textarea holds it, with every line end an LF.
    this.held = held ? value.replace(/\r\n?/g, '\n') : null;
    this.textarea.value = held ? '' : value;
    this.textarea.readOnly = held;
    this.textarea.placeholder = held ? `This score, ${sizeInWords(value.length)} of text, is ` +
      'too long to edit here; it is rendered as it is. Pick a sample or open a file to edit ' +
      'another.' : '';
    this.lines = held ? 0 : lineCount(this.textarea.value);
    this.playingLine = 0;
    this.textarea.scrollTop = 0;
    this.unmark();
  }

  // The numbers of the lines in view, the marks among them and the playing line's band.
  draw() {
    const { scrollTop, clientHeight } = this.textarea;
    const { lineHeight, paddingTop } = this;
    const first = Math.max(0, Math.floor((scrollTop - paddingTop) / lineHeight));
    const shown = Math.max(0, Math.min(this.lines - first, Math.ceil(clientHeight / lineHeight) + 1));
    const spans = this.numbers.children;
    while (spans.length > shown) {
      this.numbers.lastChild.remove();
    }
    while (spans.length < shown) {
      this.numbers.append(document.createElement('span'));
    }
    this.numbers.style.transform = `translateY(${first * lineHeight - scrollTop}px)`;
    for (let i = 0; i < shown; ++i) {
      const span = spans[i];
      const number = first + i + 1;
      const label = String(number);
      if (span.textContent !== label) {
        span.textContent = label;
      }
      span.classList.toggle('bad', number === this.badLine);
      span.classList.toggle('warned', this.warnedLines.has(number));
      const playing = number === this.playingLine;
      span.classList.toggle('playing', playing);
      if (playing) {
        span.setAttribute('aria-current', 'true');
      } else {
        span.removeAttribute('aria-current');
      }
    }
    this.gutter.style.minWidth = `calc(${String(this.lines).length}ch + 1rem)`;
    this.playline.hidden = this.playingLine === 0;
    this.playline.style.transform =
      `translateY(${paddingTop + (this.playingLine - 1) * lineHeight - scrollTop}px)`;
  }

  // Where line `number`, counted from 1, starts and ends in the text.
  lineRange(number) {
    const text = this.text;
    let start = 0;
    for (let line = 1; line < number; ++line) {
      start = text.indexOf('\n', start) + 1;
    }
    const end = text.indexOf('\n', start);
    return [start, end === -1 ? text.length : end];
  }

  // Marks line `number` as bad, selects it and scrolls it into view.
  mark(number) {
    if (number < 1 || number > this.lines || this.held !== null) {
      this.unmark();
      return;
    }
    this.badLine = number;
    this.textarea.setAttribute('aria-invalid', 'true');
    this.textarea.focus();
    this.textarea.setSelectionRange(...this.lineRange(number));
    this.textarea.scrollTop = Math.max(0, (number - 3) * this.lineHeight);
    this.draw();
  }

  // Marks the lines `numbers` as warned of, in place of those marked before.
  warn(numbers) {
    this.warnedLines = new Set(numbers);
    this.draw();
  }

  unmark() {
    this.badLine = 0;
    this.warnedLines.clear();
    this.textarea.removeAttribute('aria-invalid');
    this.draw();
  }

  // Marks line `number` as the one playing, scrolled into view, or none for 0.
  play(number) {
    if (number === this.playingLine || this.held !== null) {
      return;
    }
    this.playingLine = number;
    if (number > 0) {
      const top = this.paddingTop + (number - 1) * this.lineHeight;
      const { scrollTop, clientHeight } = this.textarea;
      if (top < scrollTop || top + this.lineHeight > scrollTop + clientHeight) {
        this.textarea.scrollTop = top - (clientHeight - this.lineHeight) / 2;
      }
    }
    this.draw();
  }
}
