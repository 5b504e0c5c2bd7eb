// Writes facts.js, the facts the page shares with the engine, as the engine built beside it
// states them: run as node write_facts.mjs SITE once engine.js and engine.wasm are in SITE.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [site] = process.argv.slice(2);
// The loader finds node's modules this way; it was built for the browser first.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = site;
const { default: createEngine } = await import(join(site, 'engine.js'));
const engine = await createEngine({ wasmBinary: readFileSync(join(site, 'engine.wasm')) });
const facts = JSON.parse(engine.UTF8ToString(engine._tavelune_facts()));
writeFileSync(join(site, 'facts.js'),
  `// Written from the engine when the site was built.\nexport default Object.freeze(${JSON.stringify(facts, null, 2)});\n`);
