// Work kept over a reload: the text and the settings as last typed, a sample as the sample;
// and once a link is shared, the address follows the edits that come after it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { enter, menuChoice, pickSample, renderFinished, servedPage } from './harness.mjs';

const site = servedPage();

const fields = (page) => page.evaluate(() => Object.fromEntries(
  ['score', 'unit', 'harmonics'].map((id) => [id, document.getElementById(id).value])));

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => document.getElementById('score').value !== '');
  await renderFinished(page);
}

test('the text and the settings typed come back on a reload, a sample as itself', async () => {
  const typed = { score: 'C 4 1\nE 4 2   # typed\n', unit: '0,25', harmonics: '3' };
  await enter(site.page, typed);
  await reload(site.page);
  assert.deepEqual(await fields(site.page), typed);
  assert.deepEqual(await menuChoice(site.page), { value: '', text: 'Your score' });

  await pickSample(site.page, 'chromatic.txt');
  await reload(site.page);
  assert.deepEqual(await menuChoice(site.page), { value: 'chromatic.txt',
    text: 'Chromatic scale' });
  assert.equal((await fields(site.page)).unit, '0,25');
});

test('after "Share link", the address follows the edits, so a reload has the newest', async () => {
  await enter(site.page, { score: 'C 4 1\n', unit: '0.5', harmonics: '8' });
  await site.page.waitForFunction(() => document.getElementById('share').hash !== '');
  await site.page.click('#share');
  const shared = await site.page.evaluate(() => location.hash);
  assert.notEqual(shared, '');

  await enter(site.page, { score: 'D 4 2\n' });
  await site.page.waitForFunction((before) => location.hash !== before &&
    location.hash === document.getElementById('share').hash, {}, shared);
  await reload(site.page);
  assert.equal((await fields(site.page)).score, 'D 4 2\n');
});
