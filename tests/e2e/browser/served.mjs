// The page served by `tankora --serve`, in the system's Chromium, on the directory a native run
// in tmux uses at the same time: two tabs and the native run append at once, every record
// lands in the one mileage.dat, each line whole, each run's results count its own trip; a phone
// run by taps appends the very bytes the native run wrote for the same trip; once the server
// is gone, a trip in progress ends with "Device unavailable" and no new trip is run.
//
//   node served.mjs ADDRESS DIR SHOTS_DIR TMUX_SOCKET SERVER_PID
//
// ADDRESS is the printed one with its token, DIR the served directory (the native run's), the
// native run sits at its title in the tmux session `main` on TMUX_SOCKET.

import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { chromiumOptions } from './chromium.mjs';
import { todayText } from './store.mjs';
import { pageChecks, show } from './page_checks.mjs';

const [address, dir, shots, socket, serverPid] = process.argv.slice(2);
if (!address || !dir || !shots || !socket || !serverPid) {
  console.error('usage: node served.mjs ADDRESS DIR SHOTS_DIR TMUX_SOCKET SERVER_PID');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const { fail, ok, check, shot, expectScreen, expectNotice, expectEnded, ready,
        runParts } = pageChecks({
  shots, waitFor: (page, fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout }) });

const log = () => fs.readFileSync(path.join(dir, 'mileage.dat'), 'latin1');
const tmux = (...args) => execFileSync('tmux', ['-L', socket, ...args], { encoding: 'utf8' });
const nativeScreen = () => tmux('capture-pane', '-p', '-t', 'main:0.0');
async function nativeShows(text, what) {
  for (let i = 0; i < 100; ++i) {
    if (nativeScreen().includes(text)) {
      ok(`${what}: the native screen shows "${text}"`);
      return true;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  fail(`${what}: the native screen does not show "${text}":\n${nativeScreen()}`);
  return false;
}
const recordsOn = (lines) => {
  const found = lines.join('\n').match(/Number of records +(\d+)/);
  return found ? Number(found[1]) : null;
};
const screenLines = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#screen-text p')].map((line) => line.textContent));

async function typeTo(page, miles, fuel) {
  await page.focus('#screen');
  await page.keyboard.press('Space');
  await page.keyboard.press('g');
  await page.keyboard.type(miles);
  await page.keyboard.press('Enter');
  await page.keyboard.type(fuel);
}

const browser = await chromium.launch(chromiumOptions());
let today = '';

// Two tabs and the native run, appending in the same moment.
async function atOnce() {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const tabs = [await context.newPage(), await context.newPage()];
  for (const tab of tabs) {
    tab.on('pageerror', (error) => fail('tab page error: ' + error.message));
    await tab.goto(address);
    await ready(tab);
    await expectScreen(tab, 'Press any key...', 'a served tab');
  }
  today = await todayText(tabs[0]);
  check(!(await tabs[0].evaluate(() => location.hash)), 'the token is taken off the address bar',
        'the token stays in the address bar');
  await typeTo(tabs[0], '300', '10');
  await typeTo(tabs[1], '250', '10');
  tmux('send-keys', '-t', 'main:0.0', 'Space');
  await nativeShows('(G)allons', 'native');
  tmux('send-keys', '-t', 'main:0.0', 'g');
  tmux('send-keys', '-t', 'main:0.0', '-l', '280');
  tmux('send-keys', '-t', 'main:0.0', 'Enter');
  tmux('send-keys', '-t', 'main:0.0', '-l', '10');
  await nativeShows('Number of Gallons used? 10', 'native');
  // Enter everywhere at once.
  tmux('send-keys', '-t', 'main:0.0', 'Enter');
  await Promise.all(tabs.map((tab) => tab.keyboard.press('Enter')));
  const counts = [];
  for (const [i, tab] of tabs.entries()) {
    await expectScreen(tab, 'Number of records', `tab ${i + 1}, the results`);
    counts.push(recordsOn(await screenLines(tab)));
  }
  await nativeShows('Number of records', 'native, the results');
  counts.push(recordsOn(nativeScreen().split('\n')));
  const text = log();
  const lines = text.split('\r\n');
  check(lines.pop() === '' && lines.length === 3, `the log holds three whole lines ${show(text)}`,
        `the log is not three whole lines: ${show(text)}`);
  const want = [30, 25, 28].map((figure) => `${figure},"${today}"`).sort();
  check(JSON.stringify([...lines].sort()) === JSON.stringify(want),
        'every run\'s record is in the log', `the log holds ${show(text)}, not ${show(want)}`);
  // Each run counts the records up to its own: the appends come one after another, and each
  // reads the log after its own.
  check(counts.every((n) => n >= 1 && n <= 3) && counts[0] !== counts[1],
        `each run counts its own trip (${counts})`, `the runs' counts are ${counts}`);
  await shot(tabs[0], 'served-tab-results');
  for (const tab of tabs) {
    await tab.keyboard.press('q');
    await tab.keyboard.press('Space');
    await expectEnded(tab, 'a served tab');
    // Once its run has ended, a tab says what the served log holds.
    await expectNotice(tab, `The log at ${new URL(address).host} holds 3 records.`,
                       'a served tab, after the runs');
  }
  tmux('send-keys', '-t', 'main:0.0', 'q');
  await nativeShows('Thanks for using', 'native');
  tmux('send-keys', '-t', 'main:0.0', 'Space');
  await nativeShows('tankora-e2e exited with 0', 'native, the end');
  await context.close();
}

// A phone, by taps alone: the same trip as the native run appends the same bytes.
async function phone() {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                             deviceScaleFactor: 3, isMobile: true,
                                             hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => fail('phone page error: ' + error.message));
  await page.goto(address);
  await ready(page);
  const before = log();
  const tap = (key) => page.tap(`#keypad button[data-key="${key}"]`);
  await tap(' ');
  await expectScreen(page, '(G)allons', 'phone');
  await tap('g');
  await expectScreen(page, 'Miles done ?', 'phone');
  for (const key of ['2', '8', '0']) await tap(key);
  await tap('Enter');
  await expectScreen(page, 'Number of Gallons used?', 'phone');
  for (const key of ['1', '0']) await tap(key);
  await tap('Enter');
  await expectScreen(page, 'Number of records 4', 'phone, the results');
  await shot(page, 'served-phone-results');
  const added = log().slice(before.length);
  const native = before.split('\r\n').find((line) => line.startsWith('28,')) + '\r\n';
  check(log().startsWith(before) && added === native,
        `phone: the appended line ${show(added)} is the native run's`,
        `phone: appended ${show(added)}, the native run wrote ${show(native)}`);
  await tap('q');
  await tap(' ');
  await expectEnded(page, 'phone');

  // The server goes while a trip is typed: the trip ends with the error, and the next is not
  // run.
  await page.click('#again');
  await expectScreen(page, 'Press any key...', 'phone, again');
  await tap(' ');
  await tap('g');
  for (const key of ['3', '0', '0']) await tap(key);
  await tap('Enter');
  for (const key of ['1', '0']) await tap(key);
  process.kill(Number(serverPid), 'SIGTERM');
  for (let i = 0; i < 50; ++i) {
    try {
      process.kill(Number(serverPid), 0);
    } catch {
      break;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  const kept = log();
  await tap('Enter');
  await expectScreen(page, 'Device unavailable', 'phone, the server gone');
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  check(/not logged/.test(notice), `phone: the notice says ${show(notice)}`,
        `phone: the notice says ${show(notice)}`);
  await shot(page, 'served-phone-unreachable');
  await tap(' ');
  await page.waitForFunction(() => !document.getElementById('ended').hidden);
  await page.click('#again');
  await page.waitForFunction(() => /cannot be reached/.test(
    document.getElementById('notice').textContent), null, { timeout: 10000 }).then(
    () => ok('phone: a new trip is refused in words while the server is gone'),
    () => fail('phone: no words for the server that is gone'));
  // The last run's screen stays, with "Run again" beside it: no title of a new run.
  const screen = (await screenLines(page)).join('\n');
  const ended = await page.evaluate(() => !document.getElementById('ended').hidden);
  check(!screen.includes('Press any key...') && ended, 'phone: no trip is run',
        `phone: a trip runs without the server: ${show(screen)}`);
  check(log() === kept, 'phone: the log is as the server left it',
        `phone: the log changed: ${show(log())}`);
  await shot(page, 'served-phone-refused');
  await context.close();
}

await runParts({ atOnce, phone }, () => browser.close());
