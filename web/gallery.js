// The gallery: the favourites and the figures shown lately, each painted small from its code.
// A figure is shown by activating it; a favourite can be renamed, its link copied, removed and
// put back; the favourites go to and come from the desktop's favourites.txt.
import facts from './facts.js';
import { kFavourites, kRecent } from './kept.js';
import { grouped } from './protocol.js';
import { Thumbnails } from './thumbnails.js';

// The side of a thumbnail in CSS pixels, as the desktop's gallery has it.
const kThumbnailSide = 128;
const kHints = {
  [kFavourites]: 'No favourites yet: the heart, or D, keeps the figure shown.',
  [kRecent]: 'No figures shown yet.',
};

const element = (id) => document.getElementById(id);
const plural = (count, one, many) => `${count.toLocaleString()} ${count === 1 ? one : many}`;

export class Gallery {
  // `kept` the lists (kept.js); `show` the figure show; `actions`: showFigure(code) and
  // copyLink(code, tell) of the page.
  constructor(kept, show, actions) {
    this.kept = kept;
    this.actions = actions;
    this.dialog = element('gallery');
    this.items = element('gallery-items');
    this.hint = element('gallery-hint');
    this.message = element('gallery-message');
    this.undoButton = element('gallery-undo');
    this.tabs = { [kFavourites]: element('tab-favourites'), [kRecent]: element('tab-recent') };
    this.list = kFavourites;
    this.removed = null;  // the favourite last removed, to be put back: { code, date, title, place }
    this.thumbnails = new Thumbnails((code, side, worker) => show.picture(code, side, worker), show.workers.length);
    this.observer = new IntersectionObserver((changes) => this.inView(changes), { root: this.items, rootMargin: '25%' });
    this.listen();
  }

  listen() {
    for (const [list, tab] of Object.entries(this.tabs)) tab.addEventListener('click', () => this.choose(list));
    element('gallery-close').addEventListener('click', () => this.dialog.close());
    element('gallery-export').addEventListener('click', () => this.exportFavourites());
    element('gallery-import').addEventListener('click', () => element('gallery-file').click());
    element('gallery-file').addEventListener('change', (event) => this.importFavourites(event.target));
    this.undoButton.addEventListener('click', () => this.undo());
    this.items.addEventListener('click', (event) => this.clicked(event));
    this.dialog.addEventListener('keydown', (event) => this.keyPressed(event));
    this.dialog.addEventListener('close', () => this.closed());
  }

  get open() {
    return this.dialog.open;
  }

  toggle() {
    if (this.dialog.open) this.dialog.close();
    else this.showModal();
  }

  showModal() {
    this.tell('');
    this.dialog.showModal();
    this.draw();
    this.items.querySelector('.thumb')?.focus();
  }

  closed() {
    this.observer.disconnect();
    this.thumbnails.letAllGo();
    this.items.replaceChildren();
  }

  choose(list) {
    this.list = list;
    this.draw();
    this.items.querySelector('.thumb')?.focus();
  }

  // A list changed, here or in another page of the site: the gallery shows it as it is now.
  listChanged(name) {
    if (this.dialog.open && name === this.list) this.draw();
  }

  // ---- Drawing. ----

  entries() {
    const { entries } = this.kept.lists[this.list];
    return this.list === kRecent ? [...entries].reverse() : entries;  // the newest first
  }

  draw() {
    const focused = document.activeElement?.closest?.('.tile')?.dataset.code;
    for (const [list, tab] of Object.entries(this.tabs)) tab.setAttribute('aria-selected', String(list === this.list));
    element('gallery-export').hidden = this.list !== kFavourites;
    element('gallery-import').hidden = this.list !== kFavourites;
    this.observer.disconnect();
    this.thumbnails.letAllGo();
    const entries = this.entries();
    this.items.replaceChildren(...entries.map((entry) => this.tile(entry)));
    this.hint.textContent = entries.length === 0 ? kHints[this.list] : '';
    for (const canvas of this.items.querySelectorAll('canvas')) this.observer.observe(canvas);
    if (focused) this.items.querySelector(`.tile[data-code="${focused}"] .thumb`)?.focus();
  }

  tile([code, date, title]) {
    const tile = document.createElement('li');
    tile.className = 'tile';
    tile.dataset.code = code;
    const thumb = document.createElement('button');
    thumb.className = 'thumb';
    thumb.type = 'button';
    thumb.setAttribute('aria-label', `Show ${title || grouped(code)}`);
    const canvas = document.createElement('canvas');
    canvas.dataset.code = code;
    canvas.width = 0;
    canvas.height = 0;
    thumb.append(canvas);
    const name = document.createElement('span');
    name.className = 'tile-title';
    name.textContent = title || code;
    name.title = grouped(code);
    const when = document.createElement('span');
    when.className = 'tile-date';
    when.textContent = date;
    const actions = document.createElement('span');
    actions.className = 'tile-actions';
    const acts = this.list === kFavourites ? [['rename', 'Rename'], ['copy', 'Copy Link'], ['remove', 'Remove']]
      : [['copy', 'Copy Link']];
    for (const [act, text] of acts) {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.act = act;
      button.textContent = text;
      actions.append(button);
    }
    tile.append(thumb, name, when, actions);
    return tile;
  }

  inView(changes) {
    const side = Math.round(kThumbnailSide * window.devicePixelRatio);
    for (const { target, isIntersecting } of changes) {
      if (isIntersecting) this.thumbnails.want(target, side);
      else this.thumbnails.letGo(target);
    }
  }

  // ---- What the user does. ----

  clicked(event) {
    const tile = event.target.closest('.tile');
    if (!tile) return;
    const act = event.target.closest('[data-act]')?.dataset.act;
    if (event.target.closest('.thumb')) this.showFigure(tile.dataset.code);
    else if (act === 'copy') this.actions.copyLink(tile.dataset.code, (text) => this.tell(text));
    else if (act === 'remove') this.remove(tile.dataset.code);
    else if (act === 'rename') this.rename(tile);
  }

  keyPressed(event) {
    const tile = event.target.closest?.('.tile');
    if (event.target.tagName === 'INPUT') return;
    if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'z' && this.removed) {
      event.preventDefault();
      this.undo();
    } else if ((event.key === 'Delete' || event.key === 'Backspace') && tile && this.list === kFavourites) {
      event.preventDefault();
      this.remove(tile.dataset.code);
    } else if (event.key === 'F2' && tile && this.list === kFavourites) {
      event.preventDefault();
      this.rename(tile);
    } else if (event.key.toLowerCase() === 'g' && !event.ctrlKey && !event.metaKey && !event.altKey) {
      event.preventDefault();
      this.dialog.close();
    } else if (event.key.startsWith('Arrow') && tile) {
      event.preventDefault();
      this.moveFocus(tile, event.key);
    }
  }

  // The focus to the tile beside, above or below: as many tiles as a row holds.
  moveFocus(tile, key) {
    const tiles = [...this.items.children];
    const across = Math.max(1, Math.round(this.items.clientWidth / tile.offsetWidth));
    const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -across, ArrowDown: across }[key];
    const next = tiles[tiles.indexOf(tile) + step];
    next?.querySelector('.thumb').focus();
  }

  showFigure(code) {
    this.dialog.close();
    this.actions.showFigure(code);
  }

  async remove(code) {
    const entries = this.kept.lists[kFavourites].entries;
    const place = entries.findIndex(([kept]) => kept === code);
    if (place < 0) return;
    const [, date, title] = entries[place];
    const next = this.items.querySelector(`.tile[data-code="${code}"]`);
    const neighbour = (next?.nextElementSibling ?? next?.previousElementSibling)?.dataset.code;
    const answer = await this.kept.change(kFavourites, { change: facts.listChanges.remove, code, date });
    if (!answer?.changed) return;
    this.removed = { code, date, title, place };
    this.tell(`${title || grouped(code)} was removed from the favourites.`, { undo: true });
    const focus = neighbour && this.items.querySelector(`.tile[data-code="${neighbour}"] .thumb`);
    (focus || this.undoButton).focus();
  }

  // The favourite last removed, back where it stood.
  async undo() {
    if (!this.removed) return;
    const { code, date, title, place } = this.removed;
    this.removed = null;
    await this.kept.change(kFavourites, { change: facts.listChanges.insert, code, date, title, place });
    this.tell('');
    this.items.querySelector(`.tile[data-code="${code}"] .thumb`)?.focus();
  }

  // The title in place, to be typed over: Enter or leaving it keeps it, Esc keeps the old one.
  rename(tile) {
    const { code } = tile.dataset;
    const entry = this.kept.lists[kFavourites].entries.find(([kept]) => kept === code);
    if (!entry) return;
    const name = tile.querySelector('.tile-title');
    const input = document.createElement('input');
    input.className = 'tile-rename';
    input.value = entry[2];
    input.placeholder = grouped(code);
    input.setAttribute('aria-label', `The title of ${grouped(code)}`);
    let done = false;
    const finish = async (keep) => {
      if (done) return;
      done = true;
      if (keep && input.value.trim() !== entry[2]) {
        await this.kept.change(kFavourites, { change: facts.listChanges.retitle, code, date: entry[1], title: input.value });
      } else {
        input.replaceWith(name);
      }
      this.items.querySelector(`.tile[data-code="${code}"] .thumb`)?.focus();
    };
    input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter' || event.key === 'Escape') {
        event.preventDefault();
        event.stopPropagation();
        finish(event.key === 'Enter');
      }
    });
    input.addEventListener('blur', () => finish(true));
    name.replaceWith(input);
    input.focus();
    input.select();
  }

  exportFavourites() {
    const { text } = this.kept.lists[kFavourites];
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'favourites.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
  }

  // A favourites file, the desktop's or another page's, merged into these: its figures not
  // here yet at the end, its lines that are no figures kept as they stand, and counted.
  async importFavourites(input) {
    const [file] = input.files;
    input.value = '';
    if (!file) return;
    if (file.size > facts.mostListBytes) {
      this.tell(`${file.name} is too large to be a list of favourites.`);
      return;
    }
    const answer = await this.kept.change(kFavourites, { change: facts.listChanges.merge, title: await file.text() });
    if (!answer) {
      this.tell(`${file.name} could not be read.`);
      return;
    }
    const damaged = answer.damaged === 0 ? ''
      : ` ${plural(answer.damaged, 'line is', 'lines are')} not a figure code and a date; ${
        answer.damaged === 1 ? 'it is kept as it stands' : 'they are kept as they stand'}.`;
    this.tell(`${plural(answer.added, 'favourite', 'favourites')} added from ${file.name}.${damaged}`);
  }

  tell(text, { undo = false } = {}) {
    this.message.textContent = text;
    this.undoButton.hidden = !undo;
  }
}
