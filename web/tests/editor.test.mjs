// The editor: line numbers that cost no more at 100,000 lines than at 1,000, and a menu that
// tells an edited score from the sample it began as.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { enter, menuChoice, offered, openPage, pickSample, renderFinished, scoresDir,
  servedPage } from './harness.mjs';

const site = servedPage();

test('the gutter holds and redraws only the numbers in view, however long the score', async () => {
  const work = [];
  for (const lines of [1000, 100000]) {
    await enter(site.page, { score: 'C 4 1\n'.repeat(lines - 1) + 'C 4 1' });
    // A keystroke in the middle, with every change to the gutter counted.
    work.push(await site.page.evaluate((lines) => {
      const score = document.getElementById('score');
      const gutter = document.getElementById('gutter');
      const changes = [];
      const observer = new MutationObserver((records) => changes.push(...records));
      observer.observe(gutter, { subtree: true, childList: true, characterData: true,
        attributes: true });
      const at = 6 * (lines / 2);
      score.scrollTop = score.scrollHeight / 2;
      score.setSelectionRange(at, at);
      score.setRangeText('\n');
      score.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertLineBreak' }));
      changes.push(...observer.takeRecords());
      observer.disconnect();
      return { numbers: gutter.querySelectorAll('span').length, changes: changes.length };
    }, lines));
  }
  // The numbers' texts change, and at most the gutter's offset and width.
  assert.ok(work[0].numbers < 40, `${work[0].numbers} numbers for 1,000 lines`);
  assert.equal(work[1].numbers, work[0].numbers);
  for (const { numbers, changes } of work) {
    assert.ok(changes <= numbers + 2, `${changes} changes to ${numbers} numbers`);
  }

  // The numbers follow the text as it scrolls, to its last line.
  const last = await site.page.evaluate(async () => {
    const score = document.getElementById('score');
    score.scrollTop = score.scrollHeight;
    await new Promise((resolve) => requestAnimationFrame(resolve));
    return [...document.querySelectorAll('#gutter span')].at(-1).textContent;
  });
  assert.equal(last, '100001');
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
