// The library's errors and warnings as the editor's diagnostics, in the gutter and under
// the text. A hint that ends "write NAME" (a lower-case name, an E# or B#) is offered as a
// one-click fix that puts NAME in place of the line's note field.
import { setDiagnostics } from '@codemirror/lint';

const writeName = /: write (\S+)$/;
const noteField = /^([ \t]*)([^ \t]+)/;

function fixOf(hint, line) {
  const name = writeName.exec(hint ?? '')?.[1];
  const field = noteField.exec(line.text);
  if (!name || !field) {
    return [];
  }
  const from = line.from + field[1].length;
  return [{
    name: `Write ${name}`,
    apply: (view) => view.dispatch({
      changes: { from, to: from + field[2].length, insert: name },
      userEvent: 'input.fix',
    }),
  }];
}

// `error` is {line, message, hint} or null; `warnings` [{line, message}]; lines counted
// from 1. Lines the text does not have are left out.
export function showDiagnostics(state, error, warnings) {
  const { doc } = state;
  const diagnostics = [];
  const add = (number, severity, message, actions = []) => {
    if (number >= 1 && number <= doc.lines) {
      const line = doc.line(number);
      diagnostics.push({ from: line.from, to: line.to, severity, message, actions });
    }
  };
  if (error?.line) {
    const message = error.hint ? `${error.message}\nhint: ${error.hint}` : error.message;
    add(error.line, 'error', message, fixOf(error.hint, doc.line(Math.min(error.line, doc.lines))));
  }
  for (const { line, message } of warnings) {
    add(line, 'warning', message);
  }
  return setDiagnostics(state, diagnostics);
}
