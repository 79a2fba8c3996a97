// The score editor: a textarea with line numbers beside it, one of which can be marked.
export class Editor {
  constructor(textarea, gutter) {
    this.textarea = textarea;
    this.gutter = gutter;
    textarea.addEventListener('input', () => {
      this.unmark();
      this.numberLines();
    });
    textarea.addEventListener('scroll', () => {
      gutter.scrollTop = textarea.scrollTop;
    });
  }

  get text() {
    return this.textarea.value;
  }

  set text(value) {
    this.textarea.value = value;
    this.unmark();
    this.numberLines();
    this.textarea.scrollTop = 0;
  }

  numberLines() {
    const count = this.text.split('\n').length;
    const spans = this.gutter.children;
    while (spans.length > count) {
      this.gutter.lastChild.remove();
    }
    while (spans.length < count) {
      const span = document.createElement('span');
      span.textContent = spans.length + 1;
      this.gutter.append(span);
    }
  }

  // Marks line `number`, counted from 1, selects it and scrolls it into view.
  mark(number) {
    this.unmark();
    const lines = this.text.split('\n');
    if (number < 1 || number > lines.length) {
      return;
    }
    this.gutter.children[number - 1].classList.add('bad');
    this.textarea.setAttribute('aria-invalid', 'true');
    const start = lines.slice(0, number - 1).reduce((sum, line) => sum + line.length + 1, 0);
    this.textarea.focus();
    this.textarea.setSelectionRange(start, start + lines[number - 1].length);
    const lineHeight = this.textarea.scrollHeight / lines.length;
    this.textarea.scrollTop = Math.max(0, (number - 3) * lineHeight);
  }

  unmark() {
    this.textarea.removeAttribute('aria-invalid');
    for (const span of this.gutter.querySelectorAll('.bad')) {
      span.classList.remove('bad');
    }
  }
}
