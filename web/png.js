// The figure as a PNG, as the desktop writes it: 8-bit RGB, its resolution (a figure prints
// at one size at every scale), and its code in a text chunk.
import facts from './facts.js';

export async function encodePng(rgba, side, code, scale) {
  const rows = filteredRows(rgba, side);
  const compressed = typeof CompressionStream === 'undefined'
    ? storedZlib(rows)
    : new Uint8Array(await new Response(
      new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer());

  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, side);
  view.setUint32(4, side);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB, deflate, adaptive filters, not interlaced
  const resolution = new Uint8Array(9);
  const dots = Math.round(facts.dotsPerInch / 0.0254 * scale);
  new DataView(resolution.buffer).setUint32(0, dots);
  new DataView(resolution.buffer).setUint32(4, dots);
  resolution[8] = 1;  // per metre
  const text = new TextEncoder().encode(`${facts.codeKey}\0${code}`);

  return new Blob([
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('pHYs', resolution),
    chunk('tEXt', text),
    chunk('IDAT', compressed),
    chunk('IEND', new Uint8Array(0)),
  ], { type: 'image/png' });
}

// The RGB rows, each behind the filter that suits it.
function filteredRows(rgba, side) {
  const rowBytes = side * 3;
  const rows = new Uint8Array((rowBytes + 1) * side);
  const previous = new Uint8Array(rowBytes);
  const current = new Uint8Array(rowBytes);
  const candidates = [0, 1, 2].map(() => new Uint8Array(rowBytes));
  for (let y = 0; y < side; ++y) {
    for (let x = 0, i = y * side * 4; x < rowBytes; x += 3, i += 4) {
      current[x] = rgba[i];
      current[x + 1] = rgba[i + 1];
      current[x + 2] = rgba[i + 2];
    }
    // None, Sub or Up, whichever leaves the smallest sum of bytes as signed numbers.
    let best = 0;
    let bestCost = Infinity;
    for (let filter = 0; filter < 3; ++filter) {
      const out = candidates[filter];
      let cost = 0;
      for (let x = 0; x < rowBytes; ++x) {
        const before = filter === 1 ? (x >= 3 ? current[x - 3] : 0) : filter === 2 ? previous[x] : 0;
        const value = (current[x] - before) & 0xff;
        out[x] = value;
        cost += value < 128 ? value : 256 - value;
      }
      if (cost < bestCost) {
        bestCost = cost;
        best = filter;
      }
    }
    const at = y * (rowBytes + 1);
    rows[at] = best;
    rows.set(candidates[best], at + 1);
    previous.set(current);
  }
  return rows;
}

// A zlib stream of stored, uncompressed deflate blocks: a valid PNG, larger, where the
// browser has no CompressionStream.
function storedZlib(bytes) {
  const kBlock = 65535;
  const blocks = Math.max(1, Math.ceil(bytes.length / kBlock));
  const out = new Uint8Array(2 + blocks * 5 + bytes.length + 4);
  out.set([0x78, 0x01]);
  let at = 2;
  for (let b = 0; b < blocks; ++b) {
    const block = bytes.subarray(b * kBlock, (b + 1) * kBlock);
    out[at] = b === blocks - 1 ? 1 : 0;  // BFINAL, and BTYPE 00: stored
    new DataView(out.buffer).setUint16(at + 1, block.length, true);
    new DataView(out.buffer).setUint16(at + 3, ~block.length & 0xffff, true);
    out.set(block, at + 5);
    at += 5 + block.length;
  }
  let a = 1;
  let d = 0;
  for (const byte of bytes) {
    a = (a + byte) % 65521;
    d = (d + a) % 65521;
  }
  new DataView(out.buffer).setUint32(at, ((d << 16) | a) >>> 0);
  return out;
}

function chunk(type, data) {
  const chunk = new Uint8Array(12 + data.length);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, data.length);
  chunk.set(new TextEncoder().encode(type), 4);
  chunk.set(data, 8);
  view.setUint32(8 + data.length, crc32(chunk.subarray(4, 8 + data.length)));
  return chunk;
}

let crcTable = null;
function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xffffffff;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}
