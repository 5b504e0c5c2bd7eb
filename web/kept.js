// The figures the page keeps: the favourites, and the figures shown lately. Each list is the
// text of the desktop's file of that name, changed only by the engine, which reads and writes
// it as the desktop does; the page stores the text in IndexedDB, or in localStorage where the
// browser refuses IndexedDB, or for the visit only where it refuses both.
import facts from './facts.js';

export const kFavourites = 'favourites';
export const kRecent = 'recent';
const kDatabase = 'tavelune';
const kTable = 'lists';
const kLocalPrefix = 'tavelune.list.';
// An IndexedDB that has not opened by then is taken as refused: some browsers never answer.
const kOpenMs = 3000;

// Today's date as the lists write it, YYYY-MM-DD, where the user is.
export function today() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kTable);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('blocked'));
    setTimeout(() => reject(new Error('IndexedDB did not answer')), kOpenMs);
  });
}

// A store of the lists' texts, by name: read gives '' for none; write whether it kept it.
const inDatabase = (database) => {
  const ask = (mode, act) => new Promise((resolve, reject) => {
    const transaction = database.transaction(kTable, mode);
    const request = act(transaction.objectStore(kTable));
    transaction.oncomplete = () => resolve(request.result);
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
  return {
    read: (name) => ask('readonly', (table) => table.get(name)).then((text) => text ?? ''),
    write: (name, text) => ask('readwrite', (table) => table.put(text, name)).then(() => true, () => false),
  };
};
const inLocalStorage = {
  read: async (name) => localStorage.getItem(kLocalPrefix + name) ?? '',
  write: async (name, text) => {
    try {
      localStorage.setItem(kLocalPrefix + name, text);
      return true;
    } catch {
      return false;
    }
  },
};
const forTheVisit = () => {
  const texts = new Map();
  return {
    read: async (name) => texts.get(name) ?? '',
    write: async (name, text) => {
      texts.set(name, text);
      return false;
    },
  };
};

function localStorageWorks() {
  try {
    localStorage.setItem(`${kLocalPrefix}probe`, '1');
    localStorage.removeItem(`${kLocalPrefix}probe`);
    return true;
  } catch {
    return false;
  }
}

async function openStore() {
  try {
    return inDatabase(await openDatabase());
  } catch {
    return localStorageWorks() ? inLocalStorage : forTheVisit();
  }
}

// Both lists, as the engine reads them: { text, entries: [[code, date, title]], damagedLines }.
// `changed(name, answer)` is called after every change, of this page's or of another of the
// site's; `unsaved()` once, the first time a list cannot be stored.
export class KeptFigures {
  constructor(show, { changed, unsaved }) {
    this.show = show;
    this.changed = changed;
    this.tellUnsaved = unsaved;
    this.lists = { [kFavourites]: { text: '', entries: [], damagedLines: 0 }, [kRecent]: { text: '', entries: [], damagedLines: 0 } };
    this.queue = Promise.resolve();
    this.unsaved = false;  // a list could not be stored: it is kept for the visit
    this.store = openStore();
    this.others = typeof BroadcastChannel === 'function' ? new BroadcastChannel('tavelune.lists') : null;
    if (this.others) this.others.onmessage = ({ data: name }) => this.reread(name);
  }

  isFavourite(code) {
    return this.lists[kFavourites].entries.some(([kept]) => kept === code);
  }

  // Both lists as stored now.
  load() {
    return Promise.all([kFavourites, kRecent].map((name) => this.reread(name)));
  }

  reread(name) {
    return this.change(name, { change: facts.listChanges.read });
  }

  // The list `name` read afresh, for what other pages of the site changed, changed by the
  // engine as `request` says, and stored; changes are made one after another, so `request`
  // may be a function of the list as the changes before left it. Gives the engine's answer,
  // or null where the engine could not change it.
  change(name, request) {
    const done = this.queue.then(() => this.changeNow(name, request));
    this.queue = done.catch(() => {});
    return done;
  }

  async changeNow(name, asked) {
    const request = typeof asked === 'function' ? asked(this.lists[name]) : asked;
    const store = await this.store;
    const stored = this.unsaved ? this.lists[name].text : await store.read(name).catch(() => this.lists[name].text);
    const answer = await this.show.changeList({ ...request, text: stored });
    if (!answer) return null;
    this.lists[name] = answer;
    if (answer.changed && request.change !== facts.listChanges.read) {
      if (!await store.write(name, answer.text) && !this.unsaved) {
        this.unsaved = true;
        this.tellUnsaved();
      }
      this.others?.postMessage(name);
    }
    this.changed(name, answer);
    return answer;
  }

  // The figure added, dated today, or taken away where it is a favourite already; whether
  // it is one now.
  async toggleFavourite(code) {
    await this.change(kFavourites, () => ({
      change: this.isFavourite(code) ? facts.listChanges.remove : facts.listChanges.add, code, date: today(),
    }));
    const on = this.isFavourite(code);
    if (on) navigator.storage?.persist?.().catch(() => {});
    return on;
  }

  shown(code) {
    return this.change(kRecent, { change: facts.listChanges.newest, code, date: today() });
  }
}
