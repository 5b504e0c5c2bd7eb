// The figures the page keeps, in Debian's chromium and firefox-esr through puppeteer-core:
// favourites across a reload, removed and put back; a gallery of 500 whose thumbnails are the
// desktop's pixels; favourites.txt to and from the desktop's reader; the page's own Back and
// Forward; a slideshow of favourites; and a browser that refuses IndexedDB, or keeps nothing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  assertSamePixels, canvasBase64, desktopFigure, kBrowsers, kCode, kKeepSavedPng, scratch, serveSite, stopServing,
  wholeFigure,
} from './harness.mjs';

const reader = process.env.TAVELUNE_LIST_READER;  // the desktop's reading of a list of figures
const kUnsaved = 'This browser does not let the page keep anything: favourites and recent figures last until it is closed.';
let origin;

before(async () => {
  origin = await serveSite();
});

after(stopServing);

// A list of figures as the desktop writes one: `count` figures, in a file of the scratch folder.
function desktopList(name, count) {
  const file = join(scratch, name);
  writeFileSync(file, execFileSync(reader, ['write', String(count)]));
  return file;
}

// What the desktop reads in a favourites file: its entries as [code, date, title], and the
// numbers of its damaged lines.
function desktopRead(text) {
  const file = join(scratch, `read-${Date.now()}.txt`);
  writeFileSync(file, text);
  const lines = execFileSync(reader, ['read', file], { encoding: 'utf8' }).trimEnd().split('\n');
  const damaged = lines.pop().split(' ').slice(1).map(Number);
  return { entries: lines.map((line) => line.split('\t')), damaged };
}

const galleryCodes = (page) => page.$$eval('#gallery-items .tile', (tiles) => tiles.map((tile) => tile.dataset.code));
const galleryMessage = (page) => page.$eval('#gallery-message', (message) => message.textContent);

for (const engine of Object.keys(kBrowsers)) describe(engine, () => {
  let browser;
  before(async () => {
    browser = await kBrowsers[engine]('-keeping');
  });
  after(async () => {
    await browser?.close();
  });

  // A page in a profile of its own, so that what one test keeps is not another's; its browser
  // refuses it IndexedDB, and the `refused` storages too, from its first script on.
  async function openPage(address = '/', { refused } = {}) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.errors = [];
    page.on('pageerror', (error) => page.errors.push(error.message));
    await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1 });
    if (refused) {
      await page.evaluateOnNewDocument((storages) => {
        const refuse = () => { throw new DOMException('The site may keep nothing.', 'SecurityError'); };
        IDBFactory.prototype.open = refuse;
        for (const storage of storages) Object.defineProperty(window, storage, { get: refuse, configurable: true });
      }, refused);
    }
    page.done = async () => {
      assert.deepEqual(page.errors, []);
      await context.close();
    };
    await page.goto(`${origin}${address}`);
    return page;
  }

  const until = (page, test, ...args) => page.waitForFunction(test, { timeout: 30_000 }, ...args);
  const openGallery = async (page) => {
    await page.keyboard.press('g');
    await until(page, () => document.getElementById('gallery').open);
  };
  const importFile = async (page, file) => {
    const input = await page.$('#gallery-file');
    await input.uploadFile(file);
    await until(page, () => document.getElementById('gallery-message').textContent.includes('added'));
    return galleryMessage(page);
  };

  test('a favourite stays across a reload; one removed is put back where it stood, by Undo or Ctrl+Z', async () => {
    const page = await openPage(`/#${kCode}`);
    await wholeFigure(page, { code: kCode });
    await page.click('#favourite');
    await until(page, () => document.getElementById('favourite').getAttribute('aria-pressed') === 'true');
    await page.click('#new');
    const second = await wholeFigure(page, { not: kCode });
    await page.keyboard.press('d');
    await until(page, () => document.getElementById('favourite').getAttribute('aria-pressed') === 'true');
    await page.reload();
    await wholeFigure(page, { code: second });
    await until(page, () => document.getElementById('favourite').getAttribute('aria-pressed') === 'true');
    await openGallery(page);
    assert.deepEqual(await galleryCodes(page), [kCode, second]);
    assert.equal(await page.evaluate(() => document.activeElement.closest('.tile')?.dataset.code), kCode,
      'the first figure has the focus');

    await page.click(`.tile[data-code="${kCode}"] [data-act="remove"]`);
    await until(page, (code) => !document.querySelector(`.tile[data-code="${code}"]`), kCode);
    await page.click('#gallery-undo');
    await until(page, () => document.querySelectorAll('#gallery-items .tile').length === 2);
    assert.deepEqual(await galleryCodes(page), [kCode, second], 'back where it stood');

    await page.focus(`.tile[data-code="${kCode}"] .thumb`);
    await page.keyboard.press('Delete');
    await until(page, () => document.querySelectorAll('#gallery-items .tile').length === 1);
    await page.keyboard.down('Control');
    await page.keyboard.press('z');
    await page.keyboard.up('Control');
    await until(page, () => document.querySelectorAll('#gallery-items .tile').length === 2);
    assert.deepEqual(await galleryCodes(page), [kCode, second]);

    await page.click('#tab-recent');
    assert.deepEqual(await galleryCodes(page), [second, kCode], 'the newest first');
    await page.click(`.tile[data-code="${kCode}"] .thumb`);
    await wholeFigure(page, { code: kCode });
    assert.equal(new URL(page.url()).hash, `#${kCode}`);
    await page.click('#back');
    await wholeFigure(page, { code: second });
    await page.done();
  });

  test('500 favourites: the gallery\'s first screenful is painted, each the desktop\'s --png at its size', async (t) => {
    const page = await openPage();
    await wholeFigure(page);
    await openGallery(page);
    assert.equal(await importFile(page, desktopList('five-hundred.txt', 500)), '500 favourites added from five-hundred.txt.');
    const inView = `[...document.querySelectorAll('#gallery-items canvas')].filter((canvas) => {
      const list = document.getElementById('gallery-items').getBoundingClientRect();
      const box = canvas.getBoundingClientRect();
      return box.bottom > list.top && box.top < list.bottom;
    }).map((canvas) => ({ code: canvas.dataset.code, painted: canvas.dataset.painted === 'true', side: canvas.width }))`;
    // The list is laid out after the import's message, so an empty view is not yet a screenful.
    const screenful = async () => {
      const started = Date.now();
      await until(page, `((tiles) => tiles.length > 0 && tiles.every((tile) => tile.painted))(${inView})`);
      return Date.now() - started;
    };
    const cold = await screenful();
    await page.keyboard.press('Escape');
    await page.keyboard.press('g');
    const again = await screenful();
    const shown = await page.evaluate(inView);
    t.diagnostic(`the first screenful, ${shown.length} figures, painted in ${cold} ms; opened again, in ${again} ms`);
    assert.ok(shown.length >= 10, `${shown.length} figures in view`);
    for (const { code, side } of [shown[0], shown.at(-1)]) {
      assert.equal(side, 128);
      const pixels = Buffer.from(await page.evaluate(canvasBase64(`document.querySelector('canvas[data-code="${code}"]')`)),
        'base64');
      assertSamePixels(new Uint8Array(pixels), desktopFigure(code, side / 500).rgba, code);
    }
    await page.done();
  });

  test('favourites.txt goes to the desktop and comes from it, damaged lines kept and counted', async () => {
    const page = await openPage();
    await wholeFigure(page);
    await openGallery(page);
    const [first, second] = desktopRead(execFileSync(reader, ['write', '2'])).entries.map(([code]) => code);
    const desktopFile = join(scratch, 'desktop-favourites.txt');
    writeFileSync(desktopFile, `# from the desktop\n${first} 2026-12-01 Sunrise\nnot a figure\n${second.slice(0, 6)}-${
      second.slice(6, 12)}-${second.slice(12)}   2026-12-02\n`);
    assert.equal(await importFile(page, desktopFile),
      '2 favourites added from desktop-favourites.txt. 1 line is not a figure code and a date; it is kept as it stands.');
    await page.click(`.tile[data-code="${second}"] [data-act="rename"]`);
    await page.keyboard.type('Night');
    await page.keyboard.press('Enter');
    await until(page, (code) => document.querySelector(`.tile[data-code="${code}"] .tile-title`)?.textContent === 'Night',
      second);

    await page.evaluate(kKeepSavedPng);
    await page.click('#gallery-export');
    const exported = Buffer.from(await page.evaluate(() => window.savedPng), 'base64').toString('utf8');
    assert.equal(exported, `${first} 2026-12-01 Sunrise\nnot a figure\n${second} 2026-12-02 Night\n`);
    assert.deepEqual(desktopRead(exported), { entries: [[first, '2026-12-01', 'Sunrise'], [second, '2026-12-02', 'Night']],
      damaged: [2] });
    assert.match(await importFile(page, desktopFile), /^0 favourites added .* 1 line is not/, 'nothing twice');
    await page.done();
  });

  test('a slideshow of favourites shows only favourites, never one twice in a row', async () => {
    const page = await openPage();
    await wholeFigure(page);
    await openGallery(page);
    await importFile(page, desktopList('three.txt', 3));
    const favourites = await galleryCodes(page);
    await page.goto(`${origin}/?slideshow=1&favourites`);
    const shown = [];
    while (shown.length < 4) shown.push(await wholeFigure(page, { not: shown.at(-1) ?? '' }));
    for (const code of shown) assert.ok(favourites.includes(code), `${code} is a favourite`);
    await page.done();
  });

  test('without IndexedDB the favourites are kept in localStorage', async () => {
    const page = await openPage(`/#${kCode}`, { refused: [] });
    await wholeFigure(page, { code: kCode });
    await page.keyboard.press('d');
    await until(page, () => document.getElementById('favourite').getAttribute('aria-pressed') === 'true');
    await page.reload();
    await wholeFigure(page, { code: kCode });
    await until(page, () => document.getElementById('favourite').getAttribute('aria-pressed') === 'true');
    assert.equal(await page.$eval('#message', (message) => message.textContent), '');
    assert.match(await page.evaluate(() => localStorage.getItem('tavelune.list.favourites')), new RegExp(`^${kCode} `));
    await page.done();
  });

  test('where the browser keeps nothing, the page works and says so once', async () => {
    const page = await openPage(`/#${kCode}`, { refused: ['localStorage', 'sessionStorage'] });
    await wholeFigure(page, { code: kCode });
    await until(page, (text) => document.getElementById('message').textContent === text, kUnsaved);
    await page.click('#new');
    const second = await wholeFigure(page, { not: kCode });
    await page.keyboard.press('d');
    await until(page, () => document.getElementById('favourite').getAttribute('aria-pressed') === 'true');
    await page.click('#back');
    await wholeFigure(page, { code: kCode });
    await page.keyboard.press('g');
    await until(page, (code) => document.querySelector(`#gallery-items .tile[data-code="${code}"]`), second);
    assert.equal(await page.$eval('#message', (message) => message.textContent), '', 'said once');
    await page.done();
  });
});
