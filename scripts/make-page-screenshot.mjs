// Takes the README's picture of the browser page: the results of a trip on a log of several
// fill-ups, with the page's controls below, in the system's headless Chromium.
//
//   node scripts/make-page-screenshot.mjs [WEB_DIR] [OUT.png]
//
// Defaults: build-web/ (make web) and docs/screens/browser-page.png. Uses the browser test's
// playwright-core (scripts/install-deps.sh installs it).

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { chromiumOptions, servePage } from '../tests/e2e/browser/chromium.mjs';
import { typeTrip } from '../tests/e2e/browser/trip.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/e2e/browser/package.json'));
const { chromium } = require('playwright-core');

const web = path.resolve(process.argv[2] || path.join(root, 'build-web'));
const out = path.resolve(process.argv[3] || path.join(root, 'docs/screens/browser-page.png'));

const server = await servePage(web);

// A few fill-ups, oldest first, in the log's own line format.
const history = ['27.4,"01-06-2026"', '31.25,"01-20-2026"', '29.8,"02-03-2026"',
                 '33.5,"02-17-2026"', '30.1,"03-03-2026"', '35.2,"03-17-2026"']
    .map((line) => line + '\r\n').join('');

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tankora-shot-'));
const context = await chromium.launchPersistentContext(profile, chromiumOptions());
try {
  const page = context.pages()[0] || await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
  await page.setInputFiles('#replace-file', {
    name: 'mileage.dat', mimeType: 'application/octet-stream', buffer: Buffer.from(history),
  });
  await page.waitForFunction(() => document.getElementById('notice').textContent
      .startsWith('Log replaced'));
  await page.focus('#screen');
  await typeTrip(page, '312', '9.8');
  await page.waitForTimeout(500);
  fs.mkdirSync(path.dirname(out), { recursive: true });
  await page.screenshot({ path: out });
  console.log('wrote ' + out);
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
