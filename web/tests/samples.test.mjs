// Every sample score, picked from the page's menu and rendered there, gives the WAV file
// that the native score2wav writes: the same length and header, every sample within one
// step, and the same summary line, in minutes from a minute on. The bytes are the same on
// one worker as on several.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { enter, newPage, offered, pickSample, render, renderFinished, sampleScores,
  score2wav, scoresDir, servedPage } from './harness.mjs';

const headerBytes = 44;
const site = servedPage();
let outDir;

before(() => {
  assert.ok(score2wav, 'SCORE2WAV must name the native score2wav');
  outDir = mkdtempSync(join(tmpdir(), 'playground-native-'));
});

after(() => {
  rmSync(outDir, { recursive: true, force: true });
});

// score2wav's WAV file and its summary line, without the output path before it.
function nativeRender(file, settings) {
  const out = join(outDir, file.replace(/\.txt$/, '.wav'));
  const args = [join(scoresDir, file), out, '--unit', settings.unit,
    '--harmonics', settings.harmonics];
  const line = execFileSync(score2wav, args, { encoding: 'utf8' }).trim();
  return { wav: readFileSync(out), summary: line.slice(out.length + 2) };
}

// How many samples differ, after checking that none differs by more than one step.
function differingSamples(actual, expected) {
  let count = 0;
  for (let at = headerBytes; at < expected.length; at += 2) {
    const difference = Math.abs(actual.readInt16LE(at) - expected.readInt16LE(at));
    assert.ok(difference <= 1, `sample ${(at - headerBytes) / 2} differs by ${difference}`);
    count += difference;
  }
  return count;
}

const cases = [
  ...sampleScores().map((file) => ({ file, unit: '0.25', harmonics: '8' })),
  { file: 'chromatic.txt', unit: '0.1', harmonics: '3' },
  // 256 s: summed up as 4:16.00.
  { file: 'ode_to_joy.txt', unit: '4', harmonics: '2' },
];

for (const { file, unit, harmonics } of cases) {
  test(`${file} with --unit ${unit} --harmonics ${harmonics} sounds as score2wav's`, async (t) => {
    await pickSample(site.page, file);
    await enter(site.page, { unit, harmonics });
    await render(site.page);
    const web = await offered(site.page);
    const native = nativeRender(file, { unit, harmonics });

    assert.equal(web.error, null);
    assert.equal(web.name, file.replace(/\.txt$/, '.wav'));
    assert.equal(web.summary, native.summary);
    assert.equal(web.wav.length, native.wav.length);
    assert.deepEqual(web.wav.subarray(0, headerBytes), native.wav.subarray(0, headerBytes));
    const differing = differingSamples(web.wav, native.wav);
    t.diagnostic(`${file}: ${differing} of ${(native.wav.length - headerBytes) / 2} samples ` +
      'differ by one step');
  });
}

// The page with `workers` renderers, as on a machine of that many cores; it counts the
// renderers started (window.renderers) and each plan's shares (window.shares).
async function pageWithWorkers(workers) {
  const page = await newPage(site.browser.browser);
  await page.evaluateOnNewDocument((count) => {
    Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => count });
    const Real = Worker;
    window.renderers = 0;
    window.shares = [];
    window.Worker = class CountedWorker extends Real {
      constructor(url, options) {
        super(url, options);
        if (String(url) === 'worker.js') {
          ++window.renderers;
          this.addEventListener('message', ({ data }) => {
            if (data.type === 'planned') {
              window.shares.push(data.shares.length);
            }
          });
        }
      }
    };
  }, workers);
  await page.goto(site.server.url);
  await page.waitForFunction(() => document.getElementById('score').value !== '');
  await renderFinished(page);
  return page;
}

test('a renderer a core; one and several give the same bytes', async () => {
  // Distinct notes of many lengths, repeated, so that every worker has a share.
  const names = ['C', 'D#', 'F', 'G', 'A#'];
  const lines = Array.from({ length: 60 }, (_, i) => `${names[i % 5]} ${2 + (i % 5)} ${1 + (i % 7)}`);
  const score = [...lines, ...lines.reverse()].join('\n');
  const wavs = [];
  for (const workers of [1, 4, 7]) {
    const page = await pageWithWorkers(workers);
    await enter(page, { score, unit: '0.05', harmonics: '5' });
    await render(page);
    const state = await offered(page);
    assert.equal(state.error, null);
    wavs.push(state.wav);
    // A renderer a core, and a share each; never more shares than distinct notes.
    await enter(page, { score: 'C 4 1\nD 4 1\nE 4 1\nC 4 1\n' });
    await render(page);
    assert.deepEqual(await page.evaluate(() => [window.renderers, window.shares.slice(-2)]),
      [workers, [workers, Math.min(workers, 3)]]);
    await page.close();
  }
  assert.deepEqual(wavs[1], wavs[0]);
  assert.deepEqual(wavs[2], wavs[0]);
});

test('an edit renders only the notes it changed, to the bytes of a fresh render', async () => {
  const names = ['C', 'D', 'E', 'F', 'G', 'A', 'B'];
  const lines = Array.from({ length: 90 }, (_, i) => `${names[i % 7]} ${1 + (i % 6)} ${1 + (i % 5)}`);
  const settings = { unit: '0.05', harmonics: '4' };
  const page = await pageWithWorkers(4);
  await enter(page, { score: lines.join('\n'), ...settings });
  await render(page);
  lines[40] = 'C# 7 3';
  await enter(page, { score: lines.join('\n') });
  await render(page);
  const again = await offered(page);
  assert.equal(await page.$eval('#progress-count', (count) => count.textContent),
    '1 of 1 distinct notes');
  await page.close();

  const fresh = await pageWithWorkers(4);
  await enter(fresh, { score: lines.join('\n'), ...settings });
  await render(fresh);
  assert.deepEqual(again.wav, (await offered(fresh)).wav);
  await fresh.close();
});
