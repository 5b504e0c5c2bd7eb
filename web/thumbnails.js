// Figures painted small for the gallery, from their codes, by the workers: only those in view,
// the first in view first, one at a time on each worker. Each picture is kept by its side and
// code, up to a budget of memory, so that a gallery opened again shows at once: a code paints
// the same pixels for ever.
const kCachedBytes = 96 << 20;

export class Thumbnails {
  // `paint(code, side, worker)` answers { pixels, side } or { fault }; `workers` how many paint.
  constructor(paint, workers) {
    this.paint = paint;
    this.cache = new Map();  // `${side}:${code}` → ImageData, the least lately used first
    this.cachedBytes = 0;
    this.inView = new Set();
    this.wanted = [];  // canvases in view without their picture, in the order they came
    this.free = [...Array(workers).keys()];  // the workers with nothing to paint
  }

  // The figure `canvas.dataset.code` on the canvas at `side` device pixels: at once where it
  // is kept, else once a worker has painted it, unless the canvas has left the view by then.
  want(canvas, side) {
    canvas.dataset.side = String(side);
    this.inView.add(canvas);
    if (this.drawKept(canvas)) return;
    if (!this.wanted.includes(canvas)) this.wanted.push(canvas);
    this.serve();
  }

  // The canvas is out of view: it gives up its pixels, and its turn.
  letGo(canvas) {
    this.inView.delete(canvas);
    this.wanted = this.wanted.filter((wanted) => wanted !== canvas);
    if (canvas.dataset.painted) {
      canvas.width = 0;
      canvas.height = 0;
      delete canvas.dataset.painted;
    }
  }

  // Every canvas let go: a gallery drawn anew.
  letAllGo() {
    this.inView.clear();
    this.wanted = [];
  }

  drawKept(canvas) {
    const key = `${canvas.dataset.side}:${canvas.dataset.code}`;
    const image = this.cache.get(key);
    if (!image) return false;
    this.cache.delete(key);  // the most lately used now
    this.cache.set(key, image);
    canvas.width = image.width;
    canvas.height = image.height;
    canvas.getContext('2d', { alpha: false }).putImageData(image, 0, 0);
    canvas.dataset.painted = 'true';
    return true;
  }

  keep(code, side, image) {
    const key = `${side}:${code}`;
    if (this.cache.has(key)) return;
    this.cache.set(key, image);
    this.cachedBytes += image.data.byteLength;
    for (const [oldest, old] of this.cache) {
      if (this.cachedBytes <= kCachedBytes) break;
      this.cache.delete(oldest);
      this.cachedBytes -= old.data.byteLength;
    }
  }

  serve() {
    while (this.free.length > 0 && this.wanted.length > 0) {
      const canvas = this.wanted.shift();
      const { code } = canvas.dataset;
      const side = Number(canvas.dataset.side);
      const worker = this.free.pop();
      this.paint(code, side, worker).then((reply) => {
        this.free.push(worker);
        if (!reply.fault) {
          const image = new ImageData(new Uint8ClampedArray(reply.pixels.buffer), reply.side, reply.side);
          this.keep(code, side, image);
          // Still in view, at the same side: it may have scrolled by meanwhile.
          if (this.inView.has(canvas) && Number(canvas.dataset.side) === side) {
            this.drawKept(canvas);
          }
        }
        this.serve();
      });
    }
  }
}
