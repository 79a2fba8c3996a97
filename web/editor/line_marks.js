// The lines the editor marks: one bad (an error's), any warned of (text the reader
// ignored) and one playing (the note being heard), each counted from 1, 0 for none. The
// line numbers carry them as classes ("bad", "warned", "playing"); the playing line's text
// has a band behind it and aria-current. An edit may move the lines under the marks, so
// any edit clears them.
import { RangeSet, StateEffect, StateField } from '@codemirror/state';
import { Decoration, EditorView, GutterMarker, gutterLineClass } from '@codemirror/view';

export const setMarks = StateEffect.define();  // {bad?, warned?, playing?}

const none = { bad: 0, warned: [], playing: 0 };

export const marksField = StateField.define({
  create: () => none,
  update(marks, transaction) {
    let next = transaction.docChanged ? none : marks;
    for (const effect of transaction.effects) {
      if (effect.is(setMarks)) {
        next = { ...next, ...effect.value };
      }
    }
    return next;
  },
});

class LineClass extends GutterMarker {
  constructor(name) {
    super();
    this.elementClass = name;
  }
}
const markers = Object.fromEntries(['bad', 'warned', 'playing'].map((name) =>
  [name, new LineClass(name)]));
const playingBand = Decoration.line({ class: 'cm-playing', attributes: { 'aria-current': 'true' } });

// Where line `number` starts, or null for a line the text does not have.
function lineStart(doc, number) {
  return number >= 1 && number <= doc.lines ? doc.line(number).from : null;
}

const lineClasses = gutterLineClass.compute([marksField, 'doc'], (state) => {
  const { bad, warned, playing } = state.field(marksField);
  const ranges = [];
  const add = (number, marker) => {
    const at = lineStart(state.doc, number);
    if (at !== null) {
      ranges.push(marker.range(at));
    }
  };
  add(bad, markers.bad);
  warned.forEach((number) => add(number, markers.warned));
  add(playing, markers.playing);
  return RangeSet.of(ranges, true);
});

const playingLine = EditorView.decorations.compute([marksField, 'doc'], (state) => {
  const at = lineStart(state.doc, state.field(marksField).playing);
  return at === null ? Decoration.none : Decoration.set([playingBand.range(at)]);
});

export const lineMarks = [marksField, lineClasses, playingLine];
