// The score language for the editor: per line a note name, a height and a duration, each
// coloured; "#" begins a comment (except as the sharp of C#, D#, F#, G#, A#); what follows
// the duration before any comment is text the reader ignores, and a first field that names
// no note is shown as wrong.
import { HighlightStyle, StreamLanguage, syntaxHighlighting } from '@codemirror/language';
import { Tag, tags } from '@lezer/highlight';

const ignored = Tag.define();
const duration = Tag.define();

// The fields of a line, in order; after the last comes ignored text.
const fields = ['name', 'height', 'duration'];

const sharpNames = /^[CDFGA]#/;
const names = /^[A-G]b?/;

const scoreStream = {
  name: 'score',
  startState: () => ({ field: 0 }),
  copyState: ({ field }) => ({ field }),
  token(stream, state) {
    if (stream.sol()) {
      state.field = 0;
    }
    if (stream.eatSpace()) {
      return null;
    }
    if (stream.peek() === '#') {
      stream.skipToEnd();
      return 'comment';
    }
    const field = fields[state.field] ?? 'ignored';
    if (field === 'ignored') {
      stream.eatWhile((c) => c !== '#');
      return 'ignored';
    }
    ++state.field;
    if (field === 'name' && (stream.match(sharpNames) || stream.match(names)) &&
        (stream.eol() || /[\s#]/.test(stream.peek()))) {
      return 'name';
    }
    stream.eatWhile((c) => !/[\s#]/.test(c));
    if (field === 'name') {
      return 'invalid';
    }
    return /^[+-]?\d+$/.test(stream.current()) ? field : 'invalid';
  },
  tokenTable: { name: tags.keyword, height: tags.number, duration, ignored,
    comment: tags.comment, invalid: tags.invalid },
};

const scoreColours = HighlightStyle.define([
  { tag: tags.keyword, color: '#1f5fbf', fontWeight: '600' },
  { tag: tags.number, color: '#8a4b00' },
  { tag: duration, color: '#17866d' },
  { tag: tags.comment, color: '#7a8291', fontStyle: 'italic' },
  { tag: ignored, color: '#a0a7b4', textDecoration: 'line-through' },
  { tag: tags.invalid, color: '#c62828', textDecoration: 'underline wavy' },
]);

export const scoreLanguage = [StreamLanguage.define(scoreStream), syntaxHighlighting(scoreColours)];
