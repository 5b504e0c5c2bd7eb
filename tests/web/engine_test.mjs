// The web edition's engine under node: the same pixels as the desktop's, and the same refusals.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';

const site = process.env.TAVELUNE_SITE;
assert.ok(site, 'TAVELUNE_SITE names the folder with engine.js');
// The loader finds node's modules this way; it was built for the browser first.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = site;
const { default: createEngine } = await import(join(site, 'engine.js'));
const engine = await createEngine({ wasmBinary: readFileSync(join(site, 'engine.wasm')) });
const { default: facts } = await import(join(site, 'facts.js'));

const paintCode = (code, scale) => engine.ccall('tavelune_show', 'number', ['string', 'number', 'number'], [code, scale, 0]);
const shownCode = () => engine.UTF8ToString(engine._tavelune_code());
const shownPixels = () => {
  const side = engine._tavelune_side();
  const start = engine._tavelune_pixels();
  return engine.HEAPU8.slice(start, start + side * side * 4);
};

// FNV-1a over the pixels as the native tests hash them: 0xffRRGGBB words, little-endian.
function digest(rgba) {
  const prime = 0x100000001b3n;
  const mask = (1n << 64n) - 1n;
  let hash = 0xcbf29ce484222325n;
  for (let i = 0; i < rgba.length; i += 4) {
    for (const byte of [rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]]) hash = ((hash ^ BigInt(byte)) * prime) & mask;
  }
  return hash;
}

// The three figures the native tests record, by their codes: the digests of their pixels at
// scales 1 and 2 are the native tests' own constants.
test('the recorded figures have the native pixels at scales 1 and 2', () => {
  const recorded = [
    ['3X8FNJ450PFKY2HA6C', 0x32d17d31c85a1a24n, 0x614a498999a73dc2n],
    ['2QZJVK0X16JHGNN9Y8', 0x73022793cf5d6ccbn, 0xc352f10d849b3a35n],
    ['328SRN5P6V1NVPY8T0', 0x07e5355a5b751929n, 0x6da1f2ddf8889a44n],
  ];
  for (const [code, atOne, atTwo] of recorded) {
    for (const [scale, want] of [[1, atOne], [2, atTwo]]) {
      assert.equal(paintCode(code, scale), 0, code);
      assert.equal(engine._tavelune_side(), 500 * scale);
      assert.equal(shownCode(), code);
      assert.equal(digest(shownPixels()), want, `${code} at scale ${scale}`);
    }
  }
});

// The README's rule for the figure of the day, from the UTC date, apart from the engine.
function codeOfTheDay(date) {
  const day = BigInt(date.getUTCFullYear() * 10000 + (date.getUTCMonth() + 1) * 100 + date.getUTCDate());
  const state = (day * 0x9E3779B97F4A7C15n) & ((1n << 64n) - 1n);
  const bytes = [0x1f];
  for (let shift = 56n; shift >= 0n; shift -= 8n) bytes.push(Number((state >> shift) & 0xffn));
  let crc = 0xffff;
  for (const byte of bytes) {
    crc ^= byte << 8;
    for (let bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  const bits = [...bytes, crc >> 8, crc & 0xff].map((b) => b.toString(2).padStart(8, '0')).join('').padEnd(90, '0');
  const alphabet = '0123456789ABCDEFGHJKMNPQRSTVWXYZ';
  return Array.from({ length: 18 }, (_, i) => alphabet[parseInt(bits.slice(5 * i, 5 * i + 5), 2)]).join('');
}

test('"today" is the figure of the UTC date', () => {
  const before = codeOfTheDay(new Date());
  assert.equal(paintCode('Today', 1), 0);
  assert.ok([before, codeOfTheDay(new Date())].includes(shownCode()), shownCode());
});

test('a code is read as people type it', () => {
  assert.equal(paintCode('3x8f-nj45-opfk-y2ha-6c', 1), 0);
  assert.equal(shownCode(), '3X8FNJ450PFKY2HA6C');
});

test('a refused code says why and leaves the figure as it was', () => {
  assert.equal(paintCode('328SRN5P6V1NVPY8T0', 1.5), 0);
  const before = shownPixels();
  for (const [typed, fault] of [['', 1], ['3X8FNJ450PFKY2HA6', 1], ['3X8FNJ450PFKY2HA6C0', 1],
    ['3X8FNJ450PFKY2HA6U', 2], ['3X8FNJ450PFKY2HA6#', 2], ['3X8FNJ450PFKY2HA6D', 3]]) {
    assert.equal(paintCode(typed, 2), fault, JSON.stringify(typed));
    assert.equal(shownCode(), '328SRN5P6V1NVPY8T0');
    assert.equal(engine._tavelune_side(), 750);
    assert.deepEqual(shownPixels(), before);
  }
});

// The page lays a later part over the first only within the spans its worker names, and
// reads nothing else of it: laid over so, the parts are the whole figure, each span begins
// and ends with a painted pixel, and nothing another figure's part left shows through.
test('parts laid over the first within their rows\' spans are the whole figure, at any side', () => {
  const paintPart = (code, part, parts, scale) => engine.ccall('tavelune_paint_part', 'number',
    ['string', 'number', 'number', 'number'], [code, scale, part, parts]);
  for (const [scale, parts] of [[1.25, 2], [1, 3]]) {
    assert.equal(paintCode('2QZJVK0X16JHGNN9Y8', scale), 0);
    const whole = new Uint32Array(shownPixels().buffer);
    assert.equal(paintPart('2QZJVK0X16JHGNN9Y8', 0, parts, scale), 0);
    const laid = new Uint32Array(shownPixels().buffer);
    for (let part = 1; part < parts; ++part) {
      assert.equal(paintPart('3X8FNJ450PFKY2HA6C', 1, 2, scale), 0);
      assert.equal(paintPart('2QZJVK0X16JHGNN9Y8', part, parts, scale), 0);
      const side = engine._tavelune_side();
      const layer = new Uint32Array(shownPixels().buffer);
      const spans = new Int32Array(engine.HEAP32.buffer, engine._tavelune_spans(), 2 * side);
      for (let y = 0, row = 0; y < side; ++y, row += side) {
        const [begin, end] = [spans[2 * y], spans[2 * y + 1]];
        if (begin === end) continue;
        assert.ok(layer[row + begin] !== 0 && layer[row + end - 1] !== 0, `row ${y} part ${part} at scale ${scale}`);
        for (let i = row + begin; i < row + end; ++i) if (layer[i] !== 0) laid[i] = layer[i];
      }
    }
    assert.ok(laid.every((pixel, i) => pixel === whole[i]), `${parts} parts at scale ${scale}`);
  }
});

// A new figure's code paints it again exactly.
test('a new figure is painted again by its code', () => {
  for (let i = 0; i < 3; ++i) {
    assert.equal(engine._tavelune_new(1, 0), 0);
    const code = shownCode();
    assert.match(code, /^[0-9A-HJKMNP-TV-Z]{18}$/);
    const painted = shownPixels();
    assert.equal(paintCode(code, 1), 0);
    assert.deepEqual(shownPixels(), painted, code);
  }
});

// The page's facts are the engine's, and a refused code is said in the desktop program's words.
test('the page\'s facts are the engine\'s, and its messages the desktop\'s', () => {
  assert.deepEqual(facts, JSON.parse(engine.UTF8ToString(engine._tavelune_facts())));
  assert.equal(facts.allSteps, 500000);
  const program = process.env.TAVELUNE_PROGRAM;
  assert.ok(program, 'TAVELUNE_PROGRAM names the desktop program');
  for (const typed of ['3X8FNJ450PFKY2HA6', '3X8FNJ450PFKY2HA6U', '3X8FNJ450PFKY2HA6D']) {
    const fault = paintCode(typed, 1);
    const desktop = spawnSync(program, ['--png', '/dev/null', '--figure', typed], { encoding: 'utf8' });
    assert.equal(desktop.status, 2, typed);
    assert.ok(desktop.stderr.includes(facts.codeMessages[fault].replace('%1', `"${typed}"`)), desktop.stderr);
  }
});

// The page's lists go through the engine as text and come back as JSON: every byte of a title
// survives, and what is no entry changes nothing.
test('a list changed through the engine keeps its text whole and refuses what is no entry', async () => {
  const { changeList } = await import(join(site, 'engine_lists.js'));
  const { read, add, insert, retitle, remove, merge } = facts.listChanges;
  const a = '3X8FNJ450PFKY2HA6C';
  const b = '2QZJVK0X16JHGNN9Y8';
  const title = 'A "quoted" \\ back\tslash, ü 🌙';
  const cases = [
    [{ change: add, code: a, date: '2026-12-13' }, 1, `${a} 2026-12-13\n`],
    [{ change: add, code: '3X8FNJ450PFKY2HA6D', date: '2026-12-13' }, 0, ''],
    [{ change: add, code: a, date: 'today' }, 0, ''],
    [{ change: insert, code: b, date: '2026-12-01', title: 'Two\nlines', place: 0, text: `${a} 2026-12-13\n` }, 1,
      `${b} 2026-12-01 Two lines\n${a} 2026-12-13\n`],
    [{ change: retitle, code: a, date: '2026-12-13', title, text: `# mine\n${a} 2026-12-13\n` }, 1,
      `# mine\n${a} 2026-12-13 ${title}\n`],
    [{ change: remove, code: a, date: '2026-12-13', text: `${a} 2026-12-13\r\n` }, 1, ''],
    [{ change: merge, title: `${b} 2026-12-01\n\u0001 not a figure\n`, text: `${b} 2026-12-02\n` }, 1,
      `${b} 2026-12-02\n\u0001 not a figure\n`],
    [{ change: read, text: 'x'.repeat(facts.mostListBytes + 1) }, null, null],
  ];
  for (const [request, changed, text] of cases) {
    const answer = changeList(engine, request);
    if (changed === null) {
      assert.equal(answer, null, 'too long');
      continue;
    }
    assert.equal(answer.changed, changed, JSON.stringify(request));
    assert.equal(answer.text, text, JSON.stringify(request));
    assert.deepEqual(answer.entries, changeList(engine, { change: read, text: answer.text }).entries);
  }
  const merged = changeList(engine, { change: merge, title: `${a} 2026-12-01 Mine\nbroken\n`, text: '' });
  assert.deepEqual([merged.added, merged.damaged, merged.damagedLines], [1, 1, 1]);
  assert.deepEqual(merged.entries, [[a, '2026-12-01', 'Mine']]);
});
