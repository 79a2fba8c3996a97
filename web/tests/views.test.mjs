// The views of a take: the piano roll draws the score as the libraries read it, the player's
// time marks the editor line of the note being heard, and a click on a view seeks there.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { drawnRoll, enter, playingLines, render, seek, seeked, servedPage } from './harness.mjs';

const site = servedPage();

// Comments, a blank line, a flat and a sharp of one pitch, and Cb, which sounds a B of the
// height written.
const score = '# a fixture\nC 4 1\nE 4 2\n\nC# 4 1\nDb 4 1   # as C#\nCb 5 1\nG 3 2\n';
const notes = [
  { row: 'C4', line: '2', units: 1 },
  { row: 'E4', line: '3', units: 2 },
  { row: 'C#4', line: '5', units: 1 },
  { row: 'C#4', line: '6', units: 1 },
  { row: 'B5', line: '7', units: 1 },
  { row: 'G3', line: '8', units: 2 },
];
const unit = 0.25;
const totalUnits = notes.reduce((sum, { units }) => sum + units, 0);
// Where each note starts and ends, in units.
const spans = notes.map((_, k) => {
  const start = notes.slice(0, k).reduce((sum, { units }) => sum + units, 0);
  return [start, start + notes[k].units];
});
const middle = (k) => ((spans[k][0] + spans[k][1]) / 2) * unit;

async function renderFixture(page, text = score) {
  await enter(page, { score: text, unit: String(unit), harmonics: '4' });
  await render(page);
}

test('the piano roll has a row per pitch of the score and a bar per note in order', async () => {
  await renderFixture(site.page);
  const roll = await drawnRoll(site.page);
  assert.equal(roll.rows[0], 'G3');
  assert.equal(roll.rows.at(-1), 'B5');
  assert.equal(roll.rows.length, 29);
  assert.deepEqual(roll.row.map((r) => roll.rows[r]), notes.map(({ row }) => row));
  // Bars over their times: each starts where the one before ends, as long as its duration.
  const width = roll.right.at(-1) - roll.left[0];
  spans.forEach(([start, end], k) => {
    assert.ok(Math.abs(roll.left[k] - roll.left[0] - (width * start) / totalUnits) < 0.01);
    assert.ok(Math.abs(roll.right[k] - roll.left[0] - (width * end) / totalUnits) < 0.01);
  });
});

test('at 5,000 notes the roll names its octaves and every bar is a solid pixel', async () => {
  // A rising run over three octaves and a note, again and again.
  const names = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
  const score = Array.from({ length: 5000 },
    (_, i) => `${names[(i % 37) % 12]} ${3 + Math.floor((i % 37) / 12)} 1`).join('\n');
  await enter(site.page, { score, unit: '0.01', harmonics: '1' });
  await render(site.page);
  const roll = await drawnRoll(site.page);
  const labelled = await site.page.$eval('#pianoroll', ({ drawn }) => drawn.labelled);
  assert.equal(roll.rows.length, 37);
  for (const octave of ['C4', 'C5', 'C6']) {
    assert.ok(labelled.includes(roll.rows.indexOf(octave)), `${octave} not labelled`);
  }
  // The pixel where each bar starts, in the middle of its row, is the bars' blue.
  const faint = await site.page.$eval('#pianoroll', (canvas) => {
    const { row, left, middles } = canvas.drawn;
    const ratio = canvas.width / canvas.clientWidth;
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return [...row].filter((r, i) => {
      const at = 4 * (Math.round(middles[r] * ratio) * canvas.width + Math.floor(left[i] * ratio));
      return data[at] !== 47 || data[at + 1] !== 111 || data[at + 2] !== 219 || data[at + 3] !== 255;
    }).length;
  });
  assert.equal(faint, 0, `${faint} bars of 5,000 not solid`);
});

test('seeking the player into a note marks its line; none at the end, none after a render',
  async () => {
    await renderFixture(site.page);
    assert.deepEqual(await playingLines(site.page), []);
    for (let k = 0; k < notes.length; ++k) {
      await seek(site.page, middle(k));
      assert.deepEqual(await playingLines(site.page), [{ line: notes[k].line, current: 'true' }],
        `note ${k}`);
    }
    await seek(site.page, totalUnits * unit);
    assert.deepEqual(await playingLines(site.page), [], 'a line marked at the very end');

    await seek(site.page, middle(1));
    await renderFixture(site.page);
    assert.deepEqual(await playingLines(site.page), [], 'a line marked before playing');
  });

test('the line of a note far down the score is scrolled into view', async () => {
  await renderFixture(site.page, `${'# a comment\n'.repeat(300)}C 4 1\nD 4 1\n`);
  await seek(site.page, 1.5 * unit);
  assert.deepEqual(await playingLines(site.page), [{ line: '302', current: 'true' }]);
  // Its text in the editor's view, behind a band.
  assert.ok(await site.page.evaluate(() => {
    const band = document.querySelector('#score .cm-line.cm-playing').getBoundingClientRect();
    const view = document.querySelector('#score .cm-scroller').getBoundingClientRect();
    return band.top >= view.top && band.bottom <= view.bottom;
  }), 'the playing line is out of view');
});

test('a click on any view seeks the player to the time under it', async () => {
  await renderFixture(site.page);
  const roll = await drawnRoll(site.page);
  for (const id of ['pianoroll', 'waveform', 'spectrogram']) {
    const view = await site.page.$(`#${id}`);
    const { height } = await view.boundingBox();
    for (const k of [1, 4]) {
      const x = (roll.left[k] + roll.right[k]) / 2;
      await seeked(site.page, () => view.click({ offset: { x, y: height / 2 } }));
      const time = await site.page.$eval('#player', (player) => player.currentTime);
      assert.ok(time > spans[k][0] * unit && time < spans[k][1] * unit,
        `a click on #${id} over note ${k} seeked to ${time} s`);
      assert.deepEqual(await playingLines(site.page), [{ line: notes[k].line, current: 'true' }]);
    }
  }
});

// A digest of each view's pixels and the ruler's labels, to tell whether a view changed.
function viewState(page) {
  return page.evaluate(() => {
    const digest = (id) => {
      const canvas = document.getElementById(id);
      const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      let sum = 0;
      for (let i = 0; i < data.length; i += 4) {
        sum = (sum * 31 + data[i] + data[i + 1] * 7 + data[i + 3]) % 1000000007;
      }
      return sum;
    };
    return { waveform: digest('waveform'), spectrogram: digest('spectrogram'),
      labels: document.getElementById('timeaxis').drawn };
  });
}

// Waits for the views drawn, over as many frames as they take, and the spectrogram's
// spectra from its worker.
async function nextFrames(page) {
  await page.evaluate(() => new Promise((resolve) =>
    requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.waitForFunction(() =>
    ![...document.querySelectorAll('canvas')].some((canvas) => canvas.pending));
}

test('Ctrl+wheel zooms every view and the axis around the pointer; a double click undoes it',
  async () => {
    await renderFixture(site.page);
    const whole = await viewState(site.page);
    const roll = await drawnRoll(site.page);
    const box = await (await site.page.$('#waveform')).boundingBox();
    const k = 1;
    const x = (roll.left[k] + roll.right[k]) / 2;
    await site.page.mouse.move(box.x + x, box.y + box.height / 2);
    await site.page.keyboard.down('Control');
    await site.page.mouse.wheel({ deltaY: -600 });
    await site.page.keyboard.up('Control');
    await nextFrames(site.page);

    const zoomed = await viewState(site.page);
    const rollZoomed = await drawnRoll(site.page);
    assert.notEqual(zoomed.waveform, whole.waveform);
    assert.notEqual(zoomed.spectrogram, whole.spectrogram);
    assert.notDeepEqual(zoomed.labels, whole.labels);
    // Note k stays under the pointer, wider; the notes around it run off the plot.
    const middle = (rollZoomed.left[k] + rollZoomed.right[k]) / 2;
    assert.ok(Math.abs(middle - x) < 2, `note ${k} moved from ${x} to ${middle}`);
    assert.ok(rollZoomed.right[k] - rollZoomed.left[k] > 2 * (roll.right[k] - roll.left[k]));
    assert.ok(rollZoomed.right.at(-1) > roll.right.at(-1));

    // A click seeks to the time under it in the zoomed span.
    const view = await site.page.$('#spectrogram');
    const at = rollZoomed.left[k] + 0.25 * (rollZoomed.right[k] - rollZoomed.left[k]);
    await seeked(site.page, () => view.click({ offset: { x: at, y: 20 } }));
    const time = await site.page.$eval('#player', (player) => player.currentTime);
    const expected = (spans[k][0] + 0.25 * notes[k].units) * unit;
    assert.ok(Math.abs(time - expected) < 0.01, `seeked to ${time} s, not ${expected} s`);

    await view.click({ offset: { x: at, y: 20 }, count: 2 });
    await nextFrames(site.page);
    assert.deepEqual(await viewState(site.page), whole);
  });

test('the zoom buttons halve, double and restore the span, which the page shows', async () => {
  await renderFixture(site.page);
  const names = await site.page.$$eval('.zoombar button', (buttons) =>
    buttons.map((button) => button.getAttribute('aria-label').toLowerCase()));
  assert.ok(names.every((name) => name.includes('zoom')), names.join(', '));
  assert.ok(names.some((name) => name.includes('whole')), names.join(', '));
  const shown = () => site.page.$eval('#span-shown', (span) => span.textContent);
  assert.equal(await shown(), '0 s – 2 s of 2 s');
  await site.page.click('#zoom-in');
  assert.equal(await shown(), '0.5 s – 1.5 s of 2 s');
  await site.page.click('#zoom-out');
  assert.equal(await shown(), '0 s – 2 s of 2 s');

  // Under 50 ms across, the waveform is the wave itself, drawn.
  const before = await viewState(site.page);
  for (let i = 0; i < 6; ++i) {
    await site.page.click('#zoom-in');
  }
  await nextFrames(site.page);
  assert.equal(await shown(), '0.9844 s – 1.0156 s of 2 s');
  assert.equal(await site.page.$eval('#waveform', (canvas) => canvas.drawnWave), true);
  assert.notEqual((await viewState(site.page)).waveform, before.waveform);
  await site.page.click('#zoom-whole');
  assert.equal(await shown(), '0 s – 2 s of 2 s');
  // The views redraw over the frames that follow: the envelope comes back once they have.
  await site.page.waitForFunction(() => document.getElementById('waveform').drawnWave === false);
});

test('Space plays and pauses, except in the editor and the fields', async () => {
  await renderFixture(site.page);
  const paused = () => site.page.$eval('#player', (player) => player.paused);
  await site.page.click('h1');
  await site.page.keyboard.press('Space');
  await site.page.waitForFunction(() => !document.getElementById('player').paused);
  await site.page.keyboard.press('Space');
  assert.equal(await paused(), true);

  await site.page.focus('#score');
  await site.page.keyboard.press('Space');
  assert.equal(await paused(), true);
  assert.equal(await site.page.$eval('#score', (text) => text.value.length), score.length + 1);
  await site.page.focus('#unit');
  await site.page.keyboard.press('Space');
  assert.equal(await paused(), true);
});

// Pans of a stand-in sound of 10 s, 4 s to 6 s in view, on a canvas of the views' layout.
test('a drag or Shift+wheel pans by its share of the plot; the span stops at the end',
  async () => {
    await site.page.evaluate(async () => {
      const { Zoom } = await import('./zoom.js');
      const canvas = document.createElement('canvas');
      canvas.style.cssText = 'position: fixed; left: 0; top: 0; width: 668px; height: 60px; ' +
        'z-index: 10';
      document.body.append(canvas);
      window.standIn = { duration: 10, sampleRate: 44100, span: { start: 4, end: 6 } };
      new Zoom([canvas], () => {}).follow(window.standIn);
    });
    // 668 pixels less the axis's 56 and margin's 12: 600 across the plot.
    const span = () => site.page.evaluate(() => window.standIn.span);
    await site.page.mouse.move(300, 30);
    await site.page.mouse.down();
    await site.page.mouse.move(360, 30, { steps: 4 });
    await site.page.mouse.up();
    const dragged = await span();
    assert.ok(Math.abs(dragged.start - (4 - (60 / 600) * 2)) < 1e-9, JSON.stringify(dragged));
    assert.ok(Math.abs(dragged.end - dragged.start - 2) < 1e-9);

    await site.page.keyboard.down('Shift');
    await site.page.mouse.wheel({ deltaY: 150 });
    await site.page.waitForFunction((start) => window.standIn.span.start !== start, {},
      dragged.start);
    const wheeled = await span();
    assert.ok(Math.abs(wheeled.start - (dragged.start + (150 / 600) * 2)) < 1e-9,
      JSON.stringify(wheeled));
    await site.page.mouse.wheel({ deltaY: 100000 });
    await site.page.keyboard.up('Shift');
    await site.page.waitForFunction(() => window.standIn.span.end === 10);
    assert.deepEqual(await span(), { start: 8, end: 10 });
    await site.page.evaluate(() => document.querySelector('body > canvas').remove());
  });
