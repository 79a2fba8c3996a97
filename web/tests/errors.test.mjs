// A failed render shows score2wav's own reason, marks a bad line in the editor or the bad
// setting's field, and leaves the sound rendered before offered as it was.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { enter, markedLines, offered, render, servedPage } from './harness.mjs';

const site = servedPage();

const good = { score: 'C 4 1\nE 4 1\n', unit: '0.25', harmonics: '8' };
const badLine = 'C 4 1\n# a comment\nH 4 1\nE 4 1\n';

const cases = [
  { what: 'an unknown note', score: badLine, message: 'Line 3: unknown note "H"', line: 3 },
  { what: 'a height out of range', score: 'C 4 1\n\nC 9 1\n',
    message: 'Line 3: height 9 out of range [0, 8]', line: 3 },
  { what: 'a long line without spaces', score: `C 4 1\n${'C'.repeat(80)}\n`,
    message: `Line 2: expected "<note> <height> <duration>", got: "${'C'.repeat(80)}"`, line: 2 },
  { what: 'a line of a million characters', score: `C 4 1\n${'x'.repeat(1e6)}\n`,
    message: `Line 2: expected "<note> <height> <duration>", got: "${'x'.repeat(80)}..."`,
    line: 2 },
  { what: 'an escape character', score: 'C 4 1\n\x1b[2JC 4 1\n',
    message: 'Line 2: unknown note "\\x1B[2JC"', line: 2 },
  { what: 'a note without a sample count', score: 'C 4 1\n\nD 4 100000000\n',
    message: 'Line 3: duration 100000000 gives no valid sample count', line: 3 },
  { what: 'a score too long for a WAV file', score: 'A 4 30000\nA 4 30000\n', unit: '1',
    message: 'score too long for a WAV file: 2646000128 samples (60000.0 s), ' +
             'at most 2147483629 samples (48695.8 s)' },
  { what: 'a unit of 0', unit: '0', field: 'unit',
    message: 'Seconds per unit must be finite seconds above 0, got "0"' },
  { what: 'a negative unit', unit: '-0.5', field: 'unit',
    message: 'Seconds per unit must be finite seconds above 0, got "-0.5"' },
  { what: 'a unit beyond float', unit: '1e39', field: 'unit',
    message: 'Seconds per unit must be finite seconds above 0, got "1e39"' },
  { what: 'a unit of two commas', unit: '0,2,5', field: 'unit',
    message: 'Seconds per unit must be finite seconds above 0, got "0,2,5"' },
  { what: 'a unit that is no number', unit: 'abc', field: 'unit',
    message: 'Seconds per unit must be finite seconds above 0, got "abc"' },
  { what: 'an empty unit', unit: '', field: 'unit',
    message: 'Seconds per unit must be finite seconds above 0, got ""' },
  { what: 'a unit of a thousands point and a comma', unit: '1.000,5', field: 'unit',
    message: 'Seconds per unit must be finite seconds above 0, got "1.000,5"' },
  { what: 'a sound larger than the page holds', score: 'C 4 1\n'.repeat(4000), unit: '2',
    message: 'The sound of this score would be 706 MB; the page holds sounds of up to ' +
             '512 MB: render it with score2wav.' },
  { what: 'too many harmonics', harmonics: '1001', field: 'harmonics',
    message: 'Harmonics must be an integer from 1 to 1000, got "1001"' },
  { what: 'a fraction of a harmonic', harmonics: '2.5', field: 'harmonics',
    message: 'Harmonics must be an integer from 1 to 1000, got "2.5"' },
];

for (const { what, message, line, field, ...typed } of cases) {
  test(`${what} is refused with "${message}", the last sound kept`, async () => {
    await enter(site.page, good);
    await render(site.page);
    const before = await offered(site.page);
    assert.notEqual(before.wav, null);

    await enter(site.page, { ...good, ...typed });
    await render(site.page);
    const state = await offered(site.page);
    assert.equal(state.error, message);
    assert.deepEqual(state.wav, before.wav);
    assert.equal(state.player, before.player);
    assert.equal(state.summary, `Previous render: ${before.summary}`);
    assert.equal(state.link, `${before.link} (previous render)`);

    const marked = await site.page.evaluate(() => {
      const score = document.getElementById('score');
      const error = document.getElementById('error');
      return {
        selected: score.value.slice(score.selectionStart, score.selectionEnd),
        overflow: error.scrollWidth - error.clientWidth,
        invalid: [...document.querySelectorAll('#unit[aria-invalid], #harmonics[aria-invalid]')]
          .map((input) => input.id),
      };
    });
    assert.deepEqual(marked.invalid, field ? [field] : []);
    const lines = await markedLines(site.page, 'bad');
    assert.equal(marked.overflow, 0, 'the message runs out of its box');
    if (line) {
      assert.deepEqual(lines, [String(line)]);
      assert.equal(marked.selected, typed.score.split('\n')[line - 1]);
    } else {
      assert.deepEqual(lines, []);
    }
  });
}

test('a score fixed after an error renders and clears the error, the mark and "previous"',
  async () => {
    await enter(site.page, { ...good, score: badLine });
    await render(site.page);
    await enter(site.page, good);
    await render(site.page);
    const state = await offered(site.page);
    assert.equal(state.error, null);
    assert.notEqual(state.wav, null);
    assert.equal(state.summary, '2 notes, 0.5 s');
    assert.equal(state.link, 'Download score.wav');
    assert.deepEqual(await markedLines(site.page, 'bad'), []);
  });

test('a subnormal unit, which score2wav takes, renders', async () => {
  await enter(site.page, { ...good, unit: '1e-40' });
  await render(site.page);
  const state = await offered(site.page);
  assert.equal(state.error, null);
  assert.notEqual(state.wav, null);
});

test('a decimal comma in the unit is read as a point', async () => {
  await enter(site.page, good);
  await render(site.page);
  const withPoint = await offered(site.page);
  await enter(site.page, { ...good, score: 'C 4 2\n' });
  await render(site.page);
  await enter(site.page, { ...good, unit: '0,25' });
  await render(site.page);
  const withComma = await offered(site.page);
  assert.equal(withComma.error, null);
  assert.deepEqual(withComma.wav, withPoint.wav);
});
