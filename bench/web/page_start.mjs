// The browser page's size and start, as figures: the bytes of the whole page, the module, its
// glue and the page's own files (the target is under 1 MB together), and the time from the start
// of the page's load until the title screen is drawn in headless Chromium (the target is within
// 1 s), over fresh loads; after the first, the service worker answers from its cache when the
// network is slower than it.
//
//   node bench/web/page_start.mjs [WEB_DIR] [LOADS]
//
// Serves WEB_DIR (build-web/ by default) on the loopback itself. Uses the browser test's
// playwright-core (scripts/install-deps.sh installs it) and the system's Chromium.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { chromiumOptions, servePage } from '../../tests/e2e/browser/chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'tests/e2e/browser/package.json'));
const { chromium } = require('playwright-core');

const web = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const loads = Number(process.argv[3] || 10);

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;

const size = (file) => fs.statSync(path.join(web, file)).size;
const wasm = size('tankora.wasm');
const glue = size('tankora.js');
const own = fs.readdirSync(web).filter((file) => file !== 'tankora.wasm' && file !== 'tankora.js')
    .reduce((sum, file) => sum + size(file), 0);
const total = wasm + glue + own;
console.log(`tankora.wasm ${wasm} bytes, tankora.js ${glue} bytes, the page's own files ${own} ` +
            `bytes: ${total} bytes (${(total / 1048576 * 100).toFixed(1)} % of 1 MB)`);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tankora-bench-'));
const context = await chromium.launchPersistentContext(profile, chromiumOptions());
const times = [];
try {
  const page = context.pages()[0] || await context.newPage();
  for (let i = 0; i < loads; ++i) {
    await page.goto(url);
    const drawn = await page.waitForFunction(() => {
      const mark = performance.getEntriesByName('tankora-first-paint')[0];
      return mark ? mark.startTime : null;
    }, null, { timeout: 10000 });
    times.push(await drawn.jsonValue());
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`title drawn after ${median.toFixed(0)} ms (median of ${times.length} loads; ` +
            `fastest ${times[0].toFixed(0)} ms, slowest ${times[times.length - 1].toFixed(0)} ms; ` +
            'target 1000 ms)');
