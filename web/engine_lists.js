// The engine's call that changes a list of figures kept in the desktop's format. The texts go
// on the engine's heap, not its small stack: a list may be long.
import facts from './facts.js';

const onHeap = (e, text) => {
  const size = e.lengthBytesUTF8(text) + 1;
  const at = e._malloc(size);
  if (at) e.stringToUTF8(text, at, size);
  return at;
};

// The list of `text` after `change` (one of facts.listChanges) with the entry of `code`, `date`
// and `title`, at `place`; for a merge, `title` is the other list's text. Gives the engine's
// answer: { changed, added, damaged, damagedLines, entries: [[code, date, title]], text }, or
// null where a text is longer than a list may be or there is no memory for it.
export function changeList(e, { change, text = '', code = '', date = '', title = '', place = 0 }) {
  if (text.length + title.length > facts.mostListBytes) return null;
  const texts = [text, code, date, title].map((part) => onHeap(e, part));
  try {
    if (texts.includes(0)) return null;
    return JSON.parse(e.UTF8ToString(e._tavelune_list(change, ...texts, place)));
  } finally {
    texts.forEach((at) => at && e._free(at));
  }
}

// The slideshow's figures from then on: the entries of the list of `text`.
export function playList(e, text) {
  if (text.length > facts.mostListBytes) return;
  const at = onHeap(e, text);
  if (!at) return;
  e._tavelune_playlist(at);
  e._free(at);
}
