// The browser page end to end, in the system's headless Chromium: the road of one run, the log
// kept across a reload, its download, replacing it from a file, a break, and storage that is full
// or missing. Each screen is the canvas reduced by its enlargement factors, which must equal bit
// for bit the picture the headless host draws for the same keys (tankora_render).
//
//   node road.mjs URL WORK_DIR REFERENCE_DIR
//
// REFERENCE_DIR holds NAME.pbm pictures, native.dat (what the native program wrote in two runs)
// and good.dat (a hand-made log the page is given). Prints "ok: ..." lines; exit status 1 on any
// failure.

import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumOptions } from './chromium.mjs';
import { canvasPicture, differences, readPbm, writePbm } from './picture.mjs';
import { typeTrip } from './trip.mjs';

const [url, work, references] = process.argv.slice(2);
if (!url || !work || !references) {
  console.error('usage: node road.mjs URL WORK_DIR REFERENCE_DIR');
  process.exit(2);
}

const REPORT_SITE = ' in module TANKORA  at address 1000:0050';
let failures = 0;

function fail(message) {
  console.error('FAIL: ' + message);
  ++failures;
}
function ok(message) {
  console.log('ok: ' + message);
}

// Waits until the canvas shows the reference picture; the program draws at its own pace.
async function expectPicture(page, name, seconds = 10) {
  const want = readPbm(references, name);
  const until = Date.now() + seconds * 1000;
  let got = null;
  for (;;) {
    got = await canvasPicture(page);
    if (got.faults === 0 && differences(got.bits, want).count === 0) {
      ok(`${name}: the canvas, reduced by ${got.sx} x ${got.sy}, equals the headless screen`);
      return got;
    }
    if (Date.now() > until) break;
    await page.waitForTimeout(100);
  }
  writePbm(path.join(work, name + '-got.pbm'), got.bits);
  const diff = differences(got.bits, want);
  fail(`${name}: ${got.faults} blocks not flat (first ${got.firstFault || '-'}), ` +
       `${diff.count} pixels differ (first ${diff.first || '-'}); see ${name}-got.pbm`);
  return got;
}

async function expectText(page, selector, text, seconds = 10) {
  try {
    await page.waitForFunction(([s, t]) => {
      const element = document.querySelector(s);
      return element && !element.closest('[hidden]') && element.textContent === t;
    }, [selector, text], { timeout: seconds * 1000 });
    ok(`${selector} says "${text}"`);
  } catch {
    const shown = await page.evaluate((s) => document.querySelector(s)?.textContent, selector);
    fail(`${selector} says "${shown}", not "${text}"`);
  }
}

async function download(page, name) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  if (file.suggestedFilename() !== 'mileage.dat') {
    fail(`the download is named ${file.suggestedFilename()}, not mileage.dat`);
  }
  const saved = path.join(work, name);
  await file.saveAs(saved);
  return fs.readFileSync(saved);
}

function expectBytes(what, got, want) {
  if (Buffer.compare(got, want) === 0) {
    ok(`${what}: ${got.length} bytes as expected`);
  } else {
    fail(`${what}: ${JSON.stringify(got.toString('latin1'))}, not ` +
         `${JSON.stringify(want.toString('latin1'))}`);
  }
}


// The end: "Run again" and no exit status shown; the status is in a data attribute.
async function expectEnd(page, status) {
  try {
    await page.waitForFunction((want) => {
      const end = document.getElementById('ended');
      return !end.hidden && end.dataset.status === want;
    }, String(status), { timeout: 10000 });
    const shown = await page.evaluate(() => document.getElementById('ended').innerText.trim());
    if (shown === 'Run again') {
      ok(`the run ended with status ${status}, the page says "Run again"`);
    } else {
      fail(`the end shows "${shown}", not "Run again"`);
    }
  } catch {
    const seen = await page.evaluate(() => document.getElementById('ended').dataset.status);
    fail(`the run did not end with status ${status} (status ${seen})`);
  }
}

async function runAgain(page) {
  await page.click('#again');
  await expectPicture(page, 'title');
}

function consoleErrors(page) {
  const lines = [];
  page.on('console', (message) => {
    if (message.type() === 'error') lines.push(message.text());
  });
  return lines;
}

async function expectReport(lines, text) {
  const until = Date.now() + 10000;
  while (Date.now() < until) {
    if (lines.some((line) => line.startsWith(text))) {
      ok(`the report "${text}" reached the console`);
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  fail(`no report "${text}" on the console; it had: ${JSON.stringify(lines)}`);
}

const options = chromiumOptions({ deviceScaleFactor: 1, acceptDownloads: true });

const nativeLog = fs.readFileSync(path.join(references, 'native.dat'));
const goodLog = fs.readFileSync(path.join(references, 'good.dat'));

// A profile of its own: the log's storage starts empty and outlives the reload.
const context = await chromium.launchPersistentContext(path.join(work, 'profile'), options);
try {
  // Counts the tones the page starts, for the bell.
  await context.addInitScript(() => {
    const start = AudioBufferSourceNode.prototype.start;
    window.tonesStarted = 0;
    AudioBufferSourceNode.prototype.start = function (...args) {
      ++window.tonesStarted;
      return start.apply(this, args);
    };
  });
  const page = context.pages()[0] || await context.newPage();
  const reports = consoleErrors(page);
  page.on('pageerror', (error) => fail('page error: ' + error.message));

  // The road of one run.
  await page.goto(url);
  const title = await expectPicture(page, 'title');
  if (title.sx !== 2 || title.sy !== 5) {
    fail(`a 1400 x 1100 page shows the screen at ${title.sx} x ${title.sy}, not 2 x 5`);
  }
  const look = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return { rendering: getComputedStyle(canvas).imageRendering, width: canvas.clientWidth,
             height: canvas.clientHeight, focused: document.activeElement === canvas };
  });
  if (look.rendering !== 'pixelated' || look.width !== 1280 || look.height !== 1000) {
    fail(`the canvas is shown ${look.width} x ${look.height}, ${look.rendering}`);
  }
  if (!look.focused) fail('the canvas does not have the keyboard when the page opens');
  await typeTrip(page);
  await expectPicture(page, 'results-1');
  await page.keyboard.press('q');
  await expectPicture(page, 'farewell');
  await page.keyboard.press('Space');
  await expectEnd(page, 0);
  // The end leaves its last screen up.
  await expectPicture(page, 'farewell', 1);

  // The log outlives the page: the second run's results count two records.
  await page.reload();
  await expectPicture(page, 'title');
  await typeTrip(page);
  await expectPicture(page, 'results-2');
  await page.keyboard.press('q');
  await page.keyboard.press('Space');
  await expectEnd(page, 0);
  expectBytes('the downloaded log after two runs', await download(page, 'two-runs.dat'), nativeLog);

  // A log that does not read through is refused and changes nothing.
  await page.setInputFiles('#replace-file', {
    name: 'bad.dat', mimeType: 'application/octet-stream',
    buffer: Buffer.from('30,"12-21-1998"\r\n\r\n', 'latin1'),
  });
  await expectText(page, '#notice', 'Log not replaced: bad.dat, line 2: Input past end of file');
  expectBytes('the log after a refused file', await download(page, 'after-refused.dat'), nativeLog);

  // A readable one replaces it, and the next run reads it.
  await page.setInputFiles('#replace-file', {
    name: 'good.dat', mimeType: 'application/octet-stream', buffer: goodLog,
  });
  await expectText(page, '#notice', 'Replace 2 records with the 3 in good.dat?');
  await page.click('#ask-yes');
  await expectText(page, '#notice', 'Log replaced by good.dat: 3 records.');
  expectBytes('the log after a taken file', await download(page, 'after-taken.dat'), goodLog);
  await page.reload();
  await expectPicture(page, 'title');
  expectBytes('the taken log after a reload', await download(page, 'taken-reloaded.dat'), goodLog);
  await page.focus('#screen');
  await typeTrip(page);
  await expectPicture(page, 'results-good');
  await page.keyboard.press('q');
  await page.keyboard.press('Space');
  await expectEnd(page, 0);
  const goodAndTrip = await download(page, 'good-and-trip.dat');

  // Ctrl-C at the miles prompt: the break end, its key wait, status 130.
  await runAgain(page);
  await page.keyboard.press('Space');
  await page.keyboard.press('g');
  await page.keyboard.type('12');
  // A function key with Shift sounds the bell during entry; the keys before were the gesture.
  const tones = await page.evaluate(() => window.tonesStarted);
  await page.keyboard.press('Shift+F1');
  await page.waitForFunction((before) => window.tonesStarted === before + 1, tones,
                             { timeout: 5000 })
      .then(() => ok('Shift+F1 sounds the bell'), () => fail('Shift+F1 sounded no bell'));
  await page.keyboard.press('Control+c');
  await expectPicture(page, 'break');
  await page.keyboard.press('Space');
  await expectEnd(page, 130);

  // Full storage, refused at once: "Disk full", and the stored log stays as it was.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = function () {
      throw new DOMException('no room', 'QuotaExceededError');
    };
  });
  await runAgain(page);
  await typeTrip(page);
  await expectPicture(page, 'disk-full');
  await page.keyboard.press('Space');
  await expectEnd(page, 1);
  // The report goes to the console too once the key wait is over.
  await expectReport(reports, 'Disk full' + REPORT_SITE);

  // Storage that gives up when it commits: "Permission denied", nothing lost either.
  await page.reload();
  await expectPicture(page, 'title');
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      const request = put.apply(this, args);
      this.transaction.abort();
      return request;
    };
  });
  await typeTrip(page);
  await expectPicture(page, 'permission-denied');
  await page.keyboard.press('Space');
  await expectEnd(page, 1);
  await expectReport(reports, 'Permission denied' + REPORT_SITE);
  await page.reload();
  await expectPicture(page, 'title');
  expectBytes('the log after two storage failures', await download(page, 'after-failures.dat'),
              goodAndTrip);

  // No storage at all (private browsing): the page says so, and a trip is refused.
  const privatePage = await context.newPage();
  const privateReports = consoleErrors(privatePage);
  await privatePage.addInitScript(() => {
    IDBFactory.prototype.open = function () {
      throw new DOMException('no storage here', 'SecurityError');
    };
  });
  await privatePage.goto(url);
  await expectPicture(privatePage, 'title');
  await expectText(privatePage, '#notice',
                   'The browser keeps no storage for this page: trips cannot be logged.');
  await typeTrip(privatePage);
  await expectPicture(privatePage, 'permission-denied');
  await privatePage.keyboard.press('Space');
  await expectEnd(privatePage, 1);
  await expectReport(privateReports, 'Permission denied' + REPORT_SITE);
  await privatePage.close();
} catch (error) {
  fail(error.stack || String(error));
} finally {
  await context.close();
}

if (failures > 0) {
  console.error(`${failures} failure(s)`);
  process.exit(1);
}
