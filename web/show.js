// The show as the page drives it: the engine's player, on the first worker, asked for what
// the user asks for and for whatever it says is due next, as every front end asks it. The
// page paints what it is handed. A whole figure may be painted in parts, one a worker, laid
// over each other here; the player is then told which figure is shown.
import facts from './facts.js';
import { screenDotsPerMetre } from './png.js';
import { kNoEngine } from './protocol.js';

// A surface larger than this many device pixels is painted on one worker: the parts' layers
// would cost more memory than the workers save time.
const kLayeredPixels = 2200 * 2200;
// The requests that paint, and so take a buffer to paint into.
const kPainting = new Set(['new', 'first', 'show', 'revisit', 'rescale', 'part', 'frame']);
// What is due sooner than this is asked for at the display's next frame.
const kFrameSeconds = 1 / 30;

export class FigureShow {
  // `scale()` is the scale to paint at now; `shown(reply, { fromShow })` paints a state the
  // engine handed over, `fromShow` where the show itself moved on (the slideshow).
  constructor(workerCount, { scale, shown }) {
    this.scale = scale;
    this.shown = shown;
    this.workers = [];
    this.waiting = new Map();
    this.nextId = 1;
    this.request = 0;  // the latest request's number: an older one's answers are let go
    this.pending = { timer: 0, frame: 0 };
    this.watching = false;
    this.chosen = 0;  // figures the user asked for, on their way
    this.rescaleAfter = false;
    this.spare = [];  // buffers the page is done with, one a worker, to be painted into again
    this.last = null;  // the last state painted: { code, side, scale, steps, pixels }
    for (let w = 0; w < workerCount; ++w) this.workers.push(this.startWorker());
  }

  startWorker() {
    const worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data: reply }) => {
      const resolve = this.waiting.get(reply.id);
      this.waiting.delete(reply.id);
      resolve(reply);
    };
    // A worker that cannot run at all (no module workers): every request waiting is answered.
    worker.onerror = (event) => {
      event.preventDefault();
      for (const resolve of this.waiting.values()) resolve({ fault: kNoEngine });
      this.waiting.clear();
    };
    return worker;
  }

  ask(request, worker = 0) {
    return new Promise((resolve) => {
      const id = this.nextId++;
      this.waiting.set(id, resolve);
      const into = kPainting.has(request.act) ? this.spare[worker] : undefined;
      if (into) this.spare[worker] = undefined;
      this.workers[worker].postMessage({ ...request, id, into }, into ? [into] : []);
    });
  }

  // ---- What the user asks for. Each answers the engine's reply, or null where a later
  // request came first. ----

  newFigure() {
    return this.run((scale) => (this.layered(scale) ? this.paintNextInParts(scale) : this.ask({ act: 'new', scale })),
      { chosen: true });
  }

  // The first figure of a show: the playlist's next where there is one, else a new one.
  first() {
    return this.run((scale) => this.ask({ act: 'first', scale }), { chosen: true });
  }

  // The slideshow's figures from now on: the entries of a list of figures' text; none, new ones.
  playlist(text) {
    return this.ask({ act: 'playlist', text });
  }

  showCode(code) {
    return this.run((scale) => (this.layered(scale) ? this.paintInParts(code, scale, true)
      : this.ask({ act: 'show', code, scale })), { chosen: true });
  }

  // A figure reached through the browser's history: gone back or forward to, at once.
  revisit(code) {
    return this.run((scale) => this.ask({ act: 'revisit', code, scale }), { chosen: true });
  }

  watch(seconds) {
    this.watching = seconds > 0;
    return this.run(() => this.ask({ act: 'watch', seconds }), { keepsScale: true });
  }

  slideshow(seconds) {
    return this.run(() => this.ask({ act: 'slideshow', seconds }), { keepsScale: true });
  }

  // The figure again at the scale now, as far as it has unfolded, going on from there.
  // While a figure the user asked for is on its way, it is not let go for this: the figure is
  // painted again at the new scale once it is shown.
  rescale() {
    if (this.chosen > 0) this.rescaleAfter = true;
    if (this.chosen > 0 || !this.last || this.last.scale === this.scale()) return Promise.resolve(null);
    const whole = this.last.steps === facts.allSteps;
    return this.run((scale) => (whole && this.layered(scale) ? this.paintInParts(this.last.code, scale, false)
      : this.ask({ act: 'rescale', scale })));
  }

  // The PNG of the figure shown, whole, painted from its code on the last worker, away from
  // the show's: at the scale it is shown at, or `side` pixels across at `dotsPerMetre`.
  async png({ side, dotsPerMetre } = {}) {
    const { code, scale: shownScale } = this.last;
    const scale = side ? side / facts.figureSide : shownScale;
    const request = { act: 'png', code, scale, dotsPerMetre: dotsPerMetre ?? screenDotsPerMetre(scale) };
    const reply = await this.ask(request, this.workers.length - 1);
    return reply.fault ? null : reply.png;
  }

  // A list of figures changed by the engine, on the last worker (see engine_lists.js); null
  // where it could not be.
  async changeList(request) {
    const reply = await this.ask({ act: 'list', ...request }, this.workers.length - 1);
    return reply.list ?? null;
  }

  // The whole figure of `code` at `side` device pixels a side, apart from the show, on `worker`.
  picture(code, side, worker) {
    return this.ask({ act: 'picture', code, side }, worker % this.workers.length);
  }

  // ---- How it is done. ----

  // `act(scale)` asks for something at the scale now; what `keepsScale` leaves the surface
  // at the scale it has; what is `chosen` is a figure the user asked for.
  async run(act, { keepsScale = false, fromShow = false, chosen = false } = {}) {
    const request = ++this.request;
    const scale = keepsScale && this.last ? this.last.scale : this.scale();
    this.cancelDue();
    if (chosen) ++this.chosen;
    const reply = await act(scale);
    if (chosen && --this.chosen === 0 && this.rescaleAfter) {
      this.rescaleAfter = false;
      setTimeout(() => this.rescale());
    }
    if (request !== this.request) return null;
    if (reply.pixels) {
      if (this.last?.pixels !== reply.pixels) this.giveBack(this.last?.pixels, 0);
      this.last = { ...reply, scale };
      this.shown(this.last, { fromShow });
    }
    this.schedule(reply.due);
    return reply;
  }

  // The player's next call: an unfolding figure's next frame, or the slideshow's next figure.
  schedule(due) {
    if (!(due < Infinity)) return;
    const frame = () => this.run(() => this.ask({ act: 'frame' }), { keepsScale: true, fromShow: true });
    if (due <= kFrameSeconds) this.pending.frame = requestAnimationFrame(frame);
    else this.pending.timer = setTimeout(frame, due * 1000);
  }

  cancelDue() {
    cancelAnimationFrame(this.pending.frame);
    clearTimeout(this.pending.timer);
  }

  giveBack(pixels, worker) {
    if (pixels?.buffer.byteLength) this.spare[worker] = pixels.buffer;
  }

  // Whether a whole figure is painted in parts: where there are several workers, nothing is
  // to unfold, and the figure is small enough for layers.
  layered(scale) {
    const side = Math.round(facts.figureSide * scale);
    return this.workers.length > 1 && !this.watching && side * side <= kLayeredPixels;
  }

  async paintNextInParts(scale) {
    const next = await this.ask({ act: 'next' });
    return next.fault ? next : this.paintInParts(next.code, scale, true);
  }

  // A whole figure on every worker, each a part, laid over each other in order: the first
  // part on black, each later one where it painted anything, which lies within its rows'
  // spans. Where it is `shown`, the player hears so while the page lays the parts over.
  async paintInParts(code, scale, shown) {
    const started = performance.now();
    const parts = this.workers.length;
    const replies = await Promise.all(this.workers.map((_, part) => this.ask({ act: 'part', code, scale, part, parts }, part)));
    const failed = replies.find((reply) => reply.fault);
    if (failed) return failed;
    const last = replies[parts - 1];
    const told = this.ask(shown ? { act: 'painted', code: last.code, directions: last.directions } : { act: 'due' });
    replies.slice(1).forEach((reply, k) => {
      layOver(replies[0], reply);
      this.giveBack(reply.pixels, k + 1);
    });
    const answer = await told;
    if (answer.fault) return answer;
    return { ...replies[0], steps: facts.allSteps, due: answer.due, milliseconds: performance.now() - started };
  }
}

function layOver(first, later) {
  const laid = new Uint32Array(first.pixels.buffer);
  const layer = new Uint32Array(later.pixels.buffer);
  const { side, spans } = later;
  for (let y = 0, row = 0; y < side; ++y, row += side) {
    for (let i = row + spans[2 * y], end = row + spans[2 * y + 1]; i < end; ++i) {
      if (layer[i] !== 0) laid[i] = layer[i];
    }
  }
}
