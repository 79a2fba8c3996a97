// What the browser tests share: a static server for the built site on 127.0.0.1, Debian's
// chromium driven headless, and the page's own controls.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before } from 'node:test';

// The build installs puppeteer-core outside the source tree, in the folder that NODE_PATH
// names; require() looks there, an import would not.
const puppeteer = createRequire(import.meta.url)('puppeteer-core');

// Set by CTest; the defaults suit a run from web/ after `cmake --workflow --preset web`.
export const siteDir = process.env.SCORETONE_SITE ?? '../build/web/site';
export const scoresDir = process.env.SCORETONE_SCORES ?? '../examples/scores';
export const score2wav = process.env.SCORE2WAV;

const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.svg': 'image/svg+xml',
};

// Serves `root`. `hold(path)` may return a promise that the answer for `path` waits for.
export async function startServer(root, hold = () => undefined) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
    await hold(path);
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

function chromiumPath() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // Not this one.
    }
  }
  throw new Error('no chromium on PATH; set CHROMIUM to its path');
}

// A headless chromium with a fresh profile that reaches nothing but 127.0.0.1.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'playground-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--mute-audio', `--user-data-dir=${profile}`,
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];
  if (process.getuid?.() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
  return {
    browser,
    close: async () => {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// How long a wait for the page may take: long, since a machine under load renders slowly,
// and ctest's own timeout bounds the whole run.
const waitLimit = 300000;

// A new tab of `browser`, whose waits allow for a loaded machine.
export async function newPage(browser) {
  const page = await browser.newPage();
  page.setDefaultTimeout(waitLimit);
  return page;
}

// Opens the page and waits until it can render and has rendered what it loaded.
// `requests` collects every URL it asks for, `refused` those answered with an error status.
// `answer(dialog)` answers the page's questions; by default each is accepted.
export async function openPage(browser, url,
  { waitReady = true, answer = (dialog) => dialog.accept() } = {}) {
  const page = await newPage(browser);
  page.on('dialog', answer);
  await page.setViewport({ width: 1200, height: 860 });
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  const refused = [];
  page.on('response', (response) => {
    if (response.status() >= 400) {
      refused.push(response.url());
    }
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  // A page of its own: nothing kept by another test's page, but kept over a reload.
  const { identifier } = await page.evaluateOnNewDocument(() => localStorage.clear());
  await page.goto(url);
  await page.removeScriptToEvaluateOnNewDocument(identifier);
  if (waitReady) {
    await page.waitForSelector('#render:not([disabled])');
    await page.waitForFunction(() => document.getElementById('score').value !== '');
    await renderFinished(page);
  }
  return { page, requests, refused, errors };
}

// The site served, a browser and the page open in it, for the tests of one file: ready
// before the first, closed after the last. Its `page` is the page.
export function servedPage() {
  const site = {};
  before(async () => {
    site.server = await startServer(siteDir);
    site.browser = await launchBrowser();
    ({ page: site.page } = await openPage(site.browser.browser, site.server.url));
  });
  after(async () => {
    await site.browser?.close();
    site.server?.close();
  });
  return site;
}

// Sets the score and the settings as a user types them; undefined leaves one as it is.
export async function enter(page, { score, unit, harmonics }) {
  await page.evaluate((values) => {
    for (const [id, value] of Object.entries(values)) {
      if (value !== undefined) {
        const input = document.getElementById(id);
        input.value = value;
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }
    }
  }, { score, unit, harmonics });
}

// Waits until the render started last has offered a sound, with its spectrogram painted,
// or shown an error.
export async function renderFinished(page, options = {}) {
  await page.waitForFunction(() => !document.getElementById('render').disabled &&
    ![...document.querySelectorAll('canvas')].some((canvas) => canvas.pending) &&
    (!document.getElementById('download').hidden || !document.getElementById('error').hidden),
  options);
}

export async function render(page, options) {
  await page.click('#render');
  await renderFinished(page, options);
}

// What the page offers after a render: the WAV behind #download (null when none), its
// name and its text, the error shown (null when hidden), the player's source and the
// summary.
export async function offered(page) {
  const state = await page.evaluate(async () => {
    const download = document.getElementById('download');
    const error = document.getElementById('error');
    let wav = null;
    if (!download.hidden && download.href) {
      const bytes = new Uint8Array(await (await fetch(download.href)).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      wav = btoa(text);
    }
    return {
      wav,
      name: download.getAttribute('download'),
      link: download.textContent,
      error: error.hidden ? null : error.textContent,
      player: document.getElementById('player').getAttribute('src'),
      summary: document.getElementById('summary').textContent,
    };
  });
  return { ...state, wav: state.wav === null ? null : Buffer.from(state.wav, 'base64') };
}

// The sample scores that the page's menu offers, by file name.
export function sampleScores() {
  return readdirSync(scoresDir).filter((name) => name.endsWith('.txt')).sort();
}

// Picks sample score `file` from the menu and waits until the editor holds it, with the LF
// line ends that a textarea gives every text.
export async function pickSample(page, file) {
  await page.select('#samples', file);
  await page.waitForFunction((text) => document.getElementById('score').value === text,
    {}, readFileSync(join(scoresDir, file), 'utf8').replace(/\r\n/g, '\n'));
}

// The menu's chosen entry: its value and its text.
export function menuChoice(page) {
  return page.$eval('#samples', (menu) => ({
    value: menu.value,
    text: menu.selectedOptions[0]?.text,
  }));
}

// What the piano roll drew: its rows' labels and, per bar, its row's index and its ends.
export function drawnRoll(page) {
  return page.$eval('#pianoroll', ({ drawn }) => ({
    rows: drawn.rows,
    row: [...drawn.row],
    left: [...drawn.left],
    right: [...drawn.right],
  }));
}

// Runs `action` and waits until the player has seeked.
export async function seeked(page, action) {
  await page.waitForFunction(() => document.getElementById('player').readyState >= 1);
  await page.evaluate(() => {
    const player = document.getElementById('player');
    window.seekedOnce = new Promise((resolve) => {
      player.addEventListener('seeked', resolve, { once: true });
    });
  });
  await action();
  await page.evaluate(() => window.seekedOnce);
}

export function seek(page, seconds) {
  return seeked(page, () => page.$eval('#player', (player, at) => {
    player.currentTime = at;
  }, seconds));
}

// The numbers of the editor's lines that carry mark `kind` ('bad', 'warned', 'playing').
export function markedLines(page, kind) {
  return page.evaluate((kind) => [...document.querySelectorAll(
    `#score .cm-lineNumbers .cm-gutterElement.${kind}`)].map((element) => element.textContent),
  kind);
}

// The editor's lines marked as playing: each one's number and the aria-current of its text.
export async function playingLines(page) {
  const current = await page.evaluate(() =>
    document.querySelector('#score .cm-line.cm-playing')?.getAttribute('aria-current') ?? null);
  return (await markedLines(page, 'playing')).map((line) => ({ line, current }));
}
