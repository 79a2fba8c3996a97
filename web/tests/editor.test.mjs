// The editor: only the lines in view laid out, however long the score; undo, search, the
// score language's colours, the library's errors as diagnostics with their hints' fixes, and a
// menu that tells an edited score from the sample it began as.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { enter, menuChoice, offered, openPage, pickSample, render, renderFinished, scoresDir,
  servedPage } from './harness.mjs';

const site = servedPage();

// Presses `key` with Control held, in the editor.
async function withControl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

test('a score of 100,000 lines lays out only the lines in view and stays editable', async () => {
  const lines = 100000;
  await enter(site.page, { score: 'C 4 1\n'.repeat(lines - 1) + 'C 4 1' });
  const laidOut = () => site.page.$$eval('#score .cm-line', (shown) => shown.length);
  assert.ok(await laidOut() < 100, `${await laidOut()} lines laid out`);

  // A keystroke at the end is an edit like any other: the handle reads it, the menu shows it.
  await site.page.focus('#score');
  await withControl(site.page, 'End');
  await site.page.keyboard.type(' # end');
  assert.equal(await site.page.$eval('#score', (score) => score.value.slice(-11)),
    'C 4 1 # end');
  assert.deepEqual(await menuChoice(site.page), { value: '', text: 'Your score' });
  assert.ok(await laidOut() < 100, `${await laidOut()} lines laid out at the end`);
  const lastNumber = await site.page.$$eval('#score .cm-lineNumbers .cm-gutterElement',
    (numbers) => numbers.at(-1).textContent);
  assert.equal(lastNumber, String(lines));

  // Undo takes the typing back, whole.
  await withControl(site.page, 'z');
  assert.equal(await site.page.$eval('#score', (score) => score.value.slice(-6)), '\nC 4 1');
});

test('search finds a line of the score', async () => {
  await enter(site.page, { score: 'C 4 1\nD 4 1\nG 4 2\n' });
  await site.page.focus('#score');
  await withControl(site.page, 'f');
  await site.page.waitForSelector('#score .cm-search input[name="search"]');
  await site.page.keyboard.type('G 4');
  await site.page.keyboard.press('Enter');
  const selected = await site.page.$eval('#score', (score) =>
    score.value.slice(score.selectionStart, score.selectionEnd));
  assert.equal(selected, 'G 4');
  await site.page.keyboard.press('Escape');
});

test('names, heights, durations, comments and ignored text each have their colour', async () => {
  // E# is a name E and a comment; c names nothing.
  await enter(site.page, { score: 'C# 4 2 and more # a note\nE# 4 1\nc 4 1\n' });
  const colours = await site.page.$$eval('#score .cm-line', (shown) => shown.map((line) =>
    [...line.querySelectorAll('span')].map((span) =>
      [span.textContent.trim(), getComputedStyle(span).color])));
  const [first, second, third] = colours;
  assert.deepEqual(first.map(([text]) => text), ['C#', '4', '2', 'and more', '# a note']);
  assert.equal(new Set(first.map(([, colour]) => colour)).size, 5, JSON.stringify(first));
  assert.deepEqual(second, [['E', first[0][1]], ['# 4 1', first[4][1]]]);
  assert.equal(third[0][0], 'c');
  assert.ok(!first.some(([, colour]) => colour === third[0][1]), 'c coloured as a field');
});

// A hint's fix, clicked in the lint panel (Ctrl+Shift+M), as in the diagnostic's tooltip.
for (const [slip, fixed] of [['E# 4 1', 'F 4 1'], ['  c 4 1', '  C 4 1']]) {
  test(`the hint of "${slip}" is one click from "${fixed}"`, async () => {
    await enter(site.page, { score: `C 4 1\n${slip}\n`, unit: '0.25', harmonics: '8' });
    await render(site.page);
    assert.equal(await site.page.$$eval('#score .cm-lint-marker-error', (found) => found.length),
      1);
    await site.page.keyboard.down('Control');
    await site.page.keyboard.down('Shift');
    await site.page.keyboard.press('M');
    await site.page.keyboard.up('Shift');
    await site.page.keyboard.up('Control');
    const [name] = fixed.trim().split(' ');
    const button = await site.page.waitForSelector(
      `#score .cm-panel.cm-panel-lint button::-p-text(Write ${name})`);
    await button.click();
    assert.equal(await site.page.$eval('#score', (score) => score.value), `C 4 1\n${fixed}\n`);
    assert.equal(await site.page.$$eval('#score .cm-lint-marker-error', (found) => found.length),
      0);
    await site.page.keyboard.press('Escape');
  });
}

test('ignored text is a warning in the gutter', async () => {
  await enter(site.page, { score: 'C 4 2\nD 4 1.5\n', unit: '0.25', harmonics: '8' });
  await render(site.page);
  assert.equal(await site.page.$$eval('#score .cm-lint-marker-warning', (found) => found.length),
    1);
});

test('an edit shows "Your score", which Enter in a setting renders as score.wav', async () => {
  const ode = readFileSync(join(scoresDir, 'ode_to_joy.txt'), 'utf8');
  for (const setting of ['unit', 'harmonics']) {
    await pickSample(site.page, 'ode_to_joy.txt');
    assert.deepEqual(await menuChoice(site.page), { value: 'ode_to_joy.txt', text: 'Ode to Joy' });
    await enter(site.page, { score: `${ode}G 4 2\n` });
    assert.deepEqual(await menuChoice(site.page), { value: '', text: 'Your score' });

    await site.page.focus(`#${setting}`);
    await site.page.keyboard.press('Enter');
    await renderFinished(site.page);
    const state = await offered(site.page);
    assert.equal(state.summary, '31 notes, 16.5 s');
    assert.equal(state.name, 'score.wav');

    // Back to the sample's own text, it is the sample again.
    await enter(site.page, { score: ode });
    assert.deepEqual(await menuChoice(site.page), { value: 'ode_to_joy.txt', text: 'Ode to Joy' });
  }
});

test('picking a sample over edits asks first, and keeps the edits when told to', async () => {
  const questions = [];
  let yes;
  const { page } = await openPage(site.browser.browser, site.server.url, {
    answer: async (dialog) => {
      questions.push(`${dialog.type()}: ${dialog.message()}`);
      await (yes ? dialog.accept() : dialog.dismiss());
    },
  });
  await enter(page, { score: 'C 4 1\n' });

  yes = false;
  await page.select('#samples', 'chromatic.txt');
  await page.waitForFunction(() => document.getElementById('samples').value === '');
  assert.equal(await page.$eval('#score', (score) => score.value), 'C 4 1\n');
  assert.deepEqual(await menuChoice(page), { value: '', text: 'Your score' });

  yes = true;
  await pickSample(page, 'chromatic.txt');
  assert.deepEqual(await menuChoice(page), { value: 'chromatic.txt', text: 'Chromatic scale' });
  assert.deepEqual(questions, Array(2).fill(
    'confirm: Replace your score with “Chromatic scale”? Your edits will be lost.'));

  // An unedited sample is replaced without a question.
  await pickSample(page, 'ode_to_joy.txt');
  assert.equal(questions.length, 2);
  await page.close();
});
