// The score editor, CodeMirror's, in the element `host`: line numbers, undo, search and
// the score language's colours; the library's errors and warnings as diagnostics, with a
// hint's fix a click away. Only the lines in view are laid out, so a keystroke costs as
// much at 200,000 lines as at 200.
//
// `host` is also the editor's handle for scripts, as a form field is: its `value` reads the
// whole text and, set, replaces it as an edit that undo takes back, dispatching no "input"
// (as a textarea's does not); `selectionStart`, `selectionEnd` and `setSelectionRange()`
// work as a textarea's, and focus given to it goes to the text. Every edit typed in the
// editor dispatches "input" on it.
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { diagnosticCount, lintGutter, lintKeymap, setDiagnosticsEffect } from '@codemirror/lint';
import { highlightSelectionMatches, search, searchKeymap } from '@codemirror/search';
import { Annotation, EditorSelection, EditorState } from '@codemirror/state';
import { EditorView, drawSelection, highlightActiveLineGutter, highlightSpecialChars, keymap,
  lineNumbers } from '@codemirror/view';
import { showDiagnostics } from './diagnostics.js';
import { lineMarks, marksField, setMarks } from './line_marks.js';
import { scoreLanguage } from './score_language.js';

// A change made by a script or a load, not typed.
const scripted = Annotation.define();

// Ctrl+Enter renders, which the page hears; the editor leaves it alone.
const keys = [...defaultKeymap.filter(({ key }) => key !== 'Mod-Enter'), ...historyKeymap,
  ...searchKeymap, ...lintKeymap];

// An edit clears the diagnostics with the marks: they were about the text before it.
const clearDiagnosticsOnEdit = EditorState.transactionExtender.of((transaction) =>
  (transaction.docChanged && diagnosticCount(transaction.startState) > 0
    ? { effects: setDiagnosticsEffect.of([]) } : null));

// The transaction of the diagnostics `diagnostics` (showDiagnostics's) and the marks `marks`.
function marking(diagnostics, marks) {
  return { ...diagnostics, effects: [...[diagnostics.effects].flat(), setMarks.of(marks)] };
}

export class Editor {
  constructor(host) {
    this.handle = host;
    const extensions = [
      lineNumbers(), highlightActiveLineGutter(), highlightSpecialChars(), history(),
      drawSelection(), search({ top: true }), highlightSelectionMatches(), lintGutter(),
      scoreLanguage, lineMarks, clearDiagnosticsOnEdit, keymap.of(keys),
      EditorView.contentAttributes.of({ 'aria-label': 'Score', spellcheck: 'false' }),
      // A dropped file is the page's to open, not text to insert.
      EditorView.domEventHandlers({
        drop: (event) => event.dataTransfer?.types.includes('Files') ?? false,
      }),
      EditorView.updateListener.of((update) => {
        if (update.docChanged && !update.transactions.some((t) => t.annotation(scripted))) {
          host.dispatchEvent(new Event('input', { bubbles: true }));
        }
      }),
    ];
    this.extensions = extensions;
    this.view = new EditorView({ parent: host, state: EditorState.create({ extensions }) });
    const editor = this;
    Object.defineProperties(host, {
      value: {
        get: () => editor.text,
        set: (text) => editor.replace(text),
      },
      selectionStart: { get: () => editor.view.state.selection.main.from },
      selectionEnd: { get: () => editor.view.state.selection.main.to },
      setSelectionRange: {
        value: (start, end) => editor.view.dispatch({
          selection: EditorSelection.single(start, end), scrollIntoView: true }),
      },
    });
    // Focus given to the handle goes on to the text.
    host.tabIndex = -1;
    host.addEventListener('focus', () => this.view.focus());
  }

  get text() {
    return this.view.state.doc.toString();
  }

  get length() {
    return this.view.state.doc.length;
  }

  // A text loaded: the editor starts afresh with it, with nothing to undo.
  set text(value) {
    this.view.setState(EditorState.create({ doc: value, extensions: this.extensions }));
  }

  // The whole text replaced as an edit, which undo takes back.
  replace(text) {
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: text },
      annotations: scripted.of(true) });
  }

  // Marks line `number` as bad with the error's `message` and `hint`, selects it and
  // scrolls it into view; a line the text does not have marks none.
  mark(number, message, hint) {
    const { state } = this.view;
    if (number < 1 || number > state.doc.lines) {
      this.unmark();
      return;
    }
    const line = state.doc.line(number);
    this.view.dispatch({
      ...marking(showDiagnostics(state, { line: number, message, hint }, []),
        { bad: number, warned: [] }),
      selection: EditorSelection.single(line.from, line.to),
      scrollIntoView: false,
    });
    this.view.dispatch({ effects: EditorView.scrollIntoView(line.from, { y: 'center' }) });
    this.view.focus();
  }

  // Marks the lines of `warnings` ([{line, message}]) as warned of, in place of any marked
  // before.
  warn(warnings) {
    this.view.dispatch(marking(showDiagnostics(this.view.state, null, warnings),
      { bad: 0, warned: warnings.map(({ line }) => line) }));
  }

  unmark() {
    this.warn([]);
  }

  // Marks line `number` as the one playing, scrolled into view when out of it; 0 for none.
  play(number) {
    const { state } = this.view;
    if (number === state.field(marksField).playing) {
      return;
    }
    const effects = [setMarks.of({ playing: number })];
    if (number >= 1 && number <= state.doc.lines) {
      const at = state.doc.line(number).from;
      const block = this.view.lineBlockAt(at);
      const top = this.view.documentTop + block.top;
      const { top: shownTop, bottom: shownBottom } = this.view.scrollDOM.getBoundingClientRect();
      if (top < shownTop || top + block.height > shownBottom) {
        effects.push(EditorView.scrollIntoView(at, { y: 'center' }));
      }
    }
    this.view.dispatch({ effects });
  }
}
