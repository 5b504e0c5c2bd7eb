// The figure as a PNG, as the desktop writes it: 8-bit RGB, its resolution, and its code in a
// text chunk. Written a band of rows at a time, the compressed bytes kept in parts, so that a
// print far larger than the screen never has to be held whole.
import facts from './facts.js';

// A PNG of `side` × `side` pixels whose rows `bands` yields, RGBA, a band at a time; as a Blob.
export async function encodePng(bands, side, code, dotsPerMetre) {
  const zlib = zlibStream();
  const filter = rowFilter(side);
  for await (const rgba of bands) await zlib.write(filter(rgba));
  const idat = await zlib.close();

  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, side);
  view.setUint32(4, side);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits, RGB, deflate, adaptive filters, not interlaced
  const resolution = new Uint8Array(9);
  new DataView(resolution.buffer).setUint32(0, dotsPerMetre);
  new DataView(resolution.buffer).setUint32(4, dotsPerMetre);
  resolution[8] = 1;  // per metre
  const text = new TextEncoder().encode(`${facts.codeKey}\0${code}`);

  return new Blob([
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', [header]),
    chunk('pHYs', [resolution]),
    chunk('tEXt', [text]),
    chunk('IDAT', idat),
    chunk('IEND', []),
  ].flat(), { type: 'image/png' });
}

// 96 dots an inch at scale 1, as every PNG of a figure at a screen's scale.
export const screenDotsPerMetre = (scale) => Math.round(facts.dotsPerInch / 0.0254 * scale);

// The RGB rows of each band, each behind the filter that suits it, the last row of a band
// carried over to the next.
function rowFilter(side) {
  const rowBytes = side * 3;
  const previous = new Uint8Array(rowBytes);
  const current = new Uint8Array(rowBytes);
  const candidates = [0, 1, 2].map(() => new Uint8Array(rowBytes));
  return (rgba) => {
    const rows = rgba.length / (side * 4);
    const out = new Uint8Array((rowBytes + 1) * rows);
    for (let y = 0; y < rows; ++y) {
      for (let x = 0, i = y * side * 4; x < rowBytes; x += 3, i += 4) {
        current[x] = rgba[i];
        current[x + 1] = rgba[i + 1];
        current[x + 2] = rgba[i + 2];
      }
      const best = bestFilter(current, previous, candidates);
      out[y * (rowBytes + 1)] = best;
      out.set(candidates[best], y * (rowBytes + 1) + 1);
      previous.set(current);
    }
    return out;
  };
}

// None, Sub or Up, whichever leaves the smallest sum of bytes as signed numbers.
function bestFilter(current, previous, candidates) {
  let best = 0;
  let bestCost = Infinity;
  for (let filter = 0; filter < 3; ++filter) {
    const out = candidates[filter];
    let cost = 0;
    for (let x = 0; x < current.length; ++x) {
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
  return best;
}

// A zlib stream fed in parts; close() gives its bytes in parts. CompressionStream's where the
// browser has it; else stored, uncompressed deflate blocks: a valid PNG, larger.
function zlibStream() {
  if (typeof CompressionStream === 'undefined') return storedZlib();
  const stream = new CompressionStream('deflate');
  const writer = stream.writable.getWriter();
  const parts = [];
  const reading = (async () => {
    const reader = stream.readable.getReader();
    for (let part = await reader.read(); !part.done; part = await reader.read()) parts.push(part.value);
  })();
  return {
    write: (bytes) => writer.write(bytes),
    close: async () => {
      await writer.close();
      await reading;
      return parts;
    },
  };
}

function storedZlib() {
  const kBlock = 65535;
  const parts = [new Uint8Array([0x78, 0x01])];
  let a = 1;
  let d = 0;
  const block = (bytes, last) => {
    const out = new Uint8Array(5 + bytes.length);
    out[0] = last ? 1 : 0;  // BFINAL, and BTYPE 00: stored
    new DataView(out.buffer).setUint16(1, bytes.length, true);
    new DataView(out.buffer).setUint16(3, ~bytes.length & 0xffff, true);
    out.set(bytes, 5);
    parts.push(out);
  };
  return {
    write: async (bytes) => {
      for (let at = 0; at < bytes.length; at += kBlock) block(bytes.subarray(at, at + kBlock), false);
      for (const byte of bytes) {
        a = (a + byte) % 65521;
        d = (d + a) % 65521;
      }
    },
    close: async () => {
      block(new Uint8Array(0), true);
      const adler = new Uint8Array(4);
      new DataView(adler.buffer).setUint32(0, ((d << 16) | a) >>> 0);
      parts.push(adler);
      return parts;
    },
  };
}

// A chunk as parts: its length and type, the data's parts, and the CRC over type and data.
function chunk(type, data) {
  const length = data.reduce((sum, part) => sum + part.length, 0);
  const head = new Uint8Array(8);
  new DataView(head.buffer).setUint32(0, length);
  head.set(new TextEncoder().encode(type), 4);
  let crc = crc32(head.subarray(4), 0xffffffff);
  for (const part of data) crc = crc32(part, crc);
  const tail = new Uint8Array(4);
  new DataView(tail.buffer).setUint32(0, (crc ^ 0xffffffff) >>> 0);
  return [head, ...data, tail];
}

let crcTable = null;
function crc32(bytes, crc) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let c = crc;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return c >>> 0;
}
