// The browser page as an app people rely on, in the system's Chromium (phones are phone.mjs's):
// two tabs appending at once, Replace and Undo, the keys that belong to the browser, the
// screen's text for screen readers, offline use, a slow or failed load and the page opened from
// a file. Screenshots of each state go to SHOTS_DIR.
//
//   node app.mjs WEB_DIR WORK_DIR SHOTS_DIR
//
// Serves WEB_DIR itself (so that it can cut the network). The keys part runs Chromium with a
// window on the X display in DISPLAY and types with xdotool, for only real key presses reach
// the browser's own shortcuts. Prints "ok: ..." lines; exit status 1 on any failure.

import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { chromiumOptions, servePage } from './chromium.mjs';
import { seedLog, storedLog, todayText } from './store.mjs';
import { pageChecks, show } from './page_checks.mjs';
import { typeToFuel, typeTrip } from './trip.mjs';
import { bigLogRound } from './big_log.mjs';

const [web, work, shots] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!web || !work || !shots) {
  console.error('usage: node app.mjs WEB_DIR WORK_DIR SHOTS_DIR');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });

const { fail, ok, check, shot, screenLines, expectScreen, expectNotice, expectEnded,
        expectTabLeavesScreen, ready, runParts } = pageChecks({
  shots, waitFor: (page, fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout }) });

// ---- The parts ----------------------------------------------------------------------------

// Two tabs on one log: every interleaving of their appends ends with both records, in the
// order of the appends, and each tab's next screen shows them.
async function twoTabs(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const a = await context.newPage();
  const b = await context.newPage();
  for (const page of [a, b]) page.on('pageerror', (error) => fail('tab page error: ' + error.message));
  await a.goto(url);
  await ready(a);
  const today = await todayText(a);
  const seed = '10,"12-01-2026"\r\n';
  const line = (figure) => `${figure},"${today}"\r\n`;

  // Up to the fuel, Enter not yet pressed.
  async function toFuel(page, miles) {
    await page.focus('#screen');
    await typeToFuel(page, miles);
    await expectScreen(page, 'Number of Gallons used? 10', 'at the fuel');
  }
  async function finish(page, records) {
    await page.keyboard.press('Enter');
    await expectScreen(page, `Number of records ${records}`, 'the results');
  }
  async function quit(page) {
    await page.keyboard.press('q');
    await page.keyboard.press('Space');
    await expectEnded(page, 'the tab');
  }

  const orders = [
    { name: 'A runs, then B', steps: async () => {
      await toFuel(a, '200'); await finish(a, 2); await quit(a);
      await toFuel(b, '400'); await finish(b, 3); await quit(b);
    }, log: seed + line(20) + line(40) },
    { name: 'B runs, then A', steps: async () => {
      await toFuel(b, '400'); await finish(b, 2); await quit(b);
      await toFuel(a, '200'); await finish(a, 3); await quit(a);
    }, log: seed + line(40) + line(20) },
    { name: 'both at the fuel, A appends first', steps: async () => {
      await toFuel(a, '200'); await toFuel(b, '400');
      await finish(a, 2); await finish(b, 3); await quit(a); await quit(b);
    }, log: seed + line(20) + line(40) },
    { name: 'both at the fuel, B appends first', steps: async () => {
      await toFuel(a, '200'); await toFuel(b, '400');
      await finish(b, 2); await finish(a, 3); await quit(b); await quit(a);
    }, log: seed + line(40) + line(20) },
    { name: 'both appending in the same moment', steps: async () => {
      await toFuel(a, '200'); await toFuel(b, '400');
      await Promise.all([a.keyboard.press('Enter'), b.keyboard.press('Enter')]);
      await expectScreen(a, 'Number of records', 'A, the results');
      await expectScreen(b, 'Number of records', 'B, the results');
      await quit(a); await quit(b);
    }, log: null },
  ];
  for (const order of orders) {
    await seedLog(a, seed);
    await a.goto(url);
    await b.goto(url);
    await ready(a);
    await ready(b);
    await order.steps();
    const log = await storedLog(a);
    const want = order.log || [seed + line(20) + line(40), seed + line(40) + line(20)];
    check([].concat(want).includes(log), `two tabs, ${order.name}: the log holds ${show(log)}`,
          `two tabs, ${order.name}: the log holds ${show(log)}, not ${show(want)}`);
    // Each tab learns of the other's record: its notice, and its next run.
    for (const [name, page] of [['A', a], ['B', b]]) {
      await expectNotice(page, 'The log holds 3 records.', `two tabs, ${order.name}, tab ${name}`);
    }
  }
  await shot(b, 'tabs-results');
  await a.click('#again');
  await typeTrip(a, '300', '10');
  await expectScreen(a, 'Number of records 4', 'two tabs, the next run of A');
  // A download in the other tab offers the log as stored now.
  const [file] = await Promise.all([b.waitForEvent('download'), b.click('#download')]);
  const saved = path.join(work, 'tabs-download.dat');
  await file.saveAs(saved);
  const downloaded = fs.readFileSync(saved, 'latin1');
  const stored = await storedLog(a);
  check(downloaded === stored, 'two tabs: the other tab downloads the log as stored now',
        `two tabs: the download ${show(downloaded)} is not the stored ${show(stored)}`);
  await context.close();
}

// Two tabs pressing Enter together, round after round: each tab's results count its own trip
// and the log as stored at its append (one tab shows one record more than the other, and each
// average is that of the log up to its own trip), and the stored log ends with every trip.
async function tabRounds(browser, url, rounds = 50) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const tabs = [{ name: 'A', miles: '200', figure: 20 }, { name: 'B', miles: '400', figure: 40 }];
  for (const tab of tabs) {
    tab.page = await context.newPage();
    tab.page.on('pageerror', (error) => fail(`tab ${tab.name} page error: ${error.message}`));
  }
  await tabs[0].page.goto(url);
  await ready(tabs[0].page);
  await seedLog(tabs[0].page, '10,"12-01-2026"\r\n');
  const today = await todayText(tabs[0].page);
  const screen = (page, text) => page.waitForFunction((t) => [...document.querySelectorAll(
      '#screen-text p')].some((line) => line.textContent.includes(t)), text, { timeout: 10000 });
  const results = async (page) => {
    await screen(page, 'Number of records');
    const text = (await screenLines(page)).join('\n');
    return { count: Number(/Number of records +%?(\d+)/.exec(text)[1]),
             average: Number(/Average += *%?(-?[\d.]+)/.exec(text)[1]) };
  };
  for (const tab of tabs) {
    await tab.page.goto(url);
    await ready(tab.page);
  }
  const figures = [10];
  let wrong = 0;
  for (let round = 1; round <= rounds; ++round) {
    await Promise.all(tabs.map(async ({ page, miles }) => {
      await page.focus('#screen');
      await typeToFuel(page, miles);
      await screen(page, 'Number of Gallons used? 10');
    }));
    await Promise.all(tabs.map(({ page }) => page.keyboard.press('Enter')));
    const seen = await Promise.all(tabs.map(({ page }) => results(page)));
    // The tab that appended first shows one record more than the log held, the other two.
    const first = seen[0].count <= seen[1].count ? 0 : 1;
    const second = 1 - first;
    const before = figures.length;
    figures.push(tabs[first].figure, tabs[second].figure);
    const averageOf = (n) => figures.slice(0, n).reduce((a, b) => a + b, 0) / n;
    const good = seen[first].count === before + 1 && seen[second].count === before + 2 &&
                 Math.abs(seen[first].average - averageOf(before + 1)) < 0.006 &&
                 Math.abs(seen[second].average - averageOf(before + 2)) < 0.006;
    if (!good) {
      ++wrong;
      fail(`tab rounds, round ${round}: with ${before} records stored, A shows ` +
           `${JSON.stringify(seen[0])} and B ${JSON.stringify(seen[1])}`);
    }
    await Promise.all(tabs.map(async ({ page }) => {
      await page.keyboard.press('q');
      await page.keyboard.press('Space');
      await page.waitForFunction(() => !document.getElementById('ended').hidden, null,
                                 { timeout: 10000 });
      await page.click('#again');
      await screen(page, 'Press any key');
    }));
  }
  check(wrong === 0, `tab rounds: in all ${rounds} rounds each tab's results held its own trip`,
        `tab rounds: ${wrong} of ${rounds} rounds showed a tab's results without its trip`);
  const want = figures.map((figure, i) => `${figure},"${i === 0 ? '12-01-2026' : today}"\r\n`)
      .join('');
  const log = await storedLog(tabs[0].page);
  const differs = [...want].findIndex((c, i) => log[i] !== c);
  check(log === want, `tab rounds: the stored log holds all ${figures.length} records in order`,
        `tab rounds: the stored log (${log.length} bytes) differs from the ${want.length} ` +
        `expected from byte ${differs < 0 ? want.length : differs}: ` +
        show(log.slice(Math.max(0, differs), differs + 40)));
  await context.close();
}

// A log of 2.6 million records (44 MB): the page counts it at load and takes a Replace of the
// same size, and says the counts. How long the main thread is held meanwhile is a figure of
// bench/web/big_log_tasks.mjs, not a check here.
async function bigLog(browser, url) {
  const { atLoad, atReplace } = await bigLogRound(browser, url, work, { ready, expectNotice, fail });
  ok(`big log: long tasks at load ${atLoad.join(', ') || 'none'}, ` +
     `during Replace ${atReplace.join(', ') || 'none'} (ms)`);
}

// A trip is stored as what its append wrote: over an end mark its line takes the mark's place,
// the next trip's line follows it, both go into the storage as trip records of their own, and
// a fresh load reads the log with them.
async function tripRecords(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => fail('trips: page error: ' + error.message));
  await page.goto(url);
  await ready(page);
  const today = await todayText(page);
  const line = (figure) => `${figure},"${today}"\r\n`;
  const seed = '10,"12-01-2026"\r\n';
  await seedLog(page, seed + '\x1a');
  await page.reload();
  await ready(page);
  const trips = () => page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('tankora', 1);
    open.onsuccess = () => {
      const request = open.result.transaction('files').objectStore('files')
          .getAllKeys(IDBKeyRange.bound(['mileage.dat'], ['mileage.dat', []]));
      request.onsuccess = () => {
        open.result.close();
        resolve(request.result.length);
      };
      request.onerror = () => reject(request.error);
    };
    open.onerror = () => reject(open.error);
  }));
  const runs = [['300', seed + line(30), 2], ['400', seed + line(30) + line(40), 3]];
  for (const [miles, want, records] of runs) {
    await page.focus('#screen');
    await typeTrip(page, miles, '10');
    await expectScreen(page, `Number of records ${records}`, `trips, ${miles} miles`);
    await page.keyboard.press('q');
    await page.keyboard.press('Space');
    await expectEnded(page, 'trips');
    const log = await storedLog(page);
    check(log === want, `trips: after ${miles} miles the log holds ${show(log)}`,
          `trips: after ${miles} miles the log holds ${show(log)}, not ${show(want)}`);
    await page.click('#again');
  }
  const stored = await trips();
  check(stored === 2, 'trips: each trip is a record of its own in the storage',
        `trips: the storage holds ${stored} trip records, not 2`);
  await page.reload();
  await ready(page);
  await page.focus('#screen');
  await typeTrip(page, '200', '10');
  await expectScreen(page, 'Number of records 4', 'trips, after a fresh load');
  await context.close();
}

// Replace: what the next run reads is taken (after a question when records would be lost),
// what it cannot read is refused with the line, and Undo puts the old log back.
async function replacing(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => fail('replace page error: ' + error.message));
  await page.goto(url);
  await ready(page);
  const start = '30,"12-01-2026"\r\n31,"12-08-2026"\r\n';
  await seedLog(page, start);
  await page.reload();
  await ready(page);
  await expectNotice(page, 'The log holds 2 records.', 'replace, the log before');
  const hand = (name, text) => page.setInputFiles('#replace-file', {
    name, mimeType: 'application/octet-stream', buffer: Buffer.from(text, 'latin1') });

  const crlf = '29.5,"12-21-2026"\r\n31.2,"12-22-2026"\r\n33,"12-23-2026"\r\n';
  await hand('pump.dat', crlf);
  await expectNotice(page, 'Replace 2 records with the 3 in pump.dat?', 'replace, CR LF log');
  await shot(page, 'replace-question');
  await page.click('#ask-yes');
  await expectNotice(page, 'Log replaced by pump.dat: 3 records.', 'replace, CR LF log');
  check(await storedLog(page) === crlf, 'replace: the CR LF log is stored as handed in',
        'replace: the stored log is not the CR LF log');
  await shot(page, 'replace-taken');
  // Undo outlives a reload, until the next run.
  await page.reload();
  await ready(page);
  await page.waitForFunction(() => !document.getElementById('undo').hidden, null,
                             { timeout: 10000 })
      .then(() => ok('replace: Undo is still offered after a reload'),
            () => fail('replace: no Undo after a reload'));
  await page.click('#undo');
  await expectNotice(page, 'Replace undone. The log holds 2 records.', 'replace, Undo');
  check(await storedLog(page) === start, 'replace: Undo puts the old log back',
        `replace: after Undo the log is ${show(await storedLog(page))}`);

  const lf = '29.5,"12-21-2026"\n31.2,"12-22-2026"\n';
  await hand('lf.dat', lf);
  await expectNotice(page, 'Replace 2 records with the 2 in lf.dat?', 'replace, LF log');
  await page.click('#ask-no');
  await expectNotice(page, 'The log holds 2 records.', 'replace, LF log kept back');
  check(await storedLog(page) === start, 'replace: the answer "Keep the log" changes nothing',
        'replace: the log changed though the user kept it');
  await hand('lf.dat', lf);
  await page.click('#ask-yes');
  await expectNotice(page, 'Log replaced by lf.dat: 2 records.', 'replace, LF log');
  // The next run reads it: three records.
  await page.click('#again').catch(() => {});
  await page.focus('#screen');
  await typeTrip(page, '300', '10');
  await expectScreen(page, 'Number of records 3', 'replace, a run on the LF log');
  await page.keyboard.press('q');
  await page.keyboard.press('Space');
  await expectEnded(page, 'replace');
  check(await page.evaluate(() => document.getElementById('undo').hidden),
        'replace: Undo is gone after the next run', 'replace: Undo is still offered after a run');
  const before = await storedLog(page);

  await hand('nodate.dat', '30\r\n');
  await expectNotice(page, 'Log not replaced: nodate.dat, line 1: Input past end of file',
                     'replace, a figure without its date');
  // As a run reads them: a byte-order mark is a record of 0, a Ctrl-Z inside a line cuts it
  // where the trip is written, and the trip overwrites a mark up to 128 bytes from the end.
  const markFromTheEnd = (fromEnd) => '30,"12-21-2026"\r\n\x1A' + 'x'.repeat(16) +
      '31,"' + 'd'.repeat(fromEnd - 24) + '"\r\n';
  const taken = [['bom.dat', '\xEF\xBB\xBF30,"12-21-2026"\r\n', 1],
                 ['mark127.dat', markFromTheEnd(127), 2], ['mark128.dat', markFromTheEnd(128), 2]];
  for (const [name, text, count] of taken) {
    await hand(name, text);
    const question = ` with the ${count} in ${name}?`;
    await page.waitForFunction((q) => document.getElementById('notice').textContent.endsWith(q),
                               question, { timeout: 10000 })
        .then(() => ok(`replace: ${name} is taken as a run reads it: "...${question}"`),
              async () => fail(`replace: ${name}: the notice says "${await page.evaluate(
                  () => document.getElementById('notice').textContent)}"`));
    await page.click('#ask-no');
  }
  await hand('ctrlz.dat', '30,"12-21-2026"\r\n30,"12-\x1A21-2026"\r\n');
  await expectNotice(page, 'Log not replaced: ctrlz.dat, line 2: Input past end of file',
                     'replace, a Ctrl-Z inside a line');
  await hand('mark129.dat', markFromTheEnd(129));
  await expectNotice(page, 'Log not replaced: mark129.dat, line 2: the data ends there, and ' +
                     'trips added after it would never be read', 'replace, a mark 129 bytes back');
  await shot(page, 'replace-refused');
  let seed = 7;
  const random = Buffer.alloc(4096);
  for (let i = 0; i < random.length; ++i) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    random[i] = seed >> 16 & 255;
  }
  await page.setInputFiles('#replace-file', { name: 'noise.bin',
                                              mimeType: 'application/octet-stream',
                                              buffer: random });
  await page.waitForFunction(() => document.getElementById('notice').textContent
      .startsWith('Log not replaced: noise.bin, line '), null, { timeout: 10000 })
      .then(async () => ok('replace: random bytes refused: "' +
                           await page.evaluate(() => document.getElementById('notice')
                               .textContent) + '"'),
            async () => fail('replace: random bytes: ' +
                             await page.evaluate(() => document.getElementById('notice')
                                 .textContent)));
  check(await storedLog(page) === before, 'replace: refused files change nothing',
        'replace: a refused file changed the log');
  await context.close();
}

// The keys the browser owns, typed for real (xdotool) into Chromium with a window: F5 and
// Ctrl-R reload, Tab leaves the screen at the title and stays in number entry, and the page
// shows where the keys go.
async function browserKeys(url) {
  if (!process.env.DISPLAY) {
    fail('the keys part needs an X display (DISPLAY)');
    return;
  }
  const browser = await chromium.launch(chromiumOptions({ headless: false,
                                                          args: [...chromiumOptions().args,
                                                                 '--window-size=1300,800'] }));
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
    page.on('pageerror', (error) => fail('keys page error: ' + error.message));
    await page.goto(url);
    await ready(page);
    const windows = execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'chromium'])
        .toString().trim().split('\n');
    execFileSync('xdotool', ['windowfocus', '--sync', windows[windows.length - 1]]);
    const xkey = (key) => execFileSync('xdotool', ['key', '--clearmodifiers', key]);

    const focusRing = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return { focused: document.activeElement === canvas,
               outline: getComputedStyle(canvas).outlineColor };
    });
    check(focusRing.focused && focusRing.outline !== 'rgba(0, 0, 0, 0)',
          `keys: the screen has the keys and shows a focus ring (${focusRing.outline})`,
          `keys: focus ring ${JSON.stringify(focusRing)}`);
    await shot(page, 'keys-focus');

    for (const key of ['F5', 'ctrl+r']) {
      await page.evaluate(() => { window.notReloaded = true; });
      const loaded = page.waitForEvent('load', { timeout: 10000 }).then(() => true, () => false);
      await page.focus('#screen');
      xkey(key);
      check(await loaded && await page.evaluate(() => window.notReloaded === undefined),
            `keys: ${key} at the title reloads the page`, `keys: ${key} did not reload the page`);
      await ready(page);
    }

    // Ctrl+L takes the keys to the address bar, which keeps the page's focused element: the
    // screen says it has lost them all the same, and a click gives them back. (Playwright makes
    // every page believe it has the focus unless told not to.)
    const session = await page.context().newCDPSession(page);
    await session.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    await page.focus('#screen');
    xkey('ctrl+l');
    await page.waitForFunction(() => !document.getElementById('type-here').hidden, null,
                               { timeout: 5000 })
        .then(() => ok('keys: after Ctrl+L the screen says "Click here to type"'),
              async () => fail('keys: no "Click here to type" after Ctrl+L: ' + JSON.stringify(
                  await page.evaluate(() => ({ focus: document.hasFocus(),
                                               active: document.activeElement.id,
                                               text: document.getElementById('screen-text')
                                                   .textContent.slice(0, 80) })))));
    await shot(page, 'keys-address-bar');
    // The click's own focus of the window may already give the keys back and hide the hint, so
    // the click lands where the hint was.
    const hint = await page.locator('#type-here').boundingBox();
    await page.mouse.click(hint.x + hint.width / 2, hint.y + hint.height / 2);
    await page.waitForFunction(() => document.getElementById('type-here').hidden &&
                               document.activeElement.id === 'screen' && document.hasFocus(),
                               null, { timeout: 5000 })
        .then(() => ok('keys: "Click here to type" gives the keys back from the address bar'),
              () => fail('keys: the keys did not come back from the address bar'));

    // Tab at the title: the focus moves on to the page's controls.
    await expectTabLeavesScreen(page, () => xkey('Tab'));
    await expectScreen(page, 'Press any key...', 'keys: Tab was no key for the title');

    // In number entry Tab is the program's: it puts in blanks up to the next tab stop.
    xkey('space');
    xkey('g');
    await expectScreen(page, 'Miles done ?', 'keys, entry');
    xkey('1');
    xkey('Tab');
    xkey('2');
    await expectScreen(page, 'Miles done ? 1 2', 'keys: Tab in number entry');
    check(await page.evaluate(() => document.activeElement.id === 'screen'),
          'keys: Tab in number entry keeps the focus on the screen',
          'keys: Tab in number entry moved the focus');
    // F1 shows the key legend on row 25, as Ctrl-T does (which the browser keeps), and hides it.
    xkey('F1');
    await expectScreen(page, '1 2 3 4 5 6 7 8 9 10', 'keys: F1 in number entry');
    xkey('F1');
    await page.waitForFunction(() => ![...document.querySelectorAll('#screen-text p')]
        .some((line) => line.textContent.includes('1 2 3 4 5 6 7 8 9 10')), null,
                               { timeout: 5000 })
        .then(() => ok('keys: F1 again hides the legend'),
              () => fail('keys: the legend stays after the second F1'));
    check(await page.evaluate(() => document.getElementById('help').textContent ===
                              'F1: key legend'),
          'keys: the help line names F1', 'keys: no help line for F1');
  } finally {
    await browser.close();
  }
}

// What a screen reader finds, over a run on a 40-record log with "abc" (refused), "0" (asked
// again) and "1e40" (an overflow) at the miles: every prompt, refusal and statistic said in
// order, by a polite live region, nothing half-typed and no overflow mark; the accessibility
// tree holds the statistics and the graph's sentence.
async function screenReader(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.spoken = [];
    new MutationObserver((records) => {
      const region = document.getElementById('announce');
      if (region && records.some((record) => region.contains(record.target))) {
        window.spoken.push(region.textContent);
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  await page.goto(url);
  await ready(page);
  let log = '';
  for (let i = 0; i < 40; ++i) {
    log += `${(20 + (i * 7) % 15).toFixed(1)},"12-${String(1 + (i % 28)).padStart(2, '0')}-2026"\r\n`;
  }
  await seedLog(page, log);
  await page.reload();
  await ready(page);
  await page.focus('#screen');
  await page.keyboard.press('Space');
  await page.keyboard.press('g');
  await expectScreen(page, 'Miles done ?', 'reader');
  const entryTree = await page.locator('body').ariaSnapshot();
  check(entryTree.includes('Miles done ?'), 'reader: the accessibility tree holds the prompt',
        'reader: no prompt in the accessibility tree:\n' + entryTree);
  // Each answer typed key by key, waiting for the program to show each key.
  const answer = async (text, next) => {
    for (const key of text) await page.keyboard.press(key);
    await page.keyboard.press('Enter');
    await page.waitForFunction((n) => window.spoken.filter((s) => s.includes(n.text)).length >=
                               n.count, next, { timeout: 10000 });
  };
  await answer('abc', { text: 'Miles done ?', count: 2 });
  await answer('0', { text: 'Miles done ?', count: 3 });
  await answer('1e40', { text: 'Miles done ?', count: 4 });
  await answer('300', { text: 'Number of Gallons used?', count: 1 });
  await answer('10', { text: 'Number of records 41', count: 1 });
  const spoken = (await page.evaluate(() => window.spoken)).filter((s) => s !== '');
  const said = spoken.join('\n').split('\n');
  const order = ['Miles done ?', 'Redo from start', 'Miles done ?', 'Miles done ?', 'Overflow',
                 'Redo from start', 'Miles done ?', 'Number of Gallons used?', 'Graph',
                 'Trend of 41 records: first 20.00, last 30.00, lowest 20.00, highest 34.00 ' +
                     'miles per gallon.',
                 'Number of records 41', 'Statistics', 'Miles per Gallon', '=30.00',
                 'Average =27.20', 'Max =34.00', 'Min =20.00', 'Miles per Litre', '= 7.92',
                 'Km per Gallon', '=48.30', 'Km per Litre', '=12.74'];
  let at = 0;
  for (const line of said) if (at < order.length && line.startsWith(order[at])) ++at;
  check(at === order.length, `reader: said in order: ${show(order)}`,
        `reader: said ${show(said)}; missing from "${order[at]}" on`);
  const halfTyped = said.filter((line) => /\? ?\S+$/.test(line) && !line.endsWith('?') ||
                                          line.includes('%'));
  check(halfTyped.length === 0, 'reader: nothing half-typed and no overflow mark was said',
        `reader: said ${show(halfTyped)}`);
  const tree = await page.locator('body').ariaSnapshot();
  for (const text of ['Miles per Gallon', '=30.00', 'Average =27.20', 'Max =34.00', 'Min =20.00',
                      'Km per Gallon', '=48.30', order[9]]) {
    check(tree.includes(text), `reader: the accessibility tree holds "${text}"`,
          `reader: no "${text}" in the accessibility tree:\n${tree}`);
  }
  check(!tree.includes('%'), 'reader: no overflow mark in the accessibility tree',
        'reader: a "%" in the accessibility tree');
  check(await page.evaluate(() => document.getElementById('announce').getAttribute('aria-live')) ===
        'polite', 'reader: the live region is polite', 'reader: the live region is not polite');
  fs.writeFileSync(path.join(shots, 'reader-tree.txt'), tree);
  fs.writeFileSync(path.join(shots, 'reader-spoken.txt'), spoken.join('\n--\n'));
  await context.close();
}

// Offline: a page once visited runs with the server gone.
async function offline(browser) {
  const server = await servePage(web);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto(url);
  await ready(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                             { timeout: 10000 }).catch(() => page.reload());
  await page.evaluate(() => navigator.serviceWorker.ready);
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const data = await (await fetch(link.href)).json();
    return { name: data.name, icons: data.icons.map((icon) => icon.sizes), display: data.display };
  });
  check(manifest.name === 'Tankora 4.4' && manifest.icons.includes('512x512') &&
        manifest.display === 'standalone', `offline: the manifest ${JSON.stringify(manifest)}`,
        `offline: the manifest ${JSON.stringify(manifest)}`);
  const closed = new Promise((resolve) => server.close(resolve));
  server.closeAllConnections();
  await closed;
  const gone = await fetch(url).then(() => false, () => true);
  check(gone, 'offline: the server is gone', 'offline: the server still answers');
  await page.reload();
  await ready(page);
  await expectScreen(page, 'Tankora 4.4', 'offline, reloaded without a server');
  await page.focus('#screen');
  await typeTrip(page, '300', '10');
  await expectScreen(page, 'Number of records 1', 'offline: a whole trip');
  await shot(page, 'offline-results');
  await context.close();
}

// A slow load shows its progress, a failed one what failed; a file:// page the sentence.
async function loads(browser, url) {
  // Without the service worker, whose own fetches the routes below would not see.
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 },
                                             serviceWorkers: 'block' });
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/tankora.wasm', async (route) => {
    const body = fs.readFileSync(path.join(web, 'tankora.wasm'));
    await held;
    await route.fulfill({ status: 200, body, contentType: 'application/wasm',
                          headers: { 'Content-Length': String(body.length) } });
  });
  await page.goto(url);
  const waiting = await page.evaluate(() => document.getElementById('loading-text').textContent);
  check(waiting.startsWith('Loading the program'), `loading: "${waiting}" while it loads`,
        `loading: "${waiting}" while it loads`);
  await shot(page, 'loading-slow');
  release();
  await ready(page);
  check(await page.evaluate(() => document.getElementById('loading').hidden),
        'loading: the sign goes once the program runs', 'loading: the sign stays up');

  await page.unroute('**/tankora.wasm');
  await context.close();

  // Each failed load: a plain sentence naming the file, no build hint, no button that could
  // not work. Offline: the network goes while the page fetches the program.
  const wasm = fs.readFileSync(path.join(web, 'tankora.wasm'));
  const damaged = Buffer.from(wasm);
  for (let i = 0; i < damaged.length; i += 97) damaged[i] ^= 0x5a;
  const failures = [
    { name: 'glue missing', file: '**/tankora.js', answer: (route) => route.fulfill({ status: 404 }),
      says: 'the server has no tankora.js (it answered 404' },
    { name: 'wasm missing', file: '**/tankora.wasm', answer: (route) => route.fulfill({ status: 404 }),
      says: 'the server has no tankora.wasm (it answered 404' },
    { name: 'wasm damaged', file: '**/tankora.wasm',
      answer: (route) => route.fulfill({ status: 200, body: damaged, contentType: 'application/wasm',
                                         headers: { 'Content-Length': String(damaged.length) } }),
      says: 'tankora.wasm is damaged, so the browser cannot run it' },
    { name: 'offline', file: '**/tankora.wasm', offline: true,
      says: 'this device is offline, and tankora.wasm is not kept from an earlier visit' },
  ];
  for (const failure of failures) {
    const failing = await browser.newContext({ viewport: { width: 390, height: 844 },
                                               deviceScaleFactor: 3, isMobile: true,
                                               hasTouch: true, serviceWorkers: 'block' });
    const tab = await failing.newPage();
    await tab.route(failure.file, async (route) => {
      if (failure.offline) {
        await failing.setOffline(true);
        await route.abort('internetdisconnected');
      } else {
        await failure.answer(route);
      }
    });
    await tab.goto(url);
    const seen = await tab.waitForFunction(() => {
      const shown = document.getElementById('loading').classList.contains('failed');
      return shown && {
        text: document.getElementById('loading-text').textContent,
        buttons: [...document.querySelectorAll('button')].filter((b) => b.offsetParent !== null)
            .map((b) => b.textContent),
        progress: document.getElementById('loading-progress').offsetParent !== null,
      };
    }, null, { timeout: 10000 }).then((handle) => handle.jsonValue(), () => null);
    const plain = seen && seen.text.startsWith('The program could not be loaded: ') &&
        seen.text.includes(failure.says) && !/ASSERTIONS|Build with|%/.test(seen.text);
    check(plain && seen.buttons.length === 0 && !seen.progress,
          `loading, ${failure.name}: "${seen && seen.text}", no button shown`,
          `loading, ${failure.name}: ${JSON.stringify(seen)}`);
    await shot(tab, `loading-${failure.name.replace(' ', '-')}`);
    await failing.close();
  }

  const fromFile = await browser.newPage();
  await fromFile.goto('file://' + path.join(web, 'index.html'));
  await fromFile.waitForFunction(() => document.getElementById('loading-text').textContent
      .startsWith('Serve'), null, { timeout: 10000 }).catch(() => {});
  const sentence = await fromFile.evaluate(() =>
    document.getElementById('loading-text').textContent);
  check(sentence === 'Serve this folder over HTTP, e.g. make serve-web: browsers do not run it ' +
        'from a file', `file://: "${sentence}"`, `file://: "${sentence}"`);
  const fileButtons = await fromFile.evaluate(() => [...document.querySelectorAll('button')]
      .filter((b) => b.offsetParent !== null).map((b) => b.textContent));
  check(fileButtons.length === 0, 'file://: no button shown',
        `file://: buttons shown: ${JSON.stringify(fileButtons)}`);
  await fromFile.screenshot({ path: path.join(shots, 'from-file.png') });
  await fromFile.close();
}

// Desktop pictures of the new states, for looking at.
async function desktop(browser, url) {
  for (const [width, height] of [[1280, 720], [1920, 1080]]) {
    const context = await browser.newContext({ viewport: { width, height } });
    const page = await context.newPage();
    await page.goto(url);
    await ready(page);
    await shot(page, `desktop-${width}-title`);
    await typeTrip(page, '300', '10');
    await expectScreen(page, 'Number of records', `desktop ${width}`);
    await shot(page, `desktop-${width}-results`);
    await page.keyboard.press('q');
    await page.keyboard.press('Space');
    await expectEnded(page, `desktop ${width}`);
    await shot(page, `desktop-${width}-ended`);
    await context.close();
  }
}

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch(chromiumOptions());
await runParts({
  tabs: () => twoTabs(browser, url),
  tabRounds: () => tabRounds(browser, url), bigLog: () => bigLog(browser, url),
  trips: () => tripRecords(browser, url),
  replace: () => replacing(browser, url), keys: () => browserKeys(url),
  reader: () => screenReader(browser, url), offline: () => offline(browser),
  loads: () => loads(browser, url), desktop: () => desktop(browser, url),
}, async () => {
  await browser.close();
  server.close();
});
