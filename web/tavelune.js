// tavelune in the browser. This one module is both the page and the worker that paints for
// it: the page never computes a figure itself, so it answers while one is being painted.

const kFigureSide = 500;
const kMostScale = 8;
// The PNG's resolution: 96 dpi at scale 1, so that every scale prints at one size.
const kDotsPerMetre = 96 / 0.0254;
const kCodeKey = 'tavelune:figure';

// Why the engine painted nothing, by the number it returns.
const kFaults = {
  1: (code) => `“${code}” is not a figure code: a code has 18 letters and digits.`,
  2: (code) => `“${code}” is not a figure code: it has a character that no code has (a code is of 0-9 and A-Z without U).`,
  3: (code) => `“${code}” is not a figure code: its characters do not agree with their check; it may be mistyped.`,
  4: () => 'There is not enough memory for a figure this large.',
  5: () => 'The figure could not be seeded from the clock.',
  6: () => 'The figures cannot be painted here: this browser could not start the engine.',
  7: () => 'The figure could not be painted: the engine failed. Press "new" to try again.',
};
const kCodeLength = 1;
const kNoEngine = 6;
const kLongestTyped = 256;
const kEngineFailed = 7;
// A fragment is quoted in a message up to this many characters, so that a long one cannot
// swamp the page.
const kMostQuoted = 40;
const kCodeFaults = new Set([1, 2, 3]);

// The show's pace, as the desktop's: a watched figure unfolds over this long, and the
// slideshow started from the page waits this long after each figure.
const kWatchSeconds = 5;
const kSlideshowSeconds = 10;
const kAllSteps = 500000;
// The page paints on at most this many workers, one part of the figure each, laid over each
// other in order; a surface larger than this many device pixels is painted on one.
const kMostWorkers = 4;
const kLayeredPixels = 2200 * 2200;
// The pointer is hidden after this long still, when the figure is alone on the screen.
const kIdlePointerMs = 2000;
const kWatchChoice = 'tavelune.watch';

if (typeof document === 'undefined') {
  serveFigures();
} else {
  showFigures();
}

// ---- The worker: the engine, one request at a time, in the order they came. ----

function serveFigures() {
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
}

// The answer to one request, as postMessage's arguments.
async function serve(e, request) {
  if (request.png) {
    const { pixels, side, code, scale } = request.png;
    return [{ id: request.id, png: await encodePng(pixels, side, code, scale) }];
  }
  // Text far longer than any code, as typed with separators, is refused before it reaches
  // the engine, on whose small stack it would be copied.
  const typed = request.code ?? request.part?.code ?? request.painted?.code ?? request.watch?.code;
  if (typed !== undefined && typed.length > kLongestTyped) return [{ id: request.id, fault: kCodeLength }];
  const started = performance.now();
  const now = () => performance.now() / 1000;
  let fault;
  if (request.next) {
    fault = e._tavelune_next_code();
    return [fault ? { id: request.id, fault } : { id: request.id, code: e.UTF8ToString(e._tavelune_code()) }];
  } else if (request.painted) {
    fault = e.ccall('tavelune_painted', 'number', ['string', 'number'], [request.painted.code, request.painted.directions]);
    return [{ id: request.id, fault }];
  } else if (request.part) {
    const { code, scale, part, parts } = request.part;
    fault = e.ccall('tavelune_paint_part', 'number', ['string', 'number', 'number', 'number'], [code, scale, part, parts]);
  } else if (request.watch) {
    const { code, scale, seconds } = request.watch;
    fault = e.ccall('tavelune_watch', 'number', ['string', 'number', 'number', 'number'], [code, scale, seconds, now()]);
  } else if (request.frame) {
    fault = e._tavelune_frame(now());
  } else if (request.code === undefined) {
    fault = e._tavelune_paint_new(request.scale);
  } else {
    fault = e.ccall('tavelune_paint_code', 'number', ['string', 'number'], [request.code, request.scale]);
  }
  if (fault !== 0) return [{ id: request.id, fault }];
  const side = e._tavelune_side();
  const start = e._tavelune_pixels();
  // Into the buffer the page gave back, where it is the size: a fresh one of megabytes costs
  // ten times the copy.
  const bytes = side * side * 4;
  const pixels = new Uint8Array(request.into?.byteLength === bytes ? request.into : bytes);
  pixels.set(e.HEAPU8.subarray(start, start + bytes));
  const spans = request.part?.part > 0 ? new Int32Array(e.HEAP32.buffer, e._tavelune_spans(), 2 * side).slice() : undefined;
  return [{
    id: request.id,
    code: e.UTF8ToString(e._tavelune_code()),
    side,
    scale: request.scale ?? request.part?.scale ?? request.watch?.scale,
    steps: e._tavelune_steps(),
    directions: e._tavelune_directions(),
    milliseconds: performance.now() - started,
    pixels,
    spans,
  }, [pixels.buffer]];
}

// ---- The page. ----

function showFigures() {
  const picture = document.getElementById('picture');
  const newButton = document.getElementById('new');
  const saveButton = document.getElementById('save');
  const copyButton = document.getElementById('copy-link');
  const watchButton = document.getElementById('watch');
  const aloneButton = document.getElementById('alone');
  const slideshowButton = document.getElementById('slideshow');
  const helpButton = document.getElementById('help-button');
  const help = document.getElementById('help');
  const codeOutput = document.getElementById('code');
  const message = document.getElementById('message');
  const context = picture.getContext('2d', { alpha: false });
  const options = new URLSearchParams(location.search);
  const numberOption = (name, low, high) => {
    const value = Number(options.get(name));
    return options.has(name) && Number.isFinite(value) ? Math.min(high, Math.max(low, value)) : undefined;
  };

  // Workers: the first keeps the show (codes, the directions carried, watching); each paints
  // a part of a whole figure.
  const workerCount = numberOption('workers', 1, kMostWorkers)
    ?? Math.min(kMostWorkers, Math.max(1, navigator.hardwareConcurrency || 1));
  const workers = [];
  const waiting = new Map();
  let nextId = 1;
  // Pixel buffers the page is done with, one a worker, handed back with its next request to
  // be painted into again.
  const spare = [];
  const giveBack = (pixels, worker) => {
    if (pixels?.buffer.byteLength) spare[worker] = pixels.buffer;
  };
  const ask = (request, worker = 0) => new Promise((resolve) => {
    const id = nextId++;
    waiting.set(id, resolve);
    const paints = !(request.png || request.next || request.painted);
    const into = paints ? spare[worker] : undefined;
    if (paints) spare[worker] = undefined;
    workers[worker].postMessage({ ...request, id, into }, into ? [into] : []);
  });
  for (let w = 0; w < Math.floor(workerCount); ++w) {
    const worker = new Worker(new URL(import.meta.url), { type: 'module' });
    worker.onmessage = ({ data: reply }) => {
      const resolve = waiting.get(reply.id);
      waiting.delete(reply.id);
      resolve(reply);
    };
    // A worker that cannot run at all (no module workers): every request waiting is answered.
    worker.onerror = (event) => {
      event.preventDefault();
      for (const resolve of waiting.values()) resolve({ fault: kNoEngine });
      waiting.clear();
    };
    workers.push(worker);
  }

  const devicePixelsAcross = () => Math.round(picture.getBoundingClientRect().width * window.devicePixelRatio);
  let boxScale = devicePixelsAcross() / kFigureSide;
  let shown = null;  // { code, side, scale, pixels } of the figure on the canvas
  let painting = 0;  // the latest request's number: an older one's answers are let go
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;
  const storedWatch = Number(localStorage.getItem(kWatchChoice) ?? 0);
  // A link may ask for watching, unless the user asked for less motion and has not chosen it here.
  let watchSeconds = storedWatch > 0 ? storedWatch
    : reducedMotion ? 0 : numberOption('watch', 0.5, 600) ?? 0;
  let slideshowSeconds = numberOption('slideshow', 1, 86400) ?? 0;
  let slideshowTimer = 0;

  const scale = () => Math.min(kMostScale, boxScale);
  // The typed text as a message quotes it: at most kMostQuoted characters.
  const quoted = (typed) => ([...typed].length > kMostQuoted ? `${[...typed].slice(0, kMostQuoted).join('')}…` : typed);
  // The fragment as typed; one that is not even well-formed percent-encoding is taken as it
  // stands, and refused as a code like any other text.
  function codeInAddress() {
    const fragment = location.hash.slice(1);
    try {
      return decodeURIComponent(fragment).trim();
    } catch {
      return fragment.trim();
    }
  }
  const linkTo = (code) => `${location.origin}${location.pathname}#${code}`;

  function tell(text) {
    message.textContent = text;
  }

  function draw(reply) {
    if (picture.width !== reply.side) {
      picture.width = reply.side;
      picture.height = reply.side;
    }
    context.putImageData(new ImageData(new Uint8ClampedArray(reply.pixels.buffer), reply.side, reply.side), 0, 0);
    picture.dataset.steps = String(reply.steps ?? kAllSteps);
  }

  function show(reply) {
    draw(reply);
    if (shown?.pixels !== reply.pixels) giveBack(shown?.pixels, 0);
    shown = reply;
    codeOutput.value = reply.code;
    picture.setAttribute('aria-description', reply.code);
    saveButton.disabled = false;
    copyButton.disabled = false;
  }

  // The whole figure is on the canvas: said for those who wait on it, and the slideshow's
  // next figure due.
  function completed(reply) {
    picture.dataset.steps = String(kAllSteps);
    performance.mark('figure painted', { detail: { code: reply.code, milliseconds: reply.milliseconds } });
    clearTimeout(slideshowTimer);
    if (slideshowSeconds > 0) slideshowTimer = setTimeout(() => paintNew(false), slideshowSeconds * 1000);
    followScale();  // the box may have changed while the figure was painted
  }

  // A whole figure on every worker, each a part, laid over each other in order: the first
  // part on black, each later one where it painted anything, which lies within its rows' spans.
  async function paintInParts(code, figureScale) {
    const started = performance.now();
    const parts = workers.length;
    const replies = await Promise.all(workers.map((_, part) => ask({ part: { code, scale: figureScale, part, parts } }, part)));
    const failed = replies.find((reply) => reply.fault);
    if (failed) return failed;
    // The first worker hears which figure is shown while the page lays the parts over.
    const last = replies[parts - 1];
    const told = ask({ painted: { code: last.code, directions: last.directions } });
    const laid = new Uint32Array(replies[0].pixels.buffer);
    const side = replies[0].side;
    replies.slice(1).forEach((reply, k) => {
      const layer = new Uint32Array(reply.pixels.buffer);
      for (let y = 0, row = 0; y < side; ++y, row += side) {
        for (let i = row + reply.spans[2 * y], end = row + reply.spans[2 * y + 1]; i < end; ++i) {
          if (layer[i] !== 0) laid[i] = layer[i];
        }
      }
      giveBack(reply.pixels, k + 1);
    });
    const answer = await told;
    if (answer.fault) return answer;
    return { ...replies[0], milliseconds: performance.now() - started };
  }

  // The figure of `typed`, or a new one where it is undefined, painted whole: on every worker
  // where there are several and the figure is small enough for layers, else on the first.
  async function paintWhole(typed) {
    const figureScale = scale();
    const side = Math.round(kFigureSide * figureScale);
    if (workers.length < 2 || side * side > kLayeredPixels) {
      return ask(typed === undefined ? { scale: figureScale } : { code: typed, scale: figureScale });
    }
    let code = typed;
    if (code === undefined) {
      const next = await ask({ next: true });
      if (next.fault) return next;
      code = next.code;
    }
    return paintInParts(code, figureScale);
  }

  // The figure unfolding on the first worker, a frame at each of the display's frames.
  async function paintWatched(typed, request) {
    const first = await ask({ watch: { code: typed ?? '', scale: scale(), seconds: watchSeconds } });
    if (first.fault || request !== painting) return first;
    show(first);
    for (let reply = first; reply.steps < kAllSteps;) {
      await new Promise(requestAnimationFrame);
      if (request !== painting) return { stopped: true };
      reply = await ask({ frame: true });
      if (reply.fault || request !== painting) return reply.fault ? reply : { stopped: true };
      reply.scale = first.scale;
      draw(reply);
      giveBack(shown?.pixels, 0);
      shown = { ...reply };
    }
    return { ...shown, watched: true };
  }

  // A figure, asked for: its answer shown unless a later request came meanwhile.
  async function paint(typed) {
    const request = ++painting;
    clearTimeout(slideshowTimer);
    const reply = watchSeconds > 0 ? await paintWatched(typed, request) : await paintWhole(typed);
    if (request !== painting || reply.stopped) return null;
    if (!reply.fault) {
      if (!reply.watched) show(reply);
      completed(reply);
    }
    return reply;
  }

  // A new figure from the clock, from the directions the last one left; its code joins the
  // browser's history, or takes the place of the address it was asked for by.
  async function paintNew(addToHistory) {
    const reply = await paint(undefined);
    if (!reply) return;
    if (reply.fault) {
      tell(kFaults[reply.fault]());
      return;
    }
    if (addToHistory) history.pushState(null, '', `#${reply.code}`);
    else history.replaceState(null, '', `#${reply.code}`);
  }

  // The figure of a code as typed; one that is refused is said so, and a new figure painted
  // in its place, so that the surface is never left blank.
  async function paintCode(typed) {
    const reply = await paint(typed);
    if (!reply) return;
    if (kCodeFaults.has(reply.fault)) {
      tell(kFaults[reply.fault](quoted(typed)));
      await paintNew(false);
      return;
    }
    if (reply.fault) {
      tell(kFaults[reply.fault]());
      return;
    }
    if (codeInAddress() !== reply.code) history.replaceState(null, '', `#${reply.code}`);
  }

  function paintAddressed() {
    const typed = codeInAddress();
    return typed ? paintCode(typed) : paintNew(false);
  }

  // The figure is painted at the device pixels its box covers, which follow the layout, the
  // page's zoom and the screen's density; a change repaints it once the change has come to
  // rest. The box is watched in device pixels, so that a zoom is seen, but they are counted
  // from the CSS size, which an emulated density changes too.
  // Where the browser does not watch device pixels (WebKit), the CSS box is watched, and the
  // density through a media query on it, which a zoom or another screen changes.
  let refitting = 0;
  const refit = () => {
    boxScale = devicePixelsAcross() / kFigureSide;
    clearTimeout(refitting);
    refitting = setTimeout(followScale, 150);
  };
  const watchDensity = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
      refit();
      watchDensity();
    }, { once: true });
  };
  if (typeof ResizeObserver === 'undefined') {
    window.addEventListener('resize', refit);
    watchDensity();
  } else {
    const observer = new ResizeObserver(refit);
    try {
      observer.observe(picture, { box: 'device-pixel-content-box' });
    } catch {
      observer.observe(picture);
      watchDensity();
    }
  }
  // A figure shown whole at another scale than its box's is painted again from its code.
  function followScale() {
    if (shown && picture.dataset.steps === String(kAllSteps) && scale() !== shown.scale) paintCode(shown.code);
  }

  async function pngOfShown() {
    const { code, side, scale: figureScale, pixels } = shown;
    const reply = await ask({ png: { pixels: pixels.slice(), side, code, scale: figureScale } });
    return reply.fault ? null : reply.png;
  }

  async function savePng() {
    if (!shown) return;
    const png = await pngOfShown();
    if (!png) {
      tell('The PNG could not be made.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(png);
    link.download = `tavelune-${shown.code}.png`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
  }

  async function copyText(text, done) {
    try {
      await navigator.clipboard.writeText(text);
      tell(done);
    } catch {
      tell(`It could not be copied; it is ${text}`);
    }
  }

  // Where the system can take a picture and a link (phones), "Share" hands both to its share
  // sheet; elsewhere the link is copied.
  const canShare = (() => {
    try {
      return navigator.canShare?.({ files: [new File([new Uint8Array(1)], 'figure.png', { type: 'image/png' })] }) === true;
    } catch {
      return false;
    }
  })();
  if (canShare) copyButton.textContent = 'Share';
  async function shareOrCopy() {
    if (!shown) return;
    const { code } = shown;
    if (!canShare) return copyText(linkTo(code), 'The link is copied.');
    const png = await pngOfShown();
    try {
      await navigator.share({ title: `tavelune ${code}`, url: linkTo(code),
        files: png ? [new File([png], `tavelune-${code}.png`, { type: 'image/png' })] : [] });
    } catch (error) {
      if (error?.name !== 'AbortError') await copyText(linkTo(code), 'The link is copied.');
    }
  }

  // ---- The show: watching, the figure alone on the screen, the slideshow, the keys. ----

  function setWatch(seconds) {
    watchSeconds = seconds;
    localStorage.setItem(kWatchChoice, String(seconds));
    watchButton.setAttribute('aria-pressed', String(seconds > 0));
  }

  // Alone, the figure fills the screen's shorter side, centred on black, painted again at the
  // screen's device pixels; in full screen where the browser has it, else over the viewport.
  let alone = false;
  function setAlone(on) {
    alone = on;
    document.body.classList.toggle('alone', on);
    aloneButton.setAttribute('aria-pressed', String(on));
    if (on && document.documentElement.requestFullscreen && !document.fullscreenElement) {
      document.documentElement.requestFullscreen().catch(() => {});
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    }
    pointerMoved();
    refit();
  }
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && alone) setAlone(false);
  });

  let idle = 0;
  function pointerMoved() {
    document.body.classList.remove('idle');
    clearTimeout(idle);
    if (alone) idle = setTimeout(() => document.body.classList.add('idle'), kIdlePointerMs);
  }
  document.addEventListener('pointermove', pointerMoved);

  function setSlideshow(seconds) {
    slideshowSeconds = seconds;
    slideshowButton.setAttribute('aria-pressed', String(seconds > 0));
    clearTimeout(slideshowTimer);
    if (seconds > 0 && shown && picture.dataset.steps === String(kAllSteps)) {
      slideshowTimer = setTimeout(() => paintNew(false), seconds * 1000);
    }
  }

  // Alone, a click anywhere paints a new figure, once it is plain that it is not the first of
  // a double click, which leaves.
  let pendingClick = 0;
  document.addEventListener('click', (event) => {
    if (!alone || event.target.closest('button, dialog')) return;
    clearTimeout(pendingClick);
    pendingClick = setTimeout(() => paintNew(true), 300);
  });
  document.addEventListener('dblclick', (event) => {
    clearTimeout(pendingClick);
    if (alone) setAlone(false);
    else if (event.target === picture) setAlone(true);
  });

  // The keys, as on the desktop.
  document.addEventListener('keydown', (event) => {
    if (event.defaultPrevented || help.open && event.key !== '?') return;
    const plain = !event.ctrlKey && !event.metaKey && !event.altKey;
    const act = (action) => {
      event.preventDefault();
      action();
    };
    if (event.altKey && event.key === 'ArrowLeft') return act(() => history.back());
    if (event.altKey && event.key === 'ArrowRight') return act(() => history.forward());
    if (event.ctrlKey && event.shiftKey && event.key.toLowerCase() === 'c' && shown) {
      return act(() => copyText(shown.code, 'The code is copied.'));
    }
    if (!plain) return;
    if (alone && (event.key === ' ' || event.key === 'Enter')) return act(() => paintNew(true));
    if (alone && event.key === 'Escape') return act(() => setAlone(false));
    if (event.target.closest?.('button') && (event.key === ' ' || event.key === 'Enter')) return;
    switch (event.key.toLowerCase()) {
      case 'n': return act(() => newButton.click());
      case 'w': return act(() => setWatch(watchSeconds > 0 ? 0 : kWatchSeconds));
      case 'f': return act(() => setAlone(!alone));
      case '?': return act(() => (help.open ? help.close() : help.showModal()));
      default: return undefined;
    }
  });

  newButton.addEventListener('click', () => {
    tell('');
    paintNew(true);
  });
  saveButton.addEventListener('click', savePng);
  copyButton.addEventListener('click', shareOrCopy);
  watchButton.addEventListener('click', () => setWatch(watchSeconds > 0 ? 0 : kWatchSeconds));
  aloneButton.addEventListener('click', () => setAlone(!alone));
  slideshowButton.addEventListener('click', () => setSlideshow(slideshowSeconds > 0 ? 0 : kSlideshowSeconds));
  helpButton.addEventListener('click', () => help.showModal());
  // Back, Forward, or a code typed into the address.
  window.addEventListener('hashchange', () => {
    if (codeInAddress() !== shown?.code) {
      tell('');
      paintAddressed();
    }
  });
  watchButton.setAttribute('aria-pressed', String(watchSeconds > 0));
  slideshowButton.setAttribute('aria-pressed', String(slideshowSeconds > 0));
  // A slideshow asked for by a link, as on a kiosk or a TV: the figure alone over the
  // viewport at once, without asking for full screen, which only a user's gesture may.
  if (slideshowSeconds > 0) {
    alone = true;
    document.body.classList.add('alone');
    pointerMoved();
    boxScale = devicePixelsAcross() / kFigureSide;
  }
  // Offline after one visit, where the browser keeps service workers (a secure origin).
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }
  newButton.focus();
  paintAddressed();
}

// ---- PNG, as the desktop writes it: 8-bit RGB, its resolution, and the code in a text chunk. ----

async function encodePng(rgba, side, code, scale) {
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
  const dots = Math.round(kDotsPerMetre * scale);
  new DataView(resolution.buffer).setUint32(0, dots);
  new DataView(resolution.buffer).setUint32(4, dots);
  resolution[8] = 1;  // per metre
  const text = new TextEncoder().encode(`${kCodeKey}\0${code}`);

  return new Blob([
    new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('pHYs', resolution),
    chunk('tEXt', text),
    chunk('IDAT', compressed),
    chunk('IEND', new Uint8Array(0)),
  ], { type: 'image/png' });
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
