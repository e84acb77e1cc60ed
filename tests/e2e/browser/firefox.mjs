// The page as an app in the system's Firefox ESR, driven by puppeteer-core over WebDriver BiDi
// (no browser download): a whole run and its log across a reload, two tabs appending at once,
// Replace and Undo, which keys the page leaves to the browser (F5 and Ctrl-R typed for real with
// xdotool into a Firefox window on the X display in DISPLAY), the screen's text for screen
// readers, offline use and the page opened from a file. Screenshots go to SHOTS_DIR.
//
//   node firefox.mjs WEB_DIR WORK_DIR SHOTS_DIR
//
// The browser is TANKORA_FIREFOX or firefox-esr (or firefox) on PATH. Prints "ok: ..." lines;
// exit status 1 on any failure.

import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';
import { servePage } from './chromium.mjs';
import { seedLog, storedLog, todayText } from './store.mjs';
import { pageChecks, show } from './page_checks.mjs';
import { typeToFuel, typeTrip } from './trip.mjs';

const [web, work, shots] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!web || !work || !shots) {
  console.error('usage: node firefox.mjs WEB_DIR WORK_DIR SHOTS_DIR');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
fs.mkdirSync(work, { recursive: true });

function firefoxPath() {
  if (process.env.TANKORA_FIREFOX) return process.env.TANKORA_FIREFOX;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['firefox-esr', 'firefox']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  return '/usr/bin/firefox-esr';
}

const { fail, ok, check, shot, screenLines, expectScreen, expectNotice, expectEnded,
        expectTabLeavesScreen, ready, runParts } = pageChecks({
  shots, prefix: 'firefox: ', readySeconds: 20,
  waitFor: (page, fn, arg, timeout) => page.waitForFunction(fn, { timeout }, arg) });

async function open(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => fail('page error: ' + (error.message || error)));
  // The keyboard over WebDriver BiDi knows the space bar as ' ', the shared trip as 'Space'.
  const press = page.keyboard.press.bind(page.keyboard);
  page.keyboard.press = (key, options) => press(key === 'Space' ? ' ' : key, options);
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(url);
  await ready(page);
  return page;
}

async function quit(page, what) {
  await page.keyboard.press('q');
  await page.keyboard.press('Space');
  await expectEnded(page, what);
}

// ---- The parts ----------------------------------------------------------------------------

// A whole run by keyboard, the record in the storage and the log's state after a reload.
async function road(browser, url) {
  const page = await open(browser, url);
  await expectScreen(page, 'Press any key...', 'road');
  await shot(page, 'title');
  await page.focus('#screen');
  await typeTrip(page, '300', '10');
  await expectScreen(page, 'Number of records 1', 'road');
  await shot(page, 'results');
  await quit(page, 'road');
  const today = await todayText(page);
  const log = await storedLog(page);
  check(log === `30,"${today}"\r\n`, `road: the log holds ${show(log)}`,
        `road: the log holds ${show(log)}`);
  check(await page.evaluate(() => document.getElementById('again').textContent === 'Run again' &&
                            !/status/i.test(document.getElementById('controls').textContent)),
        'road: the end offers "Run again" with no exit status in sight',
        'road: the end does not read "Run again" alone');
  await shot(page, 'ended');
  await page.reload();
  await ready(page);
  await expectNotice(page, 'The log holds 1 record.', 'road, reloaded');
  await page.close();
}

// Which keys the page keeps: a key event the page lets pass is one whose default it does not
// prevent. Tab, pressed for real, leaves the screen at the title and stays in number entry.
async function keys(browser, url) {
  const page = await open(browser, url);
  await page.focus('#screen');
  const passes = (init) => page.evaluate((i) => {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...i });
    document.getElementById('screen').dispatchEvent(event);
    return !event.defaultPrevented;
  }, init);
  const browserKeys = [
    { key: 'F5', code: 'F5' }, { key: 'r', code: 'KeyR', ctrlKey: true },
    { key: 'l', code: 'KeyL', ctrlKey: true }, { key: '=', code: 'Equal', ctrlKey: true },
    { key: '-', code: 'Minus', ctrlKey: true }, { key: 'F11', code: 'F11' },
    { key: 'F12', code: 'F12' }, { key: 'ArrowLeft', code: 'ArrowLeft', altKey: true },
  ];
  for (const [screen, enter] of [['the title', null], ['number entry', 'g']]) {
    if (enter) {
      await page.keyboard.press('Space');
      await page.keyboard.press(enter);
      await expectScreen(page, 'Miles done ?', 'keys');
    }
    const kept = [];
    for (const init of browserKeys) if (!await passes(init)) kept.push(init);
    check(kept.length === 0, `keys: at ${screen} the browser's own keys pass`,
          `keys: at ${screen} the page keeps ${show(kept)}`);
  }
  check(!await passes({ key: 'Tab', code: 'Tab' }), 'keys: the page keeps Tab in number entry',
        'keys: Tab in number entry passes to the browser');
  await page.keyboard.press('1');
  await page.keyboard.press('Tab');
  await page.keyboard.press('2');
  await expectScreen(page, 'Miles done ? 1 2', 'keys: Tab in number entry');

  await page.reload();
  await ready(page);
  await expectTabLeavesScreen(page, () => page.keyboard.press('Tab'));
  await page.close();
}

// F5 and Ctrl-R typed for real (xdotool) into Firefox with a window on the X display in
// DISPLAY: only real presses reach the browser's own shortcuts.
async function keysForReal(url) {
  if (!process.env.DISPLAY) {
    fail('the real keys need an X display (DISPLAY)');
    return;
  }
  const windowed = await puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath(),
                                            headless: false, args: ['--width=1300',
                                                                    '--height=800'] });
  try {
    const page = (await windowed.pages())[0];
    page.on('pageerror', (error) => fail('page error: ' + (error.message || error)));
    await page.goto(url);
    await ready(page);
    const windows = execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'firefox'])
        .toString().trim().split('\n');
    execFileSync('xdotool', ['windowfocus', '--sync', windows[windows.length - 1]]);
    for (const key of ['F5', 'ctrl+r']) {
      await page.focus('#screen');
      await page.evaluate(() => { window.notReloaded = true; });
      const reloaded = page.waitForNavigation({ timeout: 10000 }).then(() => true, () => false);
      execFileSync('xdotool', ['key', '--clearmodifiers', key]);
      check(await reloaded && await page.evaluate(() => window.notReloaded === undefined),
            `keys: ${key} at the title reloads the page`, `keys: ${key} did not reload the page`);
      await ready(page);
    }
  } finally {
    await windowed.close();
  }
}

// Two tabs at the fuel at once, appending in either order and in the same moment: both records.
async function twoTabs(browser, url) {
  const a = await open(browser, url);
  const b = await open(browser, url);
  const today = await todayText(a);
  const seed = '10,"12-01-2026"\r\n';
  const line = (figure) => `${figure},"${today}"\r\n`;
  async function toFuel(page, miles) {
    await page.bringToFront();
    await page.focus('#screen');
    await typeToFuel(page, miles);
    await expectScreen(page, 'Number of Gallons used? 10', 'two tabs, at the fuel');
  }
  async function finish(page, records) {
    await page.bringToFront();
    await page.keyboard.press('Enter');
    await expectScreen(page, `Number of records ${records}`, 'two tabs, the results');
  }
  const orders = [
    { name: 'A appends first', steps: async () => { await finish(a, 2); await finish(b, 3); },
      log: [seed + line(20) + line(40)] },
    { name: 'B appends first', steps: async () => { await finish(b, 2); await finish(a, 3); },
      log: [seed + line(40) + line(20)] },
    { name: 'both in the same moment', steps: async () => {
      await Promise.all([a.keyboard.press('Enter'), b.keyboard.press('Enter')]);
      await expectScreen(a, 'Number of records', 'two tabs, A');
      await expectScreen(b, 'Number of records', 'two tabs, B');
    }, log: [seed + line(20) + line(40), seed + line(40) + line(20)] },
  ];
  for (const order of orders) {
    await seedLog(a, seed);
    await a.reload();
    await b.reload();
    await ready(a);
    await ready(b);
    await toFuel(a, '200');
    await toFuel(b, '400');
    await order.steps();
    const log = await storedLog(a);
    check(order.log.includes(log), `two tabs, ${order.name}: the log holds ${show(log)}`,
          `two tabs, ${order.name}: the log holds ${show(log)}, not ${show(order.log)}`);
    for (const [name, page] of [['A', a], ['B', b]]) {
      await quit(page, `two tabs, ${order.name}, tab ${name}`);
      await expectNotice(page, 'The log holds 3 records.', `two tabs, ${order.name}, tab ${name}`);
    }
  }
  await shot(b, 'tabs');
  await a.close();
  await b.close();
}

// Replace: an LF log taken after the question, a text file refused with its line, Undo.
async function replacing(browser, url) {
  const page = await open(browser, url);
  const start = '30,"12-01-2026"\r\n31,"12-08-2026"\r\n';
  await seedLog(page, start);
  await page.reload();
  await ready(page);
  await expectNotice(page, 'The log holds 2 records.', 'replace, the log before');
  const hand = async (name, text) => {
    const file = path.join(work, name);
    fs.writeFileSync(file, text, 'latin1');
    await (await page.$('#replace-file')).uploadFile(file);
  };
  const lf = '29.5,"12-21-2026"\n31.2,"12-22-2026"\n33,"12-23-2026"\n';
  await hand('pump.dat', lf);
  await expectNotice(page, 'Replace 2 records with the 3 in pump.dat?', 'replace, LF log');
  await shot(page, 'replace-question');
  await page.click('#ask-yes');
  await expectNotice(page, 'Log replaced by pump.dat: 3 records.', 'replace, LF log');
  check(await storedLog(page) === lf, 'replace: the LF log is stored as handed in',
        'replace: the stored log is not the LF log');
  await page.click('#undo');
  await expectNotice(page, 'Replace undone. The log holds 2 records.', 'replace, Undo');
  check(await storedLog(page) === start, 'replace: Undo puts the old log back',
        `replace: after Undo the log is ${show(await storedLog(page))}`);
  await hand('nodate.dat', '30\r\n');
  await expectNotice(page, 'Log not replaced: nodate.dat, line 1: Input past end of file',
                     'replace, a figure without its date');
  check(await storedLog(page) === start, 'replace: the refused file changed nothing',
        'replace: a refused file changed the log');
  await shot(page, 'replace-refused');
  await page.close();
}

// The screen's text, the polite live region and the graph's sentence.
async function screenReader(browser, url) {
  const page = await open(browser, url);
  await seedLog(page, '28.1,"12-01-2026"\r\n35.71,"12-08-2026"\r\n');
  await page.reload();
  await ready(page);
  await page.focus('#screen');
  await typeTrip(page, '300', '10');
  await expectScreen(page, 'Number of records 3', 'reader');
  const text = await page.evaluate(() => ({
    screen: document.getElementById('screen-text').textContent,
    live: document.getElementById('announce').textContent,
    polite: document.getElementById('announce').getAttribute('aria-live'),
  }));
  for (const want of ['Average =31.27', 'Max =35.71', 'Min =28.10',
                      'Trend of 3 records: first 28.10, last 30.00, lowest 28.10, highest 35.71 ' +
                          'miles per gallon.']) {
    check(text.screen.includes(want) && text.live.includes(want) && text.polite === 'polite',
          `reader: "${want}" is on the page and announced politely`,
          `reader: "${want}" missing: ${show(text)}`);
  }
  await page.close();
}

// A page once visited runs with the server gone; from a file it says to serve it.
async function offline(browser) {
  const server = await servePage(web);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const page = await open(browser, url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                             { timeout: 5000 }).catch(() => page.reload());
  await ready(page);
  check(await page.evaluate(() => navigator.serviceWorker.controller !== null),
        'offline: the service worker controls the page', 'offline: no service worker in control');
  const closed = new Promise((resolve) => server.close(resolve));
  server.closeAllConnections();
  await closed;
  check(await fetch(url).then(() => false, () => true), 'offline: the server is gone',
        'offline: the server still answers');
  await page.reload();
  await ready(page);
  await page.focus('#screen');
  await typeTrip(page, '300', '10');
  await expectScreen(page, 'Number of records', 'offline, reloaded without a server');
  await shot(page, 'offline');
  await page.close();

  const fromFile = await browser.newPage();
  await fromFile.goto('file://' + path.join(web, 'index.html'));
  await fromFile.waitForFunction(() => document.getElementById('loading-text').textContent
      .startsWith('Serve'), { timeout: 10000 }).catch(() => {});
  const sentence = await fromFile.evaluate(() =>
    document.getElementById('loading-text').textContent);
  check(sentence === 'Serve this folder over HTTP, e.g. make serve-web: browsers do not run it ' +
        'from a file', `file://: "${sentence}"`, `file://: "${sentence}"`);
  await fromFile.close();
}

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath(),
                                         headless: true,
                                         extraPrefsFirefox: { 'dom.serviceWorkers.enabled': true } });
await runParts({
  road: () => road(browser, url), keys: () => keys(browser, url),
  'real keys': () => keysForReal(url),
  tabs: () => twoTabs(browser, url), replace: () => replacing(browser, url),
  reader: () => screenReader(browser, url), offline: () => offline(browser),
}, async () => {
  await browser.close();
  server.close();
});
