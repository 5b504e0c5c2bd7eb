// The show in the browser, in Debian's chromium through puppeteer-core: watching, the figure
// alone on the screen, the slideshow's link, the keys, a phone on its side, the figure on one
// worker or several, and the page installable and working offline.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
  assertSamePixels, desktopFigure, hostSiteCopy, kBrowsers, kCanvasBase64, kCode, kFigureViewport, kHostedSite, kSettled,
  serveSite, serviceWorkerInControl, stopServing, wholeFigure,
} from './harness.mjs';

let origin;
let browser;

before(async () => {
  origin = await serveSite();
  browser = await kBrowsers.chromium('-show');
});

after(async () => {
  await browser?.close();
  stopServing();
});

async function openPage(viewport = { ...kFigureViewport, deviceScaleFactor: 1 }) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.setViewport(viewport);
  return page;
}

// The canvas's pixels and the steps they show, read at one moment.
async function canvasNow(page) {
  const { steps, pixels } = await page.evaluate(`({ steps: Number(document.getElementById('picture').dataset.steps),
    pixels: ${kCanvasBase64} })`);
  return { steps, pixels: new Uint8Array(Buffer.from(pixels, 'base64')),
    side: await page.$eval('#picture', (canvas) => canvas.width) };
}

// At 1.25 the side is odd (625), so the pixels are not a whole number of fours.
test('one worker or several paint the desktop\'s pixels', async () => {
  for (const workers of [1, 2, 3]) {
    const page = await openPage({ ...kFigureViewport, deviceScaleFactor: 1.25 });
    await page.goto(`${origin}/?workers=${workers}#${kCode}`);
    await wholeFigure(page, { code: kCode });
    const { pixels } = await canvasNow(page);
    assert.equal(pixels.length, 625 * 625 * 4);
    assertSamePixels(pixels, desktopFigure(kCode, 1.25).rgba, `${workers} workers`);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// A window resized as a new figure is asked for: the new figure is shown all the same, at the
// new size, not the one before it painted again.
test('"new" at once after a new size shows the new figure at that size', async () => {
  // In parts, at four times the pixels: a figure takes longer than a new size takes to settle.
  const page = await openPage({ ...kFigureViewport, deviceScaleFactor: 4 });
  await page.goto(`${origin}/?workers=2#${kCode}`);
  await wholeFigure(page, { code: kCode });
  for (const width of [416, 516]) {
    const before = await page.$eval('#code', (output) => output.value);
    await page.setViewport({ ...kFigureViewport, width, deviceScaleFactor: 4 });
    await page.click('#new');
    const code = await wholeFigure(page, { not: before, side: 4 * (width - 16) });
    assertSamePixels((await canvasNow(page)).pixels, desktopFigure(code, (width - 16) / 125).rgba, `${width} wide`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a watched figure unfolds on the desktop\'s schedule and ends as the figure painted at once', async () => {
  const page = await openPage();
  await page.goto(`${origin}/?watch=2#${kCode}`);
  await page.waitForFunction(() => {
    const steps = Number(document.getElementById('picture').dataset.steps);
    return steps > 100000 && steps < 400000;
  }, { timeout: 30_000, polling: 'mutation' });
  const middle = await canvasNow(page);
  assert.ok(middle.steps > 0 && middle.steps < 500000, `${middle.steps} steps`);
  assert.equal(new URL(page.url()).hash, `#${kCode}`, 'the address names the figure as it unfolds');
  assertSamePixels(middle.pixels, desktopFigure(kCode, 1, middle.steps).rgba, `after ${middle.steps} steps`);
  await wholeFigure(page, { code: kCode });
  assertSamePixels((await canvasNow(page)).pixels, desktopFigure(kCode, 1).rgba, 'whole');
  // W switches watching off, and the choice is kept for the next visit.
  await page.keyboard.press('w');
  assert.equal(await page.$eval('#watch', (button) => button.getAttribute('aria-pressed')), 'false');
  assert.equal(await page.evaluate(() => localStorage.getItem('tavelune.watch')), '0');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Every state the page paints, as (code, steps, side): recorded as the page names the figure
// it has just painted.
const kRecordStates = `window.states = [];
  window.recorder?.disconnect();
  window.recorder = new MutationObserver(() => {
    const canvas = document.getElementById('picture');
    window.states.push({ code: document.getElementById('code').value, steps: Number(canvas.dataset.steps),
      side: canvas.width });
  });
  window.recorder.observe(document.getElementById('picture'), { attributeFilter: ['aria-description'] });`;

test('while watching, Back and Forward paint at once, and a new size goes on unfolding from where it was', async () => {
  const page = await openPage();
  await page.goto(`${origin}/?watch=3#${kCode}`);
  await wholeFigure(page, { code: kCode });
  await page.keyboard.press('n');
  const next = await wholeFigure(page, { not: kCode });
  await page.evaluate(kRecordStates);
  await page.keyboard.down('Alt');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Alt');
  await wholeFigure(page, { code: kCode });
  const back = await page.evaluate(() => window.states);
  assert.deepEqual(back.map(({ code, steps }) => [code, steps]), [[kCode, 500000]], 'Back paints the figure whole at once');

  await page.keyboard.press('n');
  await page.waitForFunction((old) => {
    const steps = Number(document.getElementById('picture').dataset.steps);
    return document.getElementById('code').value !== old && steps > 20000 && steps < 250000;
  }, { timeout: 30_000, polling: 'mutation' }, kCode);
  const unfolding = await page.$eval('#code', (output) => output.value);
  const historyLength = await page.evaluate(() => history.length);
  await page.evaluate(kRecordStates);
  // Alone, the figure is as large as the viewport's shorter side, or the screen's where the
  // browser grants full screen.
  await page.keyboard.press('f');
  await page.waitForFunction(`document.body.classList.contains('alone') && ${kSettled}`, { timeout: 30_000 });
  const alone = await page.$eval('#picture', (canvas) => canvas.width);
  assert.ok(alone > 500, `alone, the figure is ${alone} pixels across`);
  const states = await page.evaluate(() => window.states);
  assert.ok(states.every(({ code }) => code === unfolding), JSON.stringify(states));
  assert.ok(states.some(({ side, steps }) => side === alone && steps < 500000), 'it unfolds on at the new density');
  assert.ok(states.every(({ steps }, i) => i === 0 || steps >= states[i - 1].steps), 'never begins again');
  assert.equal(await page.evaluate(() => history.length), historyLength, 'the figure is not added to the history again');
  assertSamePixels((await canvasNow(page)).pixels, desktopFigure(unfolding, alone / 500).rgba, 'whole at the new density');
  // Back in the page the whole figure is painted again as it stands, never from blank.
  await page.evaluate(kRecordStates);
  await page.keyboard.press('Escape');
  await wholeFigure(page, { code: unfolding, side: 500 });
  const again = await page.evaluate(() => window.states);
  assert.ok(again.every(({ code, steps }) => code === unfolding && steps === 500000), JSON.stringify(again));
  assert.notEqual(unfolding, next);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('alone on a 1920 × 1080 screen the figure is the desktop\'s at the screen\'s side, at device scales 1 and 2', async () => {
  for (const deviceScaleFactor of [1, 2]) {
    const page = await openPage({ width: 1920, height: 1080, deviceScaleFactor });
    await page.goto(`${origin}/#${kCode}`);
    await wholeFigure(page, { code: kCode });
    await page.keyboard.press('f');
    const side = 1080 * deviceScaleFactor;
    await wholeFigure(page, { code: kCode, side });
    assert.ok(await page.evaluate(() => document.body.classList.contains('alone')));
    assertSamePixels((await canvasNow(page)).pixels, desktopFigure(kCode, side / 500).rgba, `scale ${side / 500}`);
    await page.keyboard.press(' ');
    const next = await wholeFigure(page, { not: kCode });
    assert.notEqual(next, kCode, 'Space paints a new figure');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.body.classList.contains('alone'));
    // Back in the page, the new figure at the box's side: painted into buffers of the screen's.
    await page.waitForFunction(() => {
      const canvas = document.getElementById('picture');
      return canvas.width === Math.round(canvas.getBoundingClientRect().width * devicePixelRatio)
        && canvas.dataset.steps === '500000';
    }, { timeout: 30_000 });
    const { pixels, side: inPage } = await canvasNow(page);
    assert.ok(inPage < side, `${inPage} pixels across`);
    assertSamePixels(pixels, desktopFigure(next, inPage / 500).rgba, 'back in the page');
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

test('the slideshow\'s link paints figure after figure on its own, alone on the screen', async () => {
  const page = await openPage();
  await page.goto(`${origin}/?slideshow=1`);
  const first = await wholeFigure(page, {});
  assert.ok(await page.evaluate(() => document.body.classList.contains('alone')));
  const second = await wholeFigure(page, { not: first });
  assert.notEqual(second, first);
  // The pointer is hidden once it has been still for two seconds, and shown again as it moves.
  const hidden = () => getComputedStyle(document.body).cursor === 'none';
  await page.waitForFunction(hidden, { timeout: 10_000 });
  await page.mouse.move(10, 10);
  await page.mouse.move(20, 20);
  assert.equal(await page.evaluate(hidden), false);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the keys: N, Alt+Left and Alt+Right, Ctrl+Shift+C and the help', async () => {
  const page = await openPage();
  await page.goto(`${origin}/#${kCode}`);
  // What the page hands the clipboard, kept: a headless browser's own clipboard refuses it.
  await page.evaluate(() => {
    window.copied = [];
    navigator.clipboard.writeText = async (text) => { window.copied.push(text); };
  });
  await wholeFigure(page, { code: kCode });
  await page.keyboard.press('n');
  const next = await wholeFigure(page, { not: kCode });
  await page.keyboard.down('Alt');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.up('Alt');
  await wholeFigure(page, { code: kCode });
  await page.keyboard.down('Alt');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.up('Alt');
  await wholeFigure(page, { code: next });
  await page.keyboard.down('Control');
  await page.keyboard.down('Shift');
  await page.keyboard.press('C');
  await page.keyboard.up('Shift');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  assert.equal(await page.$eval('#message', (p) => p.textContent), 'The code is copied.');
  assert.deepEqual(await page.evaluate(() => window.copied), [next]);
  await page.keyboard.press('?');
  assert.ok(await page.$eval('#help', (dialog) => dialog.open));
  await page.keyboard.press('Escape');
  assert.ok(!(await page.$eval('#help', (dialog) => dialog.open)));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('on a phone on its side the figure and "new" are on the screen, every control large enough to touch', async () => {
  const page = await openPage({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.goto(`${origin}/#${kCode}`);
  await wholeFigure(page, { code: kCode });
  const { picture, button, smallest } = await page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    return {
      picture: box(document.getElementById('picture')),
      button: box(document.getElementById('new')),
      smallest: Math.min(...[...document.querySelectorAll('button')].filter((b) => b.offsetParent)
        .map((b) => b.getBoundingClientRect().height)),
    };
  });
  for (const [what, rect] of [['the figure', picture], ['"new"', button]]) {
    assert.ok(rect.top >= 0 && rect.left >= 0 && rect.bottom <= 390 && rect.right <= 844, `${what}: ${JSON.stringify(rect)}`);
  }
  assert.ok(smallest >= 44, `a control is ${smallest} px high`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('installable, and after one visit it opens and paints offline', async () => {
  const page = await openPage();
  await page.goto(`${origin}/#${kCode}`);
  await wholeFigure(page, { code: kCode });
  await serviceWorkerInControl(page);
  const session = await page.createCDPSession();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await page.setOfflineMode(true);
  await page.reload();
  await wholeFigure(page, { code: kCode });
  assertSamePixels((await canvasNow(page)).pixels, desktopFigure(kCode, 1).rgba, 'offline');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a new build, from a host whose files the browser may keep an hour, is kept whole and lets go only of its old copy', async () => {
  hostSiteCopy();
  const page = await openPage();
  const visit = async (path) => {
    await page.goto(`${origin}${path}#${kCode}`);
    await wholeFigure(page, { code: kCode });
    await serviceWorkerInControl(page);
    return page.evaluate(() => caches.keys());
  };
  // The same build at the origin's root and under /hosted/, as one host may serve two copies.
  const atRoot = await visit('/');
  const [hosted] = (await visit('/hosted/')).filter((name) => !atRoot.includes(name));
  // The next build under /hosted/: another style sheet, and so another version.
  const style = `${readFileSync(join(kHostedSite, 'tavelune.css'), 'utf8')}\n/* the next build */\n`;
  writeFileSync(join(kHostedSite, 'tavelune.css'), style);
  const worker = readFileSync(join(kHostedSite, 'service-worker.js'), 'utf8');
  const version = hosted.split(' ').at(-1);
  writeFileSync(join(kHostedSite, 'service-worker.js'), worker.replace(`'${version}'`, `'${version}0'`));
  // And a build's cache from before caches were named after their scope, for it to let go.
  await page.evaluate(() => caches.open('tavelune-0123456789abcdef'));
  await page.reload();
  await wholeFigure(page, { code: kCode });
  await page.evaluate(() => navigator.serviceWorker.ready.then((registration) => registration.update()));
  await page.waitForFunction((old) => caches.keys().then((names) => !names.includes(old)), { timeout: 30_000 }, hosted);
  const names = await page.evaluate(() => caches.keys());
  assert.deepEqual([...names].sort(), [...atRoot, `${hosted}0`].sort(), 'only the copy at the root keeps a cache beside it');
  const keptStyle = await page.evaluate(async (name) => (await (await caches.open(name)).match('tavelune.css')).text(),
    `${hosted}0`);
  assert.equal(keptStyle, style, 'the style sheet kept is the new build\'s');
  await page.reload();
  await wholeFigure(page, { code: kCode });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Every control inside the window and none over another: what is at each control's centre
// and corners is the control itself. The figure's box is square, and its bitmap as many
// pixels across as the box has device pixels.
test('at every size, from a phone to a 4K screen, the figure is square and sharp and every control on the screen', async () => {
  const sizes = [[390, 844, true], [844, 390, true], [820, 1180, true], [430, 932, true], [600, 960, false],
    [1024, 600, false], [1280, 800, false], [1920, 1080, false], [3840, 2160, false]];
  for (const [width, height, touch] of sizes) {
    const page = await openPage({ width, height, deviceScaleFactor: 1, isMobile: touch, hasTouch: touch });
    await page.goto(`${origin}/#${kCode}`);
    await page.waitForFunction(kSettled, { timeout: 30_000 });
    const { box, side, misplaced } = await page.evaluate(() => {
      const controls = [...document.querySelectorAll('#picture, button, select, #code')].filter((e) => e.offsetParent);
      const misplaced = [];
      for (const control of controls) {
        const r = control.getBoundingClientRect();
        const points = [[r.left + r.width / 2, r.top + r.height / 2], [r.left + 1, r.top + 1], [r.right - 1, r.top + 1],
          [r.left + 1, r.bottom - 1], [r.right - 1, r.bottom - 1]];
        if (points.some(([x, y]) => !control.contains(document.elementFromPoint(x, y)))) misplaced.push(control.id || control.textContent);
      }
      const r = document.getElementById('picture').getBoundingClientRect();
      return { box: [r.width, r.height], side: document.getElementById('picture').width, misplaced };
    });
    const size = `${width} × ${height}`;
    assert.deepEqual(misplaced, [], `${size}: covered or off the screen`);
    assert.equal(box[0], box[1], `${size}: the box is ${box.join(' × ')}`);
    assert.equal(side, Math.round(box[0]), `${size}: the bitmap is ${side} across`);
    assert.ok(box[0] >= Math.min(width, height) * 0.55, `${size}: the figure is only ${box[0]} across`);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});

// Each figure the show moves on to is an entry of the browser's history of its own.
test('after a slideshow, Back goes through its figures to the one before it', async () => {
  const page = await openPage();
  await page.goto(`${origin}/#${kCode}`);
  await wholeFigure(page, { code: kCode });
  await page.click('#slideshow');
  const first = await wholeFigure(page, { not: kCode });
  await page.click('#slideshow');
  assert.equal(await page.$eval('#slideshow', (button) => button.getAttribute('aria-pressed')), 'false');
  await page.goBack();
  await wholeFigure(page, { code: kCode });
  await page.goForward();
  await wholeFigure(page, { code: first });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A link whose settings are out of range, empty or odd gets what a plain link gets.
test('malformed links are read as a plain link; a code typed with spaces is written back clean', async () => {
  for (const query of ['?slideshow', '?slideshow=0', '?slideshow=-5', '?watch=0', '?watch=', '?slideshow=1e9']) {
    const page = await openPage();
    await page.goto(`${origin}/${query}#${kCode}`);
    await wholeFigure(page, { code: kCode });
    const { slideshow, watch, alone } = await page.evaluate(() => ({
      slideshow: document.getElementById('slideshow').getAttribute('aria-pressed'),
      watch: document.getElementById('watch').getAttribute('aria-pressed'),
      alone: document.body.classList.contains('alone'),
    }));
    assert.deepEqual({ slideshow, watch, alone }, { slideshow: 'false', watch: 'false', alone: false }, query);
    await page.close();
  }
  const page = await openPage();
  await page.goto(`${origin}/#%203xs0-khsy-9m17-bf6t-10%20`);
  await wholeFigure(page, { code: kCode });
  assert.equal(new URL(page.url()).hash, `#${kCode}`);
  assert.equal(await page.title(), 'tavelune · 3XS0-KHSY-9M17-BF6T-10');
  assert.deepEqual(page.errors, []);
  await page.close();
});
