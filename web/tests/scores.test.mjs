// Scores in and out of the page: a file opened or dropped fills the editor and names the
// download, a share link restores the score and its settings in a new page and on a reload,
// a link or a file the page cannot take says why (a link read no further than the budget),
// a file is rendered as its bytes, and a render's sound keeps the name and the notes of the
// text it was rendered from.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { drawnRoll, enter, menuChoice, newPage, offered, openPage, pickSample, playingLines,
  render, renderFinished, seek, servedPage } from './harness.mjs';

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
    bring: (page, name) => page.$eval('#score', (zone, text, fileName) => {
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

test('download names: only the last extension gives way to .wav', async () => {
  const [, drop] = arrivals;
  for (const [file, wav] of [['my.song.txt', 'my.song.wav'], ['notes', 'notes.wav'],
    ['.txt', '.txt.wav']]) {
    await drop.bring(site.page, file);
    await site.page.waitForFunction((name) =>
      document.getElementById('download').getAttribute('download') === name, {}, wav);
  }
});

// A MIDI file of C 4 for a quarter note, a quarter's rest and E 4 for a half, at 120 a
// minute, as bytes; and a file that is none.
const tune = Buffer.from([
  ...Buffer.from('MThd'), 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0,
  ...Buffer.from('MTrk'), 0, 0, 0, 30,
  0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20,
  0, 0x90, 60, 64, 0x83, 0x60, 0x80, 60, 64,
  0x83, 0x60, 0x90, 64, 64, 0x87, 0x40, 0x80, 64, 64,
  0, 0xff, 0x2f, 0]);

test('a MIDI file opened gives the editor its score text and the unit its own, and a render '
  + 'offers its MIDI file', async () => {
  const [open] = arrivals;
  const path = join(fileDir, 'tune.mid');
  writeFileSync(path, tune);
  await (await site.page.$('#open')).uploadFile(path);
  await site.page.waitForFunction(() => document.getElementById('score').value === 'C 4 2\nE 4 2\n');
  await renderFinished(site.page);
  assert.equal((await editorState(site.page)).unit, '0.5');
  assert.equal(await site.page.$eval('#warnings', (list) => list.textContent),
    'warning: 1 rest joined to the note before it (the first at 0.50 s)');
  const midi = await site.page.evaluate(async () => {
    const link = document.getElementById('download-midi');
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return { name: link.getAttribute('download'), hidden: link.hidden, bytes: [...bytes] };
  });
  assert.deepEqual([midi.name, midi.hidden], ['tune.mid', false]);
  // Format 0 at 480 ticks a quarter, a track without a name, a quarter of 0.5 s.
  assert.deepEqual(midi.bytes.slice(0, 14), [...tune.subarray(0, 14)]);
  assert.deepEqual(midi.bytes.slice(22, 33), [0, 0xff, 0x03, 0, 0, 0xff, 0x51, 3, 0x07, 0xa1,
    0x20]);
  assert.equal((await offered(site.page)).summary, '2 notes, 2 s');

  await open.bring(site.page, 'not.mid');
  await site.page.waitForFunction(() => !document.getElementById('refused').hidden);
  assert.equal(await site.page.$eval('#refused', (shown) => shown.textContent),
    '“not.mid”: not a MIDI file: it does not begin with "MThd"');
});

// Lines that hardly compress: pseudo-random names, heights and durations.
function scrambledScore(count, longest = 9999) {
  let seed = 1;
  const next = (range) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % range;
  };
  const names = ['C', 'C#', 'D', 'Eb', 'E', 'F', 'F#', 'G', 'Ab', 'A', 'Bb', 'B'];
  return Array.from({ length: count }, () => `${names[next(12)]} ${next(9)} ${1 + next(longest)}`)
    .join('\n');
}

const editorState = (page) => page.evaluate(() => Object.fromEntries(
  ['score', 'unit', 'harmonics'].map((id) => [id, document.getElementById(id).value])));

test('a share link restores its score exactly in a new page, and again on a reload', async () => {
  // Enough compressed bytes that base64 would write several "+" and "/".
  const shared = { score: `# shared\n${scrambledScore(300, 9)}\n`, unit: '0.01',
    harmonics: '3' };
  await enter(site.page, shared);
  await site.page.waitForFunction(() => document.getElementById('share').hash.includes(
    'unit=0.01&harmonics=3&'));
  const link = await site.page.$eval('#share', (share) => share.href);
  const data = link.split('&deflate=')[1];
  assert.match(data, /^[\w-]+$/);
  assert.ok(data.split('-').length > 3 && data.split('_').length > 3,
    `too few "-" and "_" in ${data}`);

  const { page } = await openPage(site.browser.browser, link, { waitReady: false });
  await page.waitForFunction(() => document.getElementById('summary').textContent !== '');
  assert.deepEqual(await editorState(page), shared);
  assert.equal((await offered(page)).summary, '300 notes, 14.3886 s');
  assert.deepEqual(await menuChoice(page), { value: '', text: 'Your score' });
  assert.equal(await page.evaluate(() => location.href), link);

  await page.reload();
  await page.waitForFunction(() => document.getElementById('summary').textContent !== '');
  assert.deepEqual(await editorState(page), shared);
  await page.close();
});

test('two link updates at once end with the later text', async () => {
  const shared = await site.page.evaluate(async () => {
    const { ShareLink, readFragment } = await import('./share.js');
    const anchor = document.createElement('a');
    let current = { score: 'C 4 1\n'.repeat(200000), unit: '1', harmonics: '1' };
    const link = new ShareLink(anchor, () => current);
    const first = link.update();
    current = { score: 'D 4 1\n', unit: '1', harmonics: '1' };
    await Promise.all([first, link.update()]);
    return readFragment(anchor.hash.slice(1));
  });
  assert.equal(shared.score, 'D 4 1\n');
});

test('a link too large or not of this page, and a file too large, say why', async () => {
  const large = await site.page.evaluate(async () => {
    const { fragmentOf } = await import('./share.js');
    return fragmentOf({ score: 'C 4 1\n'.repeat(2000000), unit: '1', harmonics: '1' });
  });
  const links = [
    [large, "The link's score is larger than the page takes, scores of up to 4 MB."],
    ['deflate=c2NvcmU', "This link is not one of this page's: its score is not deflate data."],
    ['deflate=%25', "This link is not one of this page's: its score is not base64url."],
  ];
  for (const [fragment, message] of links) {
    const { page } = await openPage(site.browser.browser, `${site.server.url}#${fragment}`);
    assert.equal(await page.$eval('#refused', (refused) => refused.textContent), message);
    assert.equal((await offered(page)).summary, '30 notes, 16 s', 'the sample not rendered');
    await page.close();
  }

  const before = await editorState(site.page);
  await site.page.$eval('#score', (zone) => {
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(5100000)], 'big.txt', { type: 'text/plain' }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true,
      cancelable: true }));
  });
  await site.page.waitForFunction(() => !document.getElementById('refused').hidden);
  assert.equal(await site.page.$eval('#refused', (refused) => refused.textContent),
    '“big.txt” is 5.1 MB; the page takes scores of up to 4 MB.');
  assert.deepEqual(await editorState(site.page), before);
});

test('a file of exactly 4,000,000 bytes opens; one byte more is refused in bytes', async () => {
  const budget = 4000000;
  const text = 'C 4 1\n'.repeat(budget / 6) + 'C 4 1\n'.slice(0, budget % 6);
  for (const [size, refusal] of [[budget + 1, '“big.txt” is 4,000,001 bytes; the page ' +
    'takes scores of up to 4,000,000 bytes.'], [budget, null]]) {
    await site.page.$eval('#score', (zone, content, bytes) => {
      document.getElementById('refused').hidden = true;
      const files = new DataTransfer();
      files.items.add(new File([content.padEnd(bytes, '#')], 'big.txt'));
      zone.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true,
        cancelable: true }));
    }, text, size);
    if (refusal) {
      await site.page.waitForFunction(() => !document.getElementById('refused').hidden);
      assert.equal(await site.page.$eval('#refused', (refused) => refused.textContent), refusal);
    } else {
      await site.page.waitForFunction((bytes) =>
        document.getElementById('score').value.length === bytes, {}, size);
      assert.equal(await site.page.$eval('#refused', (refused) => refused.hidden), true);
    }
  }
  await renderFinished(site.page);
});

test('a link whose score inflates past the budget is read no further', async () => {
  const { read, message } = await site.page.evaluate(async () => {
    const { fragmentOf, readFragment } = await import('./fragment.js');
    const fragment = await fragmentOf({ score: 'C 4 1\n'.repeat(5000000), unit: '1',
      harmonics: '1' });
    // Each inflated byte counted as the reader takes it.
    const Inflate = DecompressionStream;
    let read = 0;
    window.DecompressionStream = class Counted {
      constructor(format) {
        const inflate = new Inflate(format);
        this.writable = inflate.writable;
        this.readable = inflate.readable.pipeThrough(new TransformStream({
          transform(chunk, out) {
            read += chunk.length;
            out.enqueue(chunk);
          },
        }));
      }
    };
    try {
      await readFragment(fragment);
      return { read, message: null };
    } catch (error) {
      return { read, message: error.message };
    } finally {
      window.DecompressionStream = Inflate;
    }
  });
  assert.equal(message,
    "The link's score is larger than the page takes, scores of up to 4 MB.");
  assert.ok(read <= 14e6, `${read} bytes inflated of a 30 MB score`);
});

test('sizes in words at the edges of their units', async () => {
  const words = await site.page.evaluate(async () => {
    const { sizeInWords } = await import('./budget.js');
    return [999, 1000, 1500000, 1e6, 1e9].map(sizeInWords);
  });
  assert.deepEqual(words, ['999 bytes', '1 kB', '1.5 MB', '1 MB', '1 GB']);
});

// A file is rendered as its bytes, as score2wav reads them: the reader's message and hint.
const fileBytes = [
  ['UTF-16 with a byte-order mark', Buffer.from('\ufeffC 4 1\n', 'utf16le'),
    'hint: the file looks like UTF-16: scores are UTF-8 or ASCII text'],
  ['UTF-8 with a byte-order mark', Buffer.from('\ufeffC 4 1\n', 'utf8'),
    'hint: the file begins with a UTF-8 byte-order mark (EF BB BF): save the score without it'],
];
for (const [what, bytes, hint] of fileBytes) {
  test(`a file of ${what} gets score2wav's hint`, async () => {
    const path = join(fileDir, 'encoded.txt');
    writeFileSync(path, bytes);
    await (await site.page.$('#open')).uploadFile(path);
    await site.page.waitForFunction(() => !document.getElementById('error').hidden);
    await renderFinished(site.page);
    const { error } = await offered(site.page);
    assert.equal(error.split('\n').at(-1), hint);
    assert.match(error, /^Line 1: /);
  });
}

test('a stale link answer, held back until a later one is in, never wins', async () => {
  const page = await newPage(site.browser.browser);
  // A stand-in for the links' worker that holds its answers back while told to.
  await page.evaluateOnNewDocument(() => {
    const Real = Worker;
    window.held = [];
    window.holding = false;
    window.Worker = class HoldingWorker extends Real {
      set onmessage(heard) {
        super.onmessage = (event) => {
          if (window.holding) {
            window.held.push(() => heard(event));
          } else {
            heard(event);
          }
        };
      }
    };
  });
  await page.goto(site.server.url);
  await renderFinished(page);
  const shared = await page.evaluate(async () => {
    const { ShareLink, readFragment } = await import('./share.js');
    const anchor = document.createElement('a');
    let current = { score: 'C 4 1\n', unit: '1', harmonics: '1' };
    const link = new ShareLink(anchor, () => current);
    window.holding = true;
    const first = link.update();
    while (window.held.length === 0) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    window.holding = false;
    current = { score: 'D 4 1\n', unit: '1', harmonics: '1' };
    await link.update();
    window.held.forEach((answer) => answer());
    await first;
    return readFragment(anchor.hash.slice(1));
  });
  assert.equal(shared.score, 'D 4 1\n');
  await page.close();
});

test('a score too long for a link says so in place of the link', async () => {
  await enter(site.page, { score: scrambledScore(4000) });
  await site.page.waitForFunction(() => !document.getElementById('share').hasAttribute('href'));
  assert.equal(await site.page.$eval('#share', (share) => share.textContent),
    'Too long for a link');
});

test('a render keeps the name and notes of its text when the editor changes meanwhile', async () => {
  await pickSample(site.page, 'twinkle_crlf.txt');
  await enter(site.page, { unit: '0.25', harmonics: '150' });
  await site.page.click('#render');
  await enter(site.page, { score: 'C 4 1\nD 4 1\n' });
  assert.equal(await site.page.$eval('#render', (button) => button.disabled), true,
    'the render ended before the text was changed');
  await renderFinished(site.page);

  const state = await offered(site.page);
  assert.equal(state.name, 'twinkle_crlf.wav');
  assert.equal(state.summary, '42 notes, 24 s');
  assert.equal((await drawnRoll(site.page)).row.length, 42);
  // Its lines are Twinkle's, not those of the text now in the editor.
  await seek(site.page, 1);
  assert.deepEqual(await playingLines(site.page), []);
});
