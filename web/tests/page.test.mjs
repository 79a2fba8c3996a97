// The page around the renderer: ready only once the module is, rendering on Ctrl+Enter in a
// worker while the page's own timers go on (a Ctrl+Enter meanwhile renders the newest text
// next), drawing what it rendered, all from its own site.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { drawnRoll, enter, launchBrowser, offered, openPage, render, renderFinished, siteDir,
  startServer } from './harness.mjs';

let server;
let browser;
let releaseModule;
const moduleHeld = new Promise((resolve) => { releaseModule = resolve; });

before(async () => {
  server = await startServer(siteDir, (path) => (path === '/playground.wasm' ? moduleHeld : null));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Pixels of canvas `id` that are drawn at all, and the runs of bright pixels down its
// column at `at` CSS pixels from its left edge.
function canvasPixels(page, id, at = 0) {
  return page.evaluate((id, at) => {
    const canvas = document.getElementById(id);
    const { data, width, height } =
      canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let drawn = 0;
    for (let i = 3; i < data.length; i += 4) {
      drawn += data[i] > 0 ? 1 : 0;
    }
    let brightRuns = 0;
    let bright = false;
    const x = Math.floor((at * width) / canvas.clientWidth);
    for (let y = 0; y < height; ++y) {
      const now = data[4 * (y * width + x)] > 184;
      brightRuns += now && !bright ? 1 : 0;
      bright = now;
    }
    return { drawn: drawn / (width * height), brightRuns };
  }, id, at);
}

test('#render waits for the module, then Ctrl+Enter renders from the site alone', async () => {
  const { page, requests, refused } = await openPage(browser.browser, server.url,
    { waitReady: false });
  await page.waitForFunction(() => document.getElementById('score').value !== '');
  assert.equal(await page.$eval('#render', (button) => button.disabled), true);
  releaseModule();
  await page.waitForSelector('#render:not([disabled])');

  await page.focus('#score');
  await page.keyboard.down('Control');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Control');
  await renderFinished(page);
  const state = await offered(page);
  assert.equal(state.error, null);
  assert.equal(state.summary, '30 notes, 16 s');
  const foreign = requests.filter((url) => !url.startsWith(server.url) &&
    !url.startsWith(`blob:${server.url}`) && !url.startsWith('data:'));
  assert.deepEqual(foreign, []);
  assert.deepEqual(refused, []);
  await page.close();
});

test('a long render: timers run, progress climbs to the distinct notes, Ctrl+Enter waits',
  async () => {
    releaseModule();
    const { page } = await openPage(browser.browser, server.url);
    // Many distinct notes of many partials, long enough to watch on every core, each twice.
    const names = ['C', 'D', 'E', 'F', 'G', 'A', 'B'];
    const lines = Array.from({ length: 600 }, (_, i) => `${names[i % 7]} ${i % 8} ${1 + (i % 17)}`);
    await enter(page, { score: [...lines, ...lines].join('\n'), harmonics: '100' });
    await page.evaluate(() => {
      window.ticks = [];
      window.progressSeen = [];
      setInterval(() => window.ticks.push(performance.now()), 20);
      const progress = document.getElementById('progress');
      const count = document.getElementById('progress-count');
      new MutationObserver(() => {
        if (progress.hasAttribute('value')) {
          window.progressSeen.push([progress.value, progress.max, count.textContent]);
        }
      }).observe(progress, { attributes: true });
      window.plans = 0;
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function count(message, ...rest) {
        window.plans += message?.type === 'plan' ? 1 : 0;
        return post.call(this, message, ...rest);
      };
    });
    const start = await page.evaluate(() => performance.now());
    await page.click('#render');
    await page.waitForFunction(() => document.getElementById('progress').value > 0);
    await page.focus('#score');
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
    await renderFinished(page);
    const { ticks, progressSeen, plans, end } = await page.evaluate(() => ({
      ticks: window.ticks, progressSeen: window.progressSeen, plans: window.plans,
      end: performance.now() }));

    assert.equal(plans, 1, 'Ctrl+Enter started another render');
    const elapsed = end - start;
    assert.ok(elapsed > 1000, `the render took ${elapsed} ms, too short to tell`);
    const during = [start, ...ticks.filter((t) => t > start && t < end), end];
    const longestGap = Math.max(...during.slice(1).map((t, i) => t - during[i]));
    assert.ok(longestGap < elapsed / 3,
      `no timer ran for ${longestGap} ms of a ${elapsed} ms render`);
    const done = progressSeen.map(([value]) => value);
    assert.ok(done.some((value) => value > 0 && value < 600), 'no progress shown part way');
    assert.ok(done.every((value, i) => i === 0 || value >= done[i - 1]), `progress fell: ${done}`);
    assert.deepEqual(progressSeen.at(-1), [600, 600, '600 of 600 distinct notes']);
    await page.close();
  });

test('Ctrl+Enter during a render of other text renders the newest once the first ends',
  async () => {
    releaseModule();
    const { page } = await openPage(browser.browser, server.url);
    await page.evaluate(() => {
      window.plans = [];
      const post = Worker.prototype.postMessage;
      Worker.prototype.postMessage = function count(message, ...rest) {
        if (message?.type === 'plan') {
          window.plans.push(message.score);
        }
        return post.call(this, message, ...rest);
      };
    });
    // The newer text typed and Ctrl+Enter pressed before the first render can end.
    await enter(page, { score: 'C 4 1\nD 4 1\n'.repeat(200), unit: '0.05', harmonics: '50' });
    await page.click('#render');
    await enter(page, { score: 'G 4 1\n' });
    await page.focus('#score');
    await page.keyboard.down('Control');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Control');
    await renderFinished(page);
    assert.deepEqual(await page.evaluate(() => window.plans.map((score) => score.length)),
      [2400, 6]);
    const state = await offered(page);
    assert.equal(state.summary, '1 note, 0.05 s');
    assert.equal(state.name, 'score.wav');
    await page.close();
  });

test('a render draws every view, a failure keeps them and the sound', async () => {
  releaseModule();
  const { page } = await openPage(browser.browser, server.url);
  await render(page);
  // Ode to Joy opens on E 4 with 8 harmonics: the spectrogram's column in the middle of the
  // roll's first bar shows 8 bright partials.
  const roll = await drawnRoll(page);
  const waveform = await canvasPixels(page, 'waveform');
  const spectrogram = await canvasPixels(page, 'spectrogram', (roll.left[0] + roll.right[0]) / 2);
  assert.ok(waveform.drawn > 0.1, `only ${waveform.drawn} of the waveform drawn`);
  assert.equal(spectrogram.drawn, 1);
  assert.equal(spectrogram.brightRuns, 8);
  for (const id of ['pianoroll', 'timeaxis']) {
    assert.ok((await canvasPixels(page, id)).drawn > 0, `nothing drawn on #${id}`);
  }

  const before = await offered(page);
  await enter(page, { score: 'H 4 1\n' });
  await render(page);
  for (const id of ['pianoroll', 'waveform', 'spectrogram', 'timeaxis']) {
    assert.ok((await canvasPixels(page, id)).drawn > 0, `#${id} cleared`);
  }
  const after = await offered(page);
  assert.equal(after.error, 'Line 1: unknown note "H"');
  assert.deepEqual(after.wav, before.wav);
  assert.equal(after.player, before.player);
  assert.equal(after.summary, `Previous render: ${before.summary}`);
  await page.close();
});
