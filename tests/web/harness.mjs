// What the browser tests share: the site served on loopback, with faults put in under some
// folders, the desktop program's figures, and pixels compared.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { readPng } from './png.mjs';

const site = process.env.TAVELUNE_SITE;
const program = process.env.TAVELUNE_PROGRAM;
assert.ok(site, 'TAVELUNE_SITE names the page');
export const kCode = '3XS0KHSY9M17BF6T10';
// Whether the figure on the canvas is whole and as sharp as its box: as many pixels across as
// the box has device pixels.
export const kSettled = `(() => {
  const canvas = document.getElementById('picture');
  return canvas.dataset.steps === '500000'
    && canvas.width === Math.round(canvas.getBoundingClientRect().width * devicePixelRatio);
})()`;
// Debian's chromium and firefox-esr, headless, through puppeteer-core; each test file's
// profile is its own, by `profile`.
export const kBrowsers = {
  chromium: (profile) => puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: join(scratch, `chromium${profile}`),
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--disable-quic', '--no-first-run'],
  }),
  firefox: (profile) => puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: join(scratch, `firefox${profile}`),
    extraPrefsFirefox: { 'network.proxy.type': 0, 'app.update.enabled': false },
  }),
};
// A window in which the figure is 500 CSS pixels across: as wide as the figure and the
// page's margins, taller than that.
export const kFigureViewport = { width: 516, height: 900 };
export const scratch = mkdtempSync(join(tmpdir(), 'tavelune-web-'));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
// The site, and under these folders the same site with a fault put in: an engine that aborts
// at every new figure, one that cannot start, and a browser without CompressionStream.
const kFaulty = {
  '/failing/engine.js': `import createEngine from '../engine.js';
    export default async (...options) => {
      const engine = await createEngine(...options);
      engine._tavelune_new = () => { throw new WebAssembly.RuntimeError('unreachable'); };
      engine._tavelune_next_code = engine._tavelune_new;
      return engine;
    };`,
  '/broken/engine.js': 'export default () => Promise.reject(new Error(\'no WebAssembly here\'));',
};
const kWithoutCompression = 'globalThis.CompressionStream = undefined;\n';
// Under /hosted/, a copy of the site that a test changes as a new build would, served as a
// static host serves files: fresh for an hour in the browser's HTTP cache.
export const kHostedSite = join(scratch, 'hosted');
export const hostSiteCopy = () => cpSync(site, kHostedSite, { recursive: true });
const server = createServer((request, response) => {
  let path = new URL(request.url, 'http://localhost').pathname;
  if (kFaulty[path]) {
    response.writeHead(200, { 'Content-Type': 'text/javascript' }).end(kFaulty[path]);
    return;
  }
  const plain = path.startsWith('/plain/');
  const hosted = path.startsWith('/hosted/');
  const root = hosted ? kHostedSite : site;
  path = path.replace(/^\/(failing|broken|plain|hosted)\//, '/');
  const file = join(root, path === '/' ? 'index.html' : path);
  if (!file.startsWith(root) || !existsSync(file)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
    ...(hosted ? { 'Cache-Control': 'max-age=3600' } : {}) });
  response.end(plain && path === '/worker.js' ? kWithoutCompression + readFileSync(file) : readFileSync(file));
});

// Serves the site on a port of its own; gives its origin.
export async function serveSite() {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return `http://127.0.0.1:${server.address().port}`;
}

export function stopServing() {
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}

// Scripts for a page, as expressions, the bytes they give in base64: a few megabytes as an
// array of numbers are too much for some drivers. A canvas's RGBA bytes, the figure's among
// them; and, once kKeepSavedPng has run, window.savedPng, the bytes that the page's last
// download link points at (Save PNG's, Export's).
const kBase64 = `(bytes) => {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}`;
export const canvasBase64 = (canvas) => `(${kBase64})(((canvas) => canvas.getContext('2d')
  .getImageData(0, 0, canvas.width, canvas.height).data)(${canvas}))`;
export const kCanvasBase64 = canvasBase64("document.getElementById('picture')");
export const kKeepSavedPng = `void (window.savedPng = new Promise((resolve) => {
  HTMLAnchorElement.prototype.click = function keep() {
    fetch(this.href).then((r) => r.arrayBuffer()).then((b) => resolve((${kBase64})(new Uint8Array(b))));
  };
}))`;

// Waits for the whole figure of `code`, or of any code but `not`, `side` pixels across, in a
// puppeteer page; gives its code.
export async function wholeFigure(page, { code, not, side } = {}) {
  await page.waitForFunction((want, old, across) => {
    const shown = document.getElementById('code').value;
    const canvas = document.getElementById('picture');
    return shown !== '' && (want ? shown === want : shown !== old) && canvas.dataset.steps === '500000'
      && (!across || canvas.width === across);
  }, { timeout: 30_000 }, code, not, side);
  return page.$eval('#code', (output) => output.value);
}

// Waits until the page's service worker controls it.
export async function serviceWorkerInControl(page) {
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
    { timeout: 30_000 });
}

// The desktop program's picture of the figure, or of its first `steps` discs.
export function desktopFigure(code, scale, steps) {
  const only = steps === undefined ? [] : ['--steps', String(steps)];
  return desktopPng(code, ['--scale', String(scale), ...only]);
}

// The desktop program's picture of the figure, as `options` (--scale, --size, …) ask for it.
export function desktopPng(code, options) {
  assert.ok(program, 'TAVELUNE_PROGRAM names the desktop program');
  const file = join(scratch, `desktop-${code}-${options.join('-')}.png`);
  execFileSync(program, ['--png', file, '--figure', code, ...options], { stdio: 'ignore' });
  return readPng(readFileSync(file));
}

export function assertSamePixels(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: size`);
  const first = actual.findIndex((value, i) => value !== expected[i]);
  assert.equal(first, -1, `${what}: first differing byte at ${first}`);
}
