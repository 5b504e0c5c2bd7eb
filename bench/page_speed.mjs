// The web edition's speed beside the desktop's, measured together: rounds in which the native
// benchmark's BM_FigureRasterBaseline and BM_FigureRasterBaseline2x alternate with the page in
// Chromium painting "new" at device scales 1 and 2, so that both meet the machine's load of
// the moment; then the time from a navigation to the first figure, with the page's files
// cached by its service worker and with the network off; then the size of the site.
// Run by `make bench-web`; ROUNDS=… for more or fewer rounds.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { kFigureViewport, serveSite, serviceWorkerInControl, stopServing } from '../tests/web/harness.mjs';

const puppeteer = createRequire(new URL('../tests/web/package.json', import.meta.url))('puppeteer-core');

const kRounds = Number(process.env.ROUNDS ?? 5);
const kFigures = 21;  // a page's figures in a round, of which the first few warm it up
const kWarmUp = 3;
const kPauseMs = 50;  // between figures, as a person's clicks are far apart
const kLoads = 11;    // navigations, of which the first warms up
const kScales = [1, 2];
const kNative = { 1: 'BM_FigureRasterBaseline', 2: 'BM_FigureRasterBaseline2x' };
const kTarget = 1.5;  // the page's median over the native baseline's, at most

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const format = (ms) => ms.toFixed(1);
const painted = () => performance.getEntriesByName('figure painted').length > 0;

// The native medians, in milliseconds, by name.
function nativeMedians() {
  const out = join(tmpdir(), `tavelune-bench-${process.pid}.json`);
  execFileSync(process.env.TAVELUNE_BENCH, [`--benchmark_filter=^(${Object.values(kNative).join('|')})/`,
    '--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true', `--benchmark_out=${out}`,
    '--benchmark_out_format=json'], { stdio: 'ignore' });
  const { benchmarks } = JSON.parse(readFileSync(out, 'utf8'));
  rmSync(out);
  const medians = {};
  for (const b of benchmarks) {
    if (b.aggregate_name === 'median') medians[b.run_name.replace(/\/.*/, '')] = b.real_time;
  }
  return medians;
}

// A fresh page at `scale`, showing its first figure.
async function openPage(browser, origin, scale) {
  const page = await browser.newPage();
  await page.setViewport({ ...kFigureViewport, deviceScaleFactor: scale });
  await page.goto(`${origin}/`);
  await page.waitForFunction(painted);
  return page;
}

// The median time from a click on "new" to the figure's "figure painted" mark, and the
// canvas's side in device pixels.
async function pageMedian(browser, origin, scale) {
  const page = await openPage(browser, origin, scale);
  const { times, side } = await page.evaluate(async (figures, pauseMs) => {
    const button = document.getElementById('new');
    const times = [];
    for (let i = 0; i < figures; ++i) {
      const marked = new Promise((resolve) => new PerformanceObserver((list, observer) => {
        const mark = list.getEntriesByName('figure painted')[0];
        if (mark) {
          observer.disconnect();
          resolve(mark);
        }
      }).observe({ type: 'mark' }));
      const clicked = performance.now();
      button.click();
      times.push((await marked).startTime - clicked);
      await new Promise((resolve) => setTimeout(resolve, pauseMs));
    }
    return { times, side: document.getElementById('picture').width };
  }, kFigures, kPauseMs);
  await page.close();
  return { ms: median(times.slice(kWarmUp)), side };
}

// Navigations to the page once its service worker keeps the files: the median time to the
// first figure, and the range, online and offline.
async function navigation(browser, origin, scale) {
  const page = await openPage(browser, origin, scale);
  await serviceWorkerInControl(page);
  const result = {};
  for (const offline of [false, true]) {
    await page.setOfflineMode(offline);
    const times = [];
    for (let i = 0; i < kLoads; ++i) {
      await page.goto(`${origin}/?load=${i}`);
      await page.waitForFunction(painted);
      times.push(await page.evaluate(() => performance.getEntriesByName('figure painted')[0].startTime));
    }
    const kept = times.slice(1);
    result[offline ? 'offline' : 'warm'] = `${median(kept).toFixed(0)} ms (${Math.min(...kept).toFixed(0)}–${Math.max(...kept).toFixed(0)})`;
  }
  await page.close();
  return result;
}

function siteSize(site) {
  let bytes = 0;
  let compressed = 0;
  for (const name of readdirSync(site)) {
    const data = readFileSync(join(site, name));
    bytes += data.length;
    compressed += gzipSync(data, { level: 9 }).length;
  }
  return `${bytes} bytes, ${compressed} gzipped file by file`;
}

const cpu = readFileSync('/proc/cpuinfo', 'utf8').match(/^model name\s*:\s*(.*)$/m)?.[1] ?? 'unknown processor';
const origin = await serveSite();
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox'] });
try {
  console.log(`${cpu}, ${execFileSync('nproc').toString().trim()} cores; ${await browser.version()}`);
  const ratios = Object.fromEntries(kScales.map((scale) => [scale, []]));
  for (let round = 1; round <= kRounds; ++round) {
    const native = nativeMedians();
    const line = [];
    for (const scale of kScales) {
      const { ms, side } = await pageMedian(browser, origin, scale);
      const base = native[kNative[scale]];
      ratios[scale].push(ms / base);
      line.push(`${scale}x (${side} px) page ${format(ms)} ms / native ${format(base)} ms = ${(ms / base).toFixed(2)}`);
    }
    console.log(`round ${round}: ${line.join('; ')}`);
  }
  for (const scale of kScales) {
    const ratio = median(ratios[scale]);
    console.log(`${scale}x: page / ${kNative[scale]}, median of ${kRounds} round${kRounds === 1 ? '' : 's'} ${ratio.toFixed(2)} ` +
      `(${ratio <= kTarget ? 'within' : 'over'} ${kTarget}; rounds ${Math.min(...ratios[scale]).toFixed(2)}–${Math.max(...ratios[scale]).toFixed(2)})`);
  }
  for (const scale of kScales) {
    const { warm, offline } = await navigation(browser, origin, scale);
    console.log(`navigation to the first figure at ${scale}x: cached ${warm}, offline ${offline}`);
  }
  console.log(`site: ${siteSize(process.env.TAVELUNE_SITE)}`);
} finally {
  await browser.close();
  stopServing();
}
