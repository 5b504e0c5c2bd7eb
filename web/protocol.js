// What the page and its workers agree on beyond the engine's own facts.

// Faults the page names itself, past the engine's: no engine could start in this browser, or
// it failed while it painted.
export const kNoEngine = 6;
export const kEngineFailed = 7;
// Text longer than this is refused before it reaches the engine: far longer than any code
// typed with separators.
export const kLongestTyped = 256;

// A code as people read it aloud: in fours.
export const grouped = (code) => code.match(/.{1,4}/g).join('-');
