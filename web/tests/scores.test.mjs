// Scores in and out of the page: a file opened or dropped fills the editor and names the
// download, a share link restores the score and its settings in a new page, and a render's
// sound keeps the name and the notes of the text it was rendered from.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { drawnRoll, enter, menuChoice, offered, openPage, pickSample, playingLines, render,
  renderFinished, seek, servedPage } from './harness.mjs';

const site = servedPage();
let fileDir;

before(() => {
  fileDir = mkdtempSync(join(tmpdir(), 'playground-files-'));
});

after(() => {
  rmSync(fileDir, { recursive: true, force: true });
});

const fileScore = '# my song\r\nC 4 2\r\nG 4 2\r\n';

// Two ways to bring a file to the page.
const arrivals = [
  {
    how: 'opened through #open',
    bring: async (page, name) => {
      const path = join(fileDir, name);
      writeFileSync(path, fileScore);
      await (await page.$('#open')).uploadFile(path);
    },
  },
  {
    how: 'dropped on the editor',
    bring: (page, name) => page.$eval('.code', (zone, text, fileName) => {
      const files = new DataTransfer();
      files.items.add(new File([text], fileName, { type: 'text/plain' }));
      zone.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true,
        cancelable: true }));
    }, fileScore, name),
  },
];

for (const { how, bring } of arrivals) {
  test(`a file ${how} fills the editor and names the download`, async () => {
    await pickSample(site.page, 'ode_to_joy.txt');
    await bring(site.page, 'my song.txt');
    await site.page.waitForFunction((text) => document.getElementById('score').value === text,
      {}, fileScore.replace(/\r\n/g, '\n'));
    assert.deepEqual(await menuChoice(site.page), { value: '', text: 'Your score (my song.txt)' });
    await render(site.page);
    assert.equal((await offered(site.page)).name, 'my song.wav');

    // Edited, it keeps the file's name.
    await enter(site.page, { score: 'E 4 1\n' });
    await render(site.page);
    assert.equal((await offered(site.page)).name, 'my song.wav');
  });
}

test('a share link opened in a new page restores the score and settings and renders', async () => {
  const shared = { score: '# shared\nC 4 1\nE 4 1\n', unit: '0.5', harmonics: '3' };
  await enter(site.page, shared);
  await site.page.waitForFunction(() => document.getElementById('share').hash.includes(
    'unit=0.5&harmonics=3&'));
  const link = await site.page.$eval('#share', (share) => share.href);
  assert.match(link, /&deflate=[\w-]+$/);

  const { page } = await openPage(site.browser.browser, link, { waitReady: false });
  await page.waitForFunction(() => document.getElementById('summary').textContent !== '');
  const restored = await page.evaluate(() => Object.fromEntries(['score', 'unit', 'harmonics']
    .map((id) => [id, document.getElementById(id).value])));
  assert.deepEqual(restored, shared);
  assert.equal((await offered(page)).summary, '2 notes, 1 s');
  assert.deepEqual(await menuChoice(page), { value: '', text: 'Your score' });
  await page.close();
});

test('a score too long for a link says so in place of the link', async () => {
  // Lines that hardly compress: pseudo-random names, heights and durations.
  let seed = 1;
  const next = (range) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % range;
  };
  const names = ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B'];
  const lines = Array.from({ length: 4000 },
    () => `${names[next(12)]} ${next(9)} ${1 + next(9999)}`);
  await enter(site.page, { score: lines.join('\n') });
  await site.page.waitForFunction(() => !document.getElementById('share').hasAttribute('href'));
  assert.equal(await site.page.$eval('#share', (share) => share.textContent),
    'Too long for a link');
});

test('a render keeps the name and notes of its text when the editor changes meanwhile', async () => {
  await pickSample(site.page, 'twinkle_crlf.txt');
  await enter(site.page, { unit: '0.25', harmonics: '150' });
  await site.page.click('#render');
  await pickSample(site.page, 'chromatic.txt');
  assert.equal(await site.page.$eval('#render', (button) => button.disabled), true,
    'the render ended before the other sample was picked');
  await renderFinished(site.page, { timeout: 120000 });

  const state = await offered(site.page);
  assert.equal(state.name, 'twinkle_crlf.wav');
  assert.equal(state.summary, '42 notes, 24 s');
  assert.equal((await drawnRoll(site.page)).row.length, 42);
  // Its lines are Twinkle's, not those of the text now in the editor.
  await seek(site.page, 1);
  assert.deepEqual(await playingLines(site.page), []);
});
