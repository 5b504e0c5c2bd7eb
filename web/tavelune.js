// tavelune in the browser: the page. It takes the user's input and paints what the engine's
// show hands it; the show itself, and every figure, is the engine's, on workers, so the page
// answers while a figure is being painted.
import facts from './facts.js';
import { Gallery } from './gallery.js';
import { KeptFigures, kFavourites, kRecent } from './kept.js';
import { grouped, kEngineFailed, kNoEngine } from './protocol.js';
import { FigureShow } from './show.js';

// The page paints on at most this many workers.
const kMostWorkers = 4;
// A fragment is quoted in a message up to this many characters, so that a long one cannot
// swamp the page.
const kMostQuoted = 40;
// The pointer is hidden after this long still, when the figure is alone on the screen.
const kIdlePointerMs = 2000;
const kWatchChoice = 'tavelune.watch';
const kFirstHint = 'Painting the first figure…';
const kUnsaved = 'This browser does not let the page keep anything: favourites and recent figures last until it is closed.';

// Why the engine painted nothing, by the number it returns.
const kFaults = {
  [facts.faults.noMemory]: 'There is not enough memory for a figure this large.',
  [facts.faults.noClock]: 'The figure could not be seeded from the clock.',
  [kNoEngine]: 'The figures cannot be painted here: this browser could not start the engine.',
  [kEngineFailed]: 'The figure could not be painted: the engine failed. Press "new" to try again.',
};
// The typed text as a message quotes it: at most kMostQuoted characters.
const quoted = (typed) => `“${[...typed].length > kMostQuoted ? `${[...typed].slice(0, kMostQuoted).join('')}…` : typed}”`;
const faultMessage = (fault, typed) => (facts.codeMessages[fault]
  ? `${facts.codeMessages[fault].replace('%1', quoted(typed))}.` : kFaults[fault]);

const element = (id) => document.getElementById(id);
const controls = {
  picture: element('picture'),
  new: element('new'),
  save: element('save'),
  saveSize: element('save-size'),
  copy: element('copy-link'),
  back: element('back'),
  forward: element('forward'),
  favourite: element('favourite'),
  gallery: element('gallery-button'),
  watch: element('watch'),
  alone: element('alone'),
  slideshow: element('slideshow'),
  helpButton: element('help-button'),
  help: element('help'),
  code: element('code'),
  message: element('message'),
};
const context = controls.picture.getContext('2d', { alpha: false });
const options = new URLSearchParams(location.search);
// A number a link asks for; nothing where it is missing, empty or outside [low, high], so that
// a malformed link gets what a plain one gets.
function numberOption(name, low, high) {
  const text = options.get(name)?.trim();
  const value = Number(text);
  return text && Number.isFinite(value) && value >= low && value <= high ? value : undefined;
}

// The user's choices kept in the browser where it lets the page keep anything; where it
// refuses (site data blocked), the page works and only the choice is not kept.
function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}
function store(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // not kept: the choice holds for this visit
  }
}

const state = {
  boxScale: 1,
  watchSeconds: 0,
  slideshowSeconds: 0,
  alone: false,
  timers: { refit: 0, idle: 0, click: 0, toast: 0 },
  furthest: 0,  // the page's furthest history entry, kept for the tab's life
};
const scale = () => Math.min(facts.mostScale, state.boxScale);
const workerCount = Math.floor(numberOption('workers', 1, kMostWorkers)
  ?? Math.min(kMostWorkers, Math.max(1, navigator.hardwareConcurrency || 1)));
const show = new FigureShow(workerCount, { scale, shown: paintShown });

function tell(text) {
  controls.message.textContent = text;
}

const kept = new KeptFigures(show, { changed: listChanged, unsaved: () => tell(kUnsaved) });
const gallery = new Gallery(kept, show, {
  showFigure: showFromGallery,
  copyLink: (code, told) => copyText(linkTo(code), 'The link is copied.', told),
});
// A slideshow of the favourites only, where a link asks for one and there are any.
const favouritesOnly = options.has('favourites');

// ---- What the show hands over. ----


function paintShown(reply, { fromShow }) {
  const { picture } = controls;
  if (picture.width !== reply.side) {
    picture.width = reply.side;
    picture.height = reply.side;
  }
  context.putImageData(new ImageData(new Uint8ClampedArray(reply.pixels.buffer), reply.side, reply.side), 0, 0);
  picture.dataset.steps = String(reply.steps);
  controls.code.value = reply.code;
  picture.setAttribute('aria-description', reply.code);
  controls.save.disabled = false;
  controls.copy.disabled = false;
  controls.favourite.disabled = false;
  showFavourite();
  document.title = `tavelune · ${grouped(reply.code)}`;
  if (controls.message.textContent === kFirstHint) tell('');
  if (fromShow && codeInAddress() !== reply.code) pushFigure(reply.code);
  if (reply.steps === facts.allSteps) {
    performance.mark('figure painted', { detail: { code: reply.code, milliseconds: reply.milliseconds } });
    if (kept.lists[kRecent].entries.at(-1)?.[0] !== reply.code) kept.shown(reply.code);
    refitSoon();  // the box may have changed while the figure was painted
  }
}

// ---- The page's own history: each figure an entry, numbered, so that the page's Back and
// Forward know where they stand, where the browser shows no buttons of its own (an installed
// app). The furthest entry is kept for the tab's life. ----

const kFurthest = 'tavelune.furthest';
const position = () => history.state?.at ?? 0;
function furthestKept() {
  try {
    return Number(sessionStorage.getItem(kFurthest)) || 0;
  } catch {
    return 0;
  }
}
function setFurthest(at) {
  state.furthest = at;
  try {
    sessionStorage.setItem(kFurthest, String(at));
  } catch {
    // kept for the page's life
  }
}

function pushFigure(code) {
  const at = position() + 1;
  history.pushState({ at }, '', `#${code}`);
  setFurthest(at);
  showHistory();
}

function replaceFigure(code) {
  history.replaceState({ at: position() }, '', `#${code}`);
  showHistory();
}

function showHistory() {
  controls.back.disabled = position() === 0;
  controls.forward.disabled = position() >= state.furthest;
}

const goBack = () => history.back();
const goForward = () => history.forward();

// ---- The figures the user asks for. ----

// A new figure; its code joins the browser's history.
async function paintNew() {
  tell('');
  const reply = await show.newFigure();
  if (reply?.fault) tell(faultMessage(reply.fault));
  else if (reply) pushFigure(reply.code);
}

// The figure of a code as typed, by `ask`; one that is refused is said so, and a new figure
// painted in its place, so that the surface is never left blank.
async function paintCode(typed, ask) {
  const reply = await ask(typed);
  if (!reply) return;
  if (reply.fault) {
    tell(faultMessage(reply.fault, typed));
    if (facts.codeMessages[reply.fault]) await paintInstead();
    return;
  }
  if (location.hash !== `#${reply.code}`) replaceFigure(reply.code);
}

async function paintInstead() {
  const reply = await show.newFigure();
  if (reply?.fault) tell(faultMessage(reply.fault));
  else if (reply) replaceFigure(reply.code);
}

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

// A figure chosen in the gallery: it joins the history.
async function showFromGallery(code) {
  tell('');
  const reply = await show.showCode(code);
  if (reply?.fault) tell(faultMessage(reply.fault, code));
  else if (reply && codeInAddress() !== reply.code) pushFigure(reply.code);
}

// Back, Forward, or a code typed into the address.
function followAddress() {
  showHistory();
  const typed = codeInAddress();
  if (typed === show.last?.code) return;
  tell('');
  if (typed) paintCode(typed, (code) => show.revisit(code));
  else paintInstead();
}

// ---- The box's size. The figure is painted at the device pixels its box covers, which
// follow the layout, the page's zoom and the screen's density; a change repaints it once the
// change has come to rest. The box is watched in device pixels, so that a zoom is seen, but
// they are counted from the CSS size, which an emulated density changes too; where the
// browser does not watch device pixels (WebKit), the CSS box is watched. The density is
// watched too, through a media query on it, which a zoom or another screen changes: a box
// may keep its device pixels while the density changes (an emulated one). ----

// WebKit (Safari, and every browser on iPhone) zooms a page without changing
// devicePixelRatio: the viewport narrows in CSS pixels while the window keeps its width. The
// zoom it leaves out is what the window's width over the viewport's has gained since the
// start, beyond what devicePixelRatio has gained; a zoom step is a tenth or more, where a
// window's frame in full screen is a few pixels. Other engines count the zoom in
// devicePixelRatio themselves.
const zoomLeftOut = navigator.vendor === 'Apple Computer, Inc.';
const atStart = { ratio: window.devicePixelRatio, widths: window.outerWidth / window.innerWidth };
function pixelRatio() {
  const unaccounted = (window.outerWidth / window.innerWidth / atStart.widths) / (window.devicePixelRatio / atStart.ratio);
  const zoomed = zoomLeftOut && Number.isFinite(unaccounted) && Math.abs(unaccounted - 1) >= 0.08;
  return window.devicePixelRatio * (zoomed ? unaccounted : 1);
}
const devicePixelsAcross = () => Math.round(controls.picture.getBoundingClientRect().width * pixelRatio());

function refitSoon() {
  state.boxScale = devicePixelsAcross() / facts.figureSide;
  clearTimeout(state.timers.refit);
  state.timers.refit = setTimeout(() => show.rescale(), 150);
}

function watchDensity() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    refitSoon();
    watchDensity();
  }, { once: true });
}

function watchBox() {
  watchDensity();
  if (typeof ResizeObserver === 'undefined') {
    window.addEventListener('resize', refitSoon);
    return;
  }
  const observer = new ResizeObserver(refitSoon);
  try {
    observer.observe(controls.picture, { box: 'device-pixel-content-box' });
  } catch {
    observer.observe(controls.picture);
  }
}

// ---- Keeping and sharing. ----

// The sizes Save PNG offers beyond the screen's: 4K at a screen's resolution, and papers at a
// print's.
const k4KSide = 3840;
function savedSize(choice) {
  if (choice === '4K') return { side: k4KSide, name: '-4K' };
  const side = facts.papers[choice];
  return side ? { side, dotsPerMetre: Math.round(facts.printPpi / 0.0254), name: `-${choice}` } : { name: '' };
}

async function savePng() {
  if (!show.last) return;
  const { code } = show.last;
  const size = savedSize(controls.saveSize.value);
  if (size.side) tell(`Painting the ${controls.saveSize.selectedOptions[0].text}…`);
  const png = await show.png(size);
  if (!png) {
    tell('The PNG could not be made.');
    return;
  }
  if (size.side) tell('');
  const link = document.createElement('a');
  link.href = URL.createObjectURL(png);
  link.download = `tavelune-${code}${size.name}.png`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

async function copyText(text, done, told = tell) {
  try {
    await navigator.clipboard.writeText(text);
    told(done);
  } catch {
    told(`It could not be copied; it is ${text}`);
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

async function shareOrCopy() {
  if (!show.last) return;
  const { code } = show.last;
  if (!canShare) return copyText(linkTo(code), 'The link is copied.');
  const png = await show.png();
  try {
    await navigator.share({ title: `tavelune ${code}`, url: linkTo(code),
      files: png ? [new File([png], `tavelune-${code}.png`, { type: 'image/png' })] : [] });
  } catch (error) {
    if (error?.name !== 'AbortError') await copyText(linkTo(code), 'The link is copied.');
  }
  return undefined;
}

// ---- The figures kept: favourites and recent ones. ----

function showFavourite() {
  const on = show.last ? kept.isFavourite(show.last.code) : false;
  controls.favourite.setAttribute('aria-pressed', String(on));
  controls.favourite.querySelector('.heart').textContent = on ? '♥' : '♡';
}

// A short word that the heart, or D, did what it did, seen in full screen too.
function note(text) {
  const toast = element('toast');
  toast.textContent = text;
  toast.hidden = false;
  clearTimeout(state.timers.toast);
  state.timers.toast = setTimeout(() => { toast.hidden = true; }, 2000);
}

async function toggleFavourite() {
  if (!show.last) return;
  const { code } = show.last;
  const on = await kept.toggleFavourite(code);
  note(on ? `${grouped(code)} is a favourite.` : `${grouped(code)} is no longer a favourite.`);
}

function listChanged(name, answer) {
  if (name === kFavourites) {
    showFavourite();
    if (favouritesOnly && state.slideshowSeconds > 0) show.playlist(answer.text);
  }
  gallery.listChanged(name);
}

// ---- The show's settings: watching, the slideshow, the figure alone on the screen. ----

async function setWatch(seconds, remember = true) {
  state.watchSeconds = seconds;
  if (remember) store(kWatchChoice, String(seconds));
  controls.watch.setAttribute('aria-pressed', String(seconds > 0));
  const reply = await show.watch(seconds);
  if (reply?.fault) tell(faultMessage(reply.fault));
}

function setSlideshow(seconds) {
  state.slideshowSeconds = seconds;
  controls.slideshow.setAttribute('aria-pressed', String(seconds > 0));
  keepScreenOn(seconds > 0);
  return show.slideshow(seconds);
}

// While a slideshow runs the screen stays on, where the browser lets it; a lock is let go
// when the page is hidden, and taken again when it is seen.
let wakeLock = null;
async function keepScreenOn(on) {
  if (!on || document.visibilityState !== 'visible') {
    wakeLock?.release().catch(() => {});
    wakeLock = null;
    return;
  }
  if (wakeLock || !navigator.wakeLock) return;
  try {
    wakeLock = await navigator.wakeLock.request('screen');
    wakeLock.addEventListener('release', () => { wakeLock = null; });
  } catch {
    wakeLock = null;  // refused: the screen sleeps as it would
  }
}

// Alone, the figure fills the screen's shorter side, centred on black, painted again at the
// screen's device pixels; in full screen where the browser has it, else over the viewport.
function setAlone(on) {
  state.alone = on;
  document.body.classList.toggle('alone', on);
  controls.alone.setAttribute('aria-pressed', String(on));
  if (on && document.documentElement.requestFullscreen && !document.fullscreenElement) {
    document.documentElement.requestFullscreen().catch(() => {});
  } else if (!on && document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  }
  pointerMoved();
  refitSoon();
}

function pointerMoved() {
  document.body.classList.remove('idle');
  clearTimeout(state.timers.idle);
  if (state.alone) state.timers.idle = setTimeout(() => document.body.classList.add('idle'), kIdlePointerMs);
}

// ---- Input. ----

// Alone, a click anywhere paints a new figure, once it is plain that it is not the first of
// a double click, which leaves.
function clicked(event) {
  if (!state.alone || event.target.closest('button, dialog')) return;
  clearTimeout(state.timers.click);
  state.timers.click = setTimeout(paintNew, 300);
}

function doubleClicked(event) {
  clearTimeout(state.timers.click);
  if (state.alone) setAlone(false);
  else if (event.target === controls.picture) setAlone(true);
}

const toggleWatch = () => setWatch(state.watchSeconds > 0 ? 0 : facts.watchSeconds);
const toggleHelp = () => (controls.help.open ? controls.help.close() : controls.help.showModal());

// The keys, as on the desktop: the action a key asks for here, or nothing.
function actionOfKey(event) {
  if (event.altKey && event.key === 'ArrowLeft') return goBack;
  if (event.altKey && event.key === 'ArrowRight') return goForward;
  if (event.ctrlKey && event.shiftKey && event.key.toLowerCase() === 'c' && show.last) {
    return () => copyText(show.last.code, 'The code is copied.');
  }
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  const activates = event.key === ' ' || event.key === 'Enter';
  if (state.alone && activates) return paintNew;
  if (state.alone && event.key === 'Escape') return () => setAlone(false);
  if (event.target.closest?.('button') && activates) return null;
  return { n: () => controls.new.click(), w: toggleWatch, f: () => setAlone(!state.alone), '?': toggleHelp,
    d: toggleFavourite, g: () => gallery.toggle() }[
    event.key.toLowerCase()] ?? null;
}

function keyPressed(event) {
  if (event.defaultPrevented || gallery.open || (controls.help.open && event.key !== '?')) return;
  const action = actionOfKey(event);
  if (!action) return;
  event.preventDefault();
  action();
}

function listen() {
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && state.alone) setAlone(false);
  });
  document.addEventListener('pointermove', pointerMoved);
  document.addEventListener('click', clicked);
  document.addEventListener('dblclick', doubleClicked);
  document.addEventListener('keydown', keyPressed);
  controls.new.addEventListener('click', paintNew);
  controls.save.addEventListener('click', savePng);
  controls.copy.addEventListener('click', shareOrCopy);
  controls.watch.addEventListener('click', toggleWatch);
  controls.alone.addEventListener('click', () => setAlone(!state.alone));
  controls.slideshow.addEventListener('click', () => setSlideshow(state.slideshowSeconds > 0 ? 0 : facts.slideshowSeconds));
  controls.helpButton.addEventListener('click', () => controls.help.showModal());
  controls.back.addEventListener('click', goBack);
  controls.forward.addEventListener('click', goForward);
  controls.favourite.addEventListener('click', toggleFavourite);
  controls.gallery.addEventListener('click', () => gallery.toggle());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') kept.load();
  });
  window.addEventListener('hashchange', followAddress);
  document.addEventListener('visibilitychange', () => keepScreenOn(state.slideshowSeconds > 0));
  window.addEventListener('error', pageFailed);
  window.addEventListener('unhandledrejection', pageFailed);
  watchBox();
}

// A fault of the page's own is said in a sentence, never left as a black square.
function pageFailed(event) {
  event.preventDefault?.();
  tell('Something went wrong on this page; reloading it may help.');
}

// ---- The start. ----

// Watching as the user chose it here before; else as a link asks, unless the user asked
// for less motion.
function startingWatch() {
  const chosen = Number(stored(kWatchChoice) ?? 0);
  if (chosen > 0 && chosen <= facts.mostWatchSeconds) return chosen;
  if (matchMedia('(prefers-reduced-motion: reduce)').matches) return 0;
  return numberOption('watch', facts.leastWatchSeconds, facts.mostWatchSeconds) ?? 0;
}

function start() {
  if (canShare) controls.copy.textContent = 'Share';
  listen();
  // A slideshow asked for by a link, as on a kiosk or a TV: the figure alone over the
  // viewport at once, without asking for full screen, which only a user's gesture may.
  const slideshow = numberOption('slideshow', facts.leastSlideshowSeconds, facts.mostSlideshowSeconds) ?? 0;
  if (slideshow > 0) {
    state.alone = true;
    document.body.classList.add('alone');
    pointerMoved();
  }
  state.boxScale = devicePixelsAcross() / facts.figureSide;
  setWatch(startingWatch(), false);
  setSlideshow(slideshow);
  // Offline after one visit, where the browser keeps service workers (a secure origin) and
  // lets the page keep anything.
  try {
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    }
  } catch {
    // online only
  }
  controls.new.focus();
  tell(kFirstHint);
  state.furthest = furthestKept();
  showHistory();
  const loaded = kept.load();
  const typed = codeInAddress();
  if (typed) paintCode(typed, (code) => show.showCode(code));
  else if (favouritesOnly && slideshow > 0) loaded.then(firstFavourite);
  else paintInstead();
}

// The first figure of a slideshow of favourites: one of them, where there are any.
async function firstFavourite() {
  await show.playlist(kept.lists[kFavourites].text);
  const reply = await show.first();
  if (reply?.fault) tell(faultMessage(reply.fault));
  else if (reply) replaceFigure(reply.code);
}

start();
