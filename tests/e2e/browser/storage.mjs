// The page's storage when it fails, in the system's headless Chromium: the browser asked to keep
// it (and the page saying so when it will not), the site's storage cleared in the middle of a
// run (the run then starts a fresh log, as a first run does), and a profile on a full device
// (the trip ends "Disk full" and the log stays as it was).
//
//   node storage.mjs WEB_DIR FULL_DIR SHOTS_DIR
//
// FULL_DIR is an empty folder on a small file system of its own (a tmpfs), which the script
// fills. Prints "ok: ..." lines; exit status 1 on any failure.

import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumOptions, servePage } from './chromium.mjs';
import { pageChecks, show } from './page_checks.mjs';
import { seedLog, storedLog, todayText } from './store.mjs';
import { typeMiles, typeTrip } from './trip.mjs';

const [web, full, shots] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!web || !full || !shots) {
  console.error('usage: node storage.mjs WEB_DIR FULL_DIR SHOTS_DIR');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });

const { fail, check, shot, expectScreen, expectEnded, ready, runParts } = pageChecks({
  shots, waitFor: (page, fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout }) });

const seed = '30,"12-01-2026"\r\n31,"12-08-2026"\r\n';

// persist() is asked for once the first trip is kept, not at the first screen (some browsers ask
// the user); the page's note shows until the browser keeps the storage, and stays where it
// refused.
async function persisting(browser, url) {
  for (const granted of [false, true]) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.addInitScript((answer) => {
      window.persistAsked = 0;
      let kept = false;
      navigator.storage.persisted = async () => kept;
      navigator.storage.persist = async () => {
        ++window.persistAsked;
        kept = answer;
        return answer;
      };
    }, granted);
    await page.goto(url);
    await ready(page);
    const note = () => page.evaluate(() => ({
      asked: window.persistAsked,
      shown: document.getElementById('keep-note').offsetParent !== null,
      text: document.getElementById('keep-note').innerText,
    }));
    await page.waitForFunction(() => !document.getElementById('keep-note').hidden, null,
                               { timeout: 5000 }).catch(() => {});
    const before = await note();
    check(before.asked === 0 && before.shown, `persist(): not asked at the first screen, ` +
          `the note says "${before.text}"`, `persist() before a trip: ${show(before)}`);
    await page.focus('#screen');
    await typeTrip(page, '300', '10');
    await expectScreen(page, 'Number of records 1', 'persist');
    await page.waitForFunction(() => window.persistAsked > 0, null, { timeout: 5000 })
        .catch(() => {});
    await page.waitForFunction((hidden) => document.getElementById('keep-note').hidden === hidden,
                               granted, { timeout: 5000 }).catch(() => {});
    const after = await note();
    check(after.asked === 1 && after.shown === !granted,
          `persist() asked once after the trip; ${granted ? 'granted: the note goes'
                                                          : 'refused: the note stays'}`,
          `persist() ${granted ? 'granted' : 'refused'}: ${show(after)}`);
    if (!granted) await shot(page, 'persist-refused');
    await context.close();
  }
}

// The site's storage cleared while a trip is typed: its append opens the storage again and
// starts a fresh log; the next run adds to that.
async function cleared(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => fail('cleared: page error: ' + error.message));
  await page.goto(url);
  await ready(page);
  await seedLog(page, seed);
  await page.reload();
  await ready(page);
  await page.focus('#screen');
  await typeMiles(page);
  await expectScreen(page, 'Number of Gallons used?', 'cleared');
  const session = await context.newCDPSession(page);
  // Cleared as a user clears a site's data, and gone before the trip goes on.
  const clear = async () => {
    await session.send('Storage.clearDataForOrigin', { origin: new URL(url).origin,
                                                       storageTypes: 'indexeddb' });
    // The clear closes connections as it goes: a read may be cut off until it is done.
    for (let tries = 0; tries < 50; ++tries) {
      if (await storedLog(page).catch(() => null) === '') break;
      await page.waitForTimeout(100);
    }
  };
  await clear();
  await page.keyboard.type('10');
  await page.keyboard.press('Enter');
  await expectScreen(page, 'Number of records 1', 'cleared mid-run: a fresh log');
  const today = await todayText(page);
  const first = `30,"${today}"\r\n`;
  let log = await storedLog(page);
  check(log === first, `cleared mid-run: the log holds ${show(log)}`,
        `cleared mid-run: the log holds ${show(log)}, not ${show(first)}`);
  await page.keyboard.press('q');
  await page.keyboard.press('Space');
  await expectEnded(page, 'cleared mid-run');
  // Cleared between runs: the next run starts afresh too.
  await clear();
  await page.click('#again');
  await page.focus('#screen');
  await expectScreen(page, 'Press any key...', 'cleared between runs, run again');
  await typeTrip(page, '200', '10');
  await expectScreen(page, 'Number of records 1', 'cleared between runs: a fresh log');
  log = await storedLog(page);
  check(log === `20,"${today}"\r\n`, `cleared between runs: the log holds ${show(log)}`,
        `cleared between runs: the log holds ${show(log)}`);
  await context.close();
}

// Fills the file system of `dir` to its last byte.
function fill(dir) {
  const block = Buffer.alloc(64 * 1024, 0x55);
  const fd = fs.openSync(path.join(dir, 'filler'), 'a');
  try {
    for (let size = block.length; size >= 1;) {
      try {
        fs.writeSync(fd, block, 0, size);
      } catch (error) {
        if (error.code !== 'ENOSPC') throw error;
        size = Math.floor(size / 2);
      }
    }
  } finally {
    fs.closeSync(fd);
  }
}

// A profile on a full device: the trip ends "Disk full", and the log is the one before. The log
// is a long one followed by as many (empty) trip records as the page keeps, so that the trip
// stores the log whole again, which needs new room on the device; a trip's own record alone
// may still fit in room the storage's files already hold.
async function fullDevice(url) {
  let long = '';
  for (let i = 0; i < 3000; ++i) long += `${20 + (i % 17)}.5,"12-${String(1 + (i % 28)).padStart(2, '0')}-2026"\r\n`;
  const profile = path.join(full, 'profile');
  const context = await chromium.launchPersistentContext(profile, {
    ...chromiumOptions(), viewport: { width: 1280, height: 720 } });
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await ready(page);
    await seedLog(page, long);
    await page.evaluate((at) => new Promise((resolve, reject) => {
      const open = indexedDB.open('tankora', 1);
      open.onsuccess = () => {
        const transaction = open.result.transaction('files', 'readwrite');
        for (let n = 0; n < 64; ++n) {
          transaction.objectStore('files').put({ at, bytes: new ArrayBuffer(0) }, ['mileage.dat', n]);
        }
        transaction.oncomplete = () => {
          open.result.close();
          resolve();
        };
        transaction.onerror = () => reject(transaction.error);
      };
      open.onerror = () => reject(open.error);
    }), long.length);
    await page.reload();
    await ready(page);
    await page.focus('#screen');
    await typeMiles(page);
    await expectScreen(page, 'Number of Gallons used?', 'full device');
    fill(full);
    await page.keyboard.type('10');
    await page.keyboard.press('Enter');
    await expectScreen(page, 'Disk full', 'full device');
    await shot(page, 'disk-full');
    fs.rmSync(path.join(full, 'filler'));
    const log = await storedLog(page);
    check(log === long, 'full device: the log is unchanged',
          `full device: the log is ${show(log.slice(-60))} at its end, ${log.length} bytes`);
  } finally {
    fs.rmSync(path.join(full, 'filler'), { force: true });
    await context.close();
  }
}

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch(chromiumOptions());
await runParts({
  persist: () => persisting(browser, url), cleared: () => cleared(browser, url),
  full: () => fullDevice(url),
}, async () => {
  await browser.close();
  server.close();
});
