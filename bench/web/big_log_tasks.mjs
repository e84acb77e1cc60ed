// How long a big stored log holds the page's main thread: the longest of Chromium's long-task
// entries while the page counts a 2.6 million-record log at load and while it checks and takes
// a Replace of the same size (the target is no task over 100 ms, about six frames), over a few
// rounds.
//
//   node bench/web/big_log_tasks.mjs [WEB_DIR] [ROUNDS]
//
// Serves WEB_DIR (build-web/ by default) on the loopback itself. Uses the browser test's
// playwright-core and the system's Chromium.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { chromiumOptions, servePage } from '../../tests/e2e/browser/chromium.mjs';
import { pageChecks } from '../../tests/e2e/browser/page_checks.mjs';
import { BIG_LOG_RECORDS, bigLogRound } from '../../tests/e2e/browser/big_log.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'tests/e2e/browser/package.json'));
const { chromium } = require('playwright-core');

const web = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const rounds = Number(process.argv[3] || 3);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tankora-bench-'));
// The round's notices are followed quietly; a wrong one ends the figure as failed.
const { ready, expectNotice, fail } = pageChecks({
  shots: work, waitFor: (page, fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout }) });

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch(chromiumOptions());
const longest = { load: [], replace: [] };
let failed = false;
try {
  for (let i = 0; i < rounds; ++i) {
    const { atLoad, atReplace } = await bigLogRound(browser, url, work, {
      ready, expectNotice: async (...args) => { await expectNotice(...args); },
      fail: (message) => { failed = true; fail(message); } });
    longest.load.push(Math.max(0, ...atLoad));
    longest.replace.push(Math.max(0, ...atReplace));
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
const worst = (list) => Math.max(...list);
console.log(`${BIG_LOG_RECORDS} records: longest task at load ${longest.load.join(', ')} ms, ` +
            `during Replace ${longest.replace.join(', ')} ms over ${rounds} rounds ` +
            `(worst ${worst(longest.load)} and ${worst(longest.replace)} ms; target 100 ms)`);
if (failed) process.exit(1);
