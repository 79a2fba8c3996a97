// The page's responsiveness figures in docs/benchmarks.md, in headless Chromium on the site
// built by `cmake --workflow --preset web` (or the one SCORETONE_SITE names): the longest
// main-thread task while a large share link or file opens (or one that inflates far past
// the budget), how long a keystroke in a 50-, a 5,000- and a 200,000-line score takes to
// reach the next frame and to the end of its paint (the first the browser's own floor), how long a render takes again after a one-line
// change, and how long the page takes to get the line of every note of a 100,000-line
// score from a renderer. Run from web/:
// `node bench/figures.mjs [runs]`.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, newPage, openPage, siteDir, startServer } from '../tests/harness.mjs';

const runs = Number(process.argv[2] ?? 3);
const megabyte = 1 << 20;

// A score of about `bytes` bytes, or of `count` lines, that cycles over a few pitches, as a
// long piece repeats.
function scoreOf(bytes, count = Infinity) {
  const names = ['C', 'D', 'E', 'F', 'G', 'A', 'B'];
  const lines = [];
  let size = 0;
  for (let i = 0; size < bytes && i < count; ++i) {
    const line = `${names[i % 7]} ${3 + (i % 3)} ${1 + (i % 4)}`;
    lines.push(line);
    size += line.length + 1;
  }
  return lines.join('\n');
}

// Collects the main thread's long tasks (50 ms and over) in window.longTasks, with those
// before it was called when `buffered`; run in the page.
function collectLongTasks(buffered) {
  window.longTasks = [];
  new PerformanceObserver((list) => {
    window.longTasks.push(...list.getEntries().map((entry) => entry.duration));
  }).observe({ type: 'longtask', buffered });
}

async function settled(page) {
  const shown = () => ['error', 'refused', 'download'].find((id) =>
    !document.getElementById(id).hidden);
  await page.waitForFunction(shown, { timeout: 300000 });
  // The tasks that follow what is shown: the views drawn, the share link made.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  return page.evaluate(() => ({
    longest: Math.max(0, ...window.longTasks),
    shown: ['refused', 'error'].map((id) => document.getElementById(id))
      .find((element) => !element.hidden)?.textContent ?? 'rendered',
  }));
}

async function openLink(browser, url, megabytes) {
  const { page: maker } = await openPage(browser, url);
  const fragment = await maker.evaluate(async (score) => {
    const { fragmentOf } = await import('./share.js');
    return fragmentOf({ score, unit: '0.001', harmonics: '1' });
  }, scoreOf(megabytes * megabyte));
  await maker.close();
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(collectLongTasks, true);
  await page.goto(`${url}#${fragment}`);
  const result = { what: `${megabytes} MB link (${fragment.length} characters)`, ...await settled(page) };
  await page.close();
  return result;
}

async function openFile(browser, url, megabytes, folder) {
  const path = join(folder, `score-${megabytes}mb.txt`);
  writeFileSync(path, scoreOf(megabytes * megabyte));
  const { page } = await openPage(browser, url);
  await page.evaluate(collectLongTasks, false);
  await page.evaluate(() => {
    document.getElementById('download').hidden = true;
    document.getElementById('unit').value = '0.001';
    document.getElementById('harmonics').value = '1';
  });
  const input = await page.$('#open');
  await input.uploadFile(path);
  const result = { what: `${megabytes} MB file`, ...await settled(page) };
  await page.close();
  return result;
}

// From each keystroke to the frame that shows it, in milliseconds, by Event Timing (which
// rounds to 8 ms), and to the end of that frame's paint (a task posted from the frame's
// animation callback runs once it is painted), over `count` keys typed in the middle of a
// score of `lines` lines.
async function keystrokes(browser, url, lines, count = 30) {
  const { page } = await openPage(browser, url);
  await page.evaluate((score) => {
    const editor = document.getElementById('score');
    editor.value = score;
    editor.dispatchEvent(new Event('input', { bubbles: true }));
    editor.focus();
    const middle = score.length >> 1;
    editor.setSelectionRange(middle, middle);
    window.keyTimes = [];
    window.paintTimes = [];
    document.addEventListener('keydown', ({ timeStamp }) => {
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.paintTimes.push(performance.now() - timeStamp);
        channel.port2.postMessage(0);
      });
    }, true);
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        if (entry.name === 'keydown' || entry.name === 'keypress' || entry.name === 'input') {
          window.keyTimes.push({ name: entry.name, at: entry.startTime, duration: entry.duration });
        }
      }
    }).observe({ type: 'event', durationThreshold: 0 });
  }, Array.from({ length: lines }, (_, i) => `C ${i % 8} 1`).join('\n'));
  for (let i = 0; i < count; ++i) {
    await page.keyboard.type('1');
    await new Promise((resolve) => setTimeout(resolve, 120));
  }
  await new Promise((resolve) => setTimeout(resolve, 500));
  const { times, paints } = await page.evaluate(() => {
    // One figure per keystroke: the longest of its events.
    const byKey = new Map();
    for (const { at, duration } of window.keyTimes) {
      const key = Math.round(at / 100);
      byKey.set(key, Math.max(byKey.get(key) ?? 0, duration));
    }
    return { times: [...byKey.values()], paints: window.paintTimes };
  });
  await page.close();
  const median = (values) => values.sort((a, b) => a - b)[values.length >> 1];
  return { what: `keystroke, ${lines} lines`, median: median(times), worst: times.at(-1),
    paintMedian: Number(median(paints).toFixed(1)), paintWorst: Number(paints.at(-1).toFixed(1)),
    keys: times.length };
}

// A renderer's three steps for a 100,000-line score on one worker, in milliseconds: the
// plan (the score read, its notes' lines among what is read), the render and the join,
// whose answer brings the lines to the page.
async function noteLines(browser, url) {
  const { page } = await openPage(browser, url);
  const steps = await page.evaluate(async (score) => {
    const worker = new Worker('worker.js');
    const answer = (message) => new Promise((resolve) => {
      worker.onmessage = ({ data }) => {
        if (data.type !== 'progress' && data.type !== 'ready') {
          resolve(data);
        }
      };
      worker.postMessage(message);
    });
    await new Promise((resolve) => {
      worker.onmessage = resolve;
    });
    const started = performance.now();
    const { shares } = await answer({ type: 'plan', id: 1, score, unit: '0.001', harmonics: '1',
      workers: 1, keepBytes: 0 });
    const planned = performance.now();
    const { bytes, lengths } = await answer({ type: 'render', id: 1, share: shares[0] });
    const rendered = performance.now();
    const { score: read } = await answer({ type: 'join', id: 1, renderings: [{ bytes, lengths }] });
    const joined = performance.now();
    worker.terminate();
    const round = (ms) => Math.round(ms);
    return { plan: round(planned - started), render: round(rendered - planned),
      join: round(joined - rendered), total: round(joined - started), lines: read.lines.length };
  }, scoreOf(Infinity, 100000));
  await page.close();
  return { what: 'line of every note, 100,000 lines', ...steps };
}

// Records when the renderers' answers of each kind last came, in window.answered.
function timeAnswers() {
  window.answered = {};
  const Real = Worker;
  window.Worker = class TimedWorker extends Real {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', ({ data }) => {
        window.answered[data.type] = performance.now();
      });
    }
  };
}

// The 2,000-distinct-note score, unit 0.05 and 8 harmonics, rendered, then rendered again
// after a one-line change: each render's milliseconds from the click to the sound offered,
// the second's share of the first, and the second's steps: to the plan, to the last share
// rendered, to the join and from there to the sound offered.
async function rerender(browser, url) {
  const names = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
  const lines = Array.from({ length: 2000 }, (_, i) =>
    `${names[i % 12]} ${1 + (Math.floor(i / 12) % 7)} ${1 + Math.floor(i / 84)}`);
  const page = await newPage(browser);
  // Nothing kept from an earlier run's page, whose notes would be rendered at the start.
  await page.evaluateOnNewDocument(() => localStorage.clear());
  await page.evaluateOnNewDocument(timeAnswers);
  await page.goto(url);
  await page.waitForSelector('#render:not([disabled])');
  const timed = (score) => page.evaluate(async (text) => {
    const editor = document.getElementById('score');
    editor.value = text;
    editor.dispatchEvent(new Event('input', { bubbles: true }));
    document.getElementById('unit').value = '0.05';
    document.getElementById('harmonics').value = '8';
    const started = performance.now();
    document.getElementById('render').click();
    const download = document.getElementById('download');
    await new Promise((resolve) => {
      const check = () => (!download.hidden && !document.getElementById('render').disabled
        ? resolve() : setTimeout(check, 5));
      download.hidden = true;
      check();
    });
    const ended = performance.now();
    const { planned, rendered, joined } = window.answered;
    return { total: Math.round(ended - started), plan: Math.round(planned - started),
      render: Math.round(rendered - planned), join: Math.round(joined - rendered),
      offer: Math.round(ended - joined) };
  }, score);
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const first = await timed(lines.join('\n'));
  lines[1000] = 'B 7 3';
  const again = await timed(lines.join('\n'));
  const summary = await page.$eval('#summary', (element) => element.textContent);
  await page.close();
  return { what: 're-render after a one-line change, 2,000 distinct notes', summary,
    first: first.total, again, share: Number((again.total / first.total).toFixed(3)) };
}

// The longest task of the page's thread while it opens a link whose score inflates to
// `megabytes`, far past what the page takes, and the message it gives.
async function inflatingLink(browser, url, megabytes) {
  const { page: maker } = await openPage(browser, url);
  const fragment = await maker.evaluate(async (bytes) => {
    const { fragmentOf } = await import('./share.js');
    return fragmentOf({ score: '\n'.repeat(bytes), unit: '1', harmonics: '1' });
  }, megabytes * megabyte);
  await maker.close();
  const page = await newPage(browser);
  await page.evaluateOnNewDocument(collectLongTasks, true);
  await page.goto(`${url}#${fragment}`);
  const result = { what: `link inflating to ${megabytes} MB (${fragment.length} characters)`,
    ...await settled(page) };
  await page.close();
  return result;
}

const server = await startServer(siteDir);
const { browser, close } = await launchBrowser();
const folder = mkdtempSync(join(tmpdir(), 'page-figures-'));
try {
  for (let run = 0; run < runs; ++run) {
    for (const lines of [50, 5000, 200000]) {
      console.log(JSON.stringify(await keystrokes(browser, server.url, lines)));
    }
    console.log(JSON.stringify(await rerender(browser, server.url)));
    console.log(JSON.stringify(await inflatingLink(browser, server.url, 200)));
    console.log(JSON.stringify(await noteLines(browser, server.url)));
    for (const megabytes of [3, 10]) {
      console.log(JSON.stringify(await openLink(browser, server.url, megabytes)));
    }
    for (const megabytes of [3, 50]) {
      console.log(JSON.stringify(await openFile(browser, server.url, megabytes, folder)));
    }
  }
} finally {
  await close();
  server.close();
  rmSync(folder, { recursive: true, force: true });
}
