// The library's hint shows under the reader's message, and text the reader ignored is
// warned of with its line marked, the sound rendered as score2wav renders it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { enter, markedLines, offered, render, renderFinished, servedPage } from './harness.mjs';

const site = servedPage();

test('a hint follows the message of a slip', async () => {
  await enter(site.page, { score: 'C 4 1\nE# 4 2\n', unit: '0.25', harmonics: '8' });
  await render(site.page);
  const state = await offered(site.page);
  assert.equal(state.error, 'Line 2: expected "<note> <height> <duration>", got: "E"\n' +
                            'hint: E# is no note name, since its "#" begins a comment: write F');
  assert.deepEqual(await markedLines(site.page, 'bad'), ['2']);
});

test('ignored text is warned of with its line marked', async () => {
  await enter(site.page, { score: 'C 4 2\nD 4 1.5\nE 4 1\n', unit: '0.25', harmonics: '8' });
  await render(site.page);
  const state = await offered(site.page);
  assert.equal(state.error, null);
  assert.equal(state.summary, '3 notes, 1 s');
  const shown = await site.page.evaluate(() => {
    const warnings = document.getElementById('warnings');
    return warnings.hidden ? null : warnings.textContent;
  });
  assert.equal(shown, 'warning: Line 2: ".5" after the duration is ignored');
  assert.deepEqual(await markedLines(site.page, 'warned'), ['2']);

  await enter(site.page, { score: 'C 4 2\n', unit: '0.25', harmonics: '8' });
  await render(site.page);
  assert.equal(await site.page.evaluate(() => document.getElementById('warnings').hidden), true);
  assert.deepEqual(await markedLines(site.page, 'warned'), []);
});

test('a render ended after an edit marks none of its warned lines', async () => {
  await enter(site.page, { score: 'C 4 1\n', unit: '0.25', harmonics: '8' });
  await render(site.page);
  // Text with a warning rendered, edited in the same task as the click, before any answer.
  await site.page.evaluate(() => {
    const score = document.getElementById('score');
    const type = (text) => {
      score.value = text;
      score.dispatchEvent(new Event('input', { bubbles: true }));
    };
    type('C 4 1 x\nD 4 1\n');
    document.getElementById('render').click();
    type('C 4 2\nD 4 1\n');
  });
  await renderFinished(site.page);
  assert.deepEqual(await markedLines(site.page, 'warned'), []);
  assert.equal(await site.page.$$eval('#score .cm-lint-marker-warning', (found) => found.length),
    0);
});
