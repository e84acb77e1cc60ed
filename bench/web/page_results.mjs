// The browser page's results with a long stored log, beside the native program's: the time from
// the trip's last Enter until the results and statistics are on the screen (the append, its
// store, the four read passes and the drawing) in headless Chromium, over fresh loads of the
// page with the same stored log; how long the trip's writes to the storage took, from their
// first request to their transaction's end, and its reads of the stored log (under the
// append's lock, in case another tab changed it); and the native render of the same log as a
// whole process (start-up included), run in turn with the page's loads, for comparison.
//
//   node bench/web/page_results.mjs [WEB_DIR] [BUILD_DIR] [RECORDS] [LOADS]
//
// WEB_DIR defaults to build-web/, BUILD_DIR (for the log writer and the render tool) to build/,
// RECORDS to 100000. Uses the browser tests' playwright-core and the system's Chromium.

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { chromiumOptions, servePage } from '../../tests/e2e/browser/chromium.mjs';
import { seedLog } from '../../tests/e2e/browser/store.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'tests/e2e/browser/package.json'));
const { chromium } = require('playwright-core');

const web = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const build = path.resolve(process.argv[3] || path.join(root, 'build'));
const records = Number(process.argv[4] || 100000);
const loads = Number(process.argv[5] || 9);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `median ${median(values).toFixed(1)} ms, fastest ${
  Math.min(...values).toFixed(1)}, slowest ${Math.max(...values).toFixed(1)}`;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tankora-page-results-'));
const logText = execFileSync(path.join(build, 'bench/write_realistic_log'), [String(records)],
                             { encoding: 'latin1', maxBuffer: 1 << 30 });
const keys = ['text: ', 'text:g', 'text:300', 'enter', 'text:10', 'enter'];

// The native program, the same log, the whole process: run before each load of the page, so
// that the two take turns and a busy moment of the machine falls on both.
const native = [];
function timeNative() {
  fs.writeFileSync(path.join(work, 'mileage.dat'), logText, 'latin1');
  const start = process.hrtime.bigint();
  const run = spawnSync(path.join(build, 'tankora_render'), ['/dev/null', ...keys], { cwd: work });
  const took = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error('the render tool failed: ' + run.stderr);
  return took;
}

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tankora-bench-'));
const context = await chromium.launchPersistentContext(profile, chromiumOptions());
// Before the page's own script: the time of each Enter and of the storage's write
// transactions. The screen's text is looked at every millisecond for the statistics.
await context.addInitScript(() => {
  window.tankoraBench = { enter: 0, writes: [], reads: [] };
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') window.tankoraBench.enter = performance.now();
  }, true);
  // Each request of these kinds adds the time from it to the end of its transaction.
  const timed = (method, times) => {
    const own = IDBObjectStore.prototype[method];
    IDBObjectStore.prototype[method] = function timedRequest(...args) {
      const started = performance.now();
      this.transaction.addEventListener('complete', () => {
        window.tankoraBench[times].push(performance.now() - started);
      });
      return own.apply(this, args);
    };
  };
  timed('put', 'writes');
  timed('add', 'writes');
  timed('get', 'reads');
});

const results = [];
const stores = [];
const takes = [];
try {
  const page = context.pages()[0] || await context.newPage();
  for (let i = 0; i < loads + 1; ++i) {
    const nativeTook = timeNative();
    await page.goto(url);
    await seedLog(page, logText);
    await page.reload();
    await page.waitForFunction(() => [...document.querySelectorAll('#screen-text p')]
        .some((line) => line.textContent.includes('Press any key')), null, { timeout: 20000 });
    await page.keyboard.press('Space');
    await page.keyboard.press('g');
    await page.keyboard.type('300');
    await page.keyboard.press('Enter');
    await page.keyboard.type('10');
    await page.evaluate(() => {
      window.tankoraBench.writes = [];
      window.tankoraBench.reads = [];
    });
    await page.keyboard.press('Enter');
    const handle = await page.waitForFunction(() => {
      const bench = window.tankoraBench;
      const lines = [...document.querySelectorAll('#screen-text p')].map((p) => p.textContent);
      if (!lines.some((line) => line.includes('to Quit'))) return null;
      return { took: performance.now() - bench.enter, writes: bench.writes, reads: bench.reads };
    }, null, { polling: 1, timeout: Number(process.env.BENCH_TIMEOUT || 60000) }).catch(async (error) => {
      console.error(await page.evaluate(() => [...document.querySelectorAll("#screen-text p")].map((p) => p.textContent).join("\n")), await page.evaluate(() => JSON.stringify(window.tankoraBench)));
      throw error;
    });
    const { took, writes, reads } = await handle.jsonValue();
    if (i > 0) {
      native.push(nativeTook);
      results.push(took);
      stores.push(writes.reduce((sum, t) => sum + t, 0));
      takes.push(reads.reduce((sum, t) => sum + t, 0));
    }
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${records} records (${logText.length} bytes), ${loads} runs each`);
console.log(`native render, whole process: ${range(native)}`);
console.log(`page, last Enter to the results: ${range(results)}`);
const ratios = results.map((took, i) => took / native[i]);
console.log(`page over native, run by run: median ${median(ratios).toFixed(2)}x, lowest ${
  Math.min(...ratios).toFixed(2)}x, highest ${Math.max(...ratios).toFixed(2)}x (target 3x)`);
console.log(`page, the trip's storage writes: ${range(stores)}`);
console.log(`page, the trip's reads of the stored log under the lock: ${range(takes)}`);
