// The worker that paints for the page: the engine, one request at a time, in the order they
// came. Each answer is the engine's state after the request, with its pixels where it painted.
import facts from './facts.js';
import { changeList, playList } from './engine_lists.js';
import { encodePng } from './png.js';
import { kEngineFailed, kLongestTyped, kNoEngine } from './protocol.js';

const startEngine = () => {
  const started = import('./engine.js').then(({ default: createEngine }) => createEngine());
  started.catch(() => {});  // answered at the next request, not left to the console
  return started;
};
let engine = startEngine();

// Every request gets an answer: an engine that cannot start, or that fails while it paints
// (it aborts: the web build has no exceptions), is said so, and a failed one is started
// afresh for the next request.
self.onmessage = async ({ data: request }) => {
  let e;
  try {
    e = await engine;
  } catch {
    engine = startEngine();
    self.postMessage({ id: request.id, fault: kNoEngine });
    return;
  }
  try {
    self.postMessage(...await serve(e, request));
  } catch {
    engine = startEngine();
    self.postMessage({ id: request.id, fault: kEngineFailed });
  }
};

const now = () => performance.now() / 1000;

// The engine's call for each request, and what it returns.
const kCalls = {
  new: (e, { scale }) => e._tavelune_new(scale, now()),
  first: (e, { scale }) => e._tavelune_first(scale, now()),
  show: (e, { code, scale }) => e.ccall('tavelune_show', 'number', ['string', 'number', 'number'], [code, scale, now()]),
  revisit: (e, { code, scale }) => e.ccall('tavelune_revisit', 'number', ['string', 'number', 'number'],
    [code, scale, now()]),
  watch: (e, { seconds }) => e._tavelune_watch(seconds, now()),
  slideshow: (e, { seconds }) => {
    e._tavelune_slideshow(seconds, now());
    return facts.faults.unchanged;
  },
  frame: (e) => e._tavelune_frame(now()),
  due: () => facts.faults.unchanged,
  playlist: (e, { text }) => {
    playList(e, text);
    return facts.faults.unchanged;
  },
  rescale: (e, { scale }) => e._tavelune_rescale(scale),
  next: (e) => e._tavelune_next_code(),
  part: (e, { code, scale, part, parts }) => e.ccall('tavelune_paint_part', 'number',
    ['string', 'number', 'number', 'number'], [code, scale, part, parts]),
  painted: (e, { code, directions }) => e.ccall('tavelune_painted', 'number', ['string', 'number', 'number'],
    [code, directions, now()]),
};
// Requests whose answer is a figure's code, not its pixels.
const kCodeOnly = new Set(['next', 'painted']);

// The answer to one request, as postMessage's arguments.
async function serve(e, request) {
  if (request.act === 'png') return [await keptPng(e, request)];
  if (request.act === 'list') return [{ id: request.id, list: changeList(e, request) }];
  // Text far longer than any code, as typed with separators, is refused before it reaches
  // the engine, on whose small stack it would be copied.
  if (request.code?.length > kLongestTyped) return [{ id: request.id, fault: facts.faults.codeLength }];
  if (request.act === 'picture') return picture(e, request);
  const started = performance.now();
  const fault = kCalls[request.act](e, request);
  const state = { id: request.id, due: e._tavelune_due(now()), code: e.UTF8ToString(e._tavelune_code()) };
  if (fault > 0) return [{ id: request.id, fault, due: state.due }];
  if (fault === facts.faults.unchanged || kCodeOnly.has(request.act)) return [state];
  const side = e._tavelune_side();
  const start = e._tavelune_pixels();
  // Into the buffer the page gave back, where it is the size: a fresh one of megabytes costs
  // ten times the copy.
  const bytes = side * side * 4;
  const pixels = new Uint8Array(request.into?.byteLength === bytes ? request.into : bytes);
  pixels.set(e.HEAPU8.subarray(start, start + bytes));
  const spans = request.part > 0 ? new Int32Array(e.HEAP32.buffer, e._tavelune_spans(), 2 * side).slice() : undefined;
  return [{
    ...state,
    side,
    steps: e._tavelune_steps(),
    directions: e._tavelune_directions(),
    milliseconds: performance.now() - started,
    pixels,
    spans,
  }, [pixels.buffer]];
}

// The PNG of the whole figure of `code` at `scale`, painted from its code apart from the show,
// a band of rows at a time.
async function keptPng(e, { id, code, scale, dotsPerMetre }) {
  const side = e._tavelune_print_side(scale);
  // A band at a time, as the desktop paints a print, so that a phone can save an A2.
  const band = Math.max(1, Math.floor(facts.printBandPixels / side));
  let fault = 0;
  async function* bands() {
    for (let first = 0; first < side && fault === 0; first += band) {
      fault = e.ccall('tavelune_print_rows', 'number', ['string', 'number', 'number', 'number'], [code, scale, first, band]);
      if (fault !== 0) return;
      const start = e._tavelune_print_pixels();
      yield e.HEAPU8.slice(start, start + side * Math.min(band, side - first) * 4);
    }
  }
  const png = await encodePng(bands(), side, code, dotsPerMetre);
  return fault === 0 ? { id, png } : { id, fault };
}

// The whole figure of `code` at `side` device pixels a side, painted from its code apart from
// the show, as --png paints it at that side over the figure's.
function picture(e, { id, code, side: asked }) {
  const scale = asked / facts.figureSide;
  const side = e._tavelune_print_side(scale);
  const fault = e.ccall('tavelune_print_rows', 'number', ['string', 'number', 'number', 'number'], [code, scale, 0, side]);
  if (fault !== 0) return [{ id, fault }];
  const start = e._tavelune_print_pixels();
  const pixels = e.HEAPU8.slice(start, start + side * side * 4);
  return [{ id, code, side, pixels }, [pixels.buffer]];
}
