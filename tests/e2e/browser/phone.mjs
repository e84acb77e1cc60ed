// The page on phones and desktops, in the system's headless Chromium: on four phones (touch
// only) in portrait and then turned to landscape, a whole run by taps, with the screen across
// the width in portrait, the screen, the keypad and every control in view in landscape, every
// control a fingertip's size, and the canvas sampled back to 640 x 200 equal to the headless
// host's picture; on a desktop at 100 % the exact picture at whole factors, and zoomed to
// 200 % a larger one. Screenshots of each go to SHOTS_DIR.
//
//   node phone.mjs WEB_DIR REFERENCE_DIR SHOTS_DIR
//
// REFERENCE_DIR holds title.pbm and results-1.pbm (the first trip, 300 miles on 10 gallons).
// Prints "ok: ..." lines; exit status 1 on any failure.

import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumOptions, servePage } from './chromium.mjs';
import { pageChecks, show } from './page_checks.mjs';
import { canvasPicture, differences, readPbm, writePbm } from './picture.mjs';
import { storedLog, todayText } from './store.mjs';

const [web, references, shots] = process.argv.slice(2).map((p) => p && path.resolve(p));
if (!web || !references || !shots) {
  console.error('usage: node phone.mjs WEB_DIR REFERENCE_DIR SHOTS_DIR');
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });

const { fail, ok, check, shot, expectScreen, expectEnded, ready, runParts } = pageChecks({
  shots, waitFor: (page, fn, arg, timeout) => page.waitForFunction(fn, arg, { timeout }) });

// The canvas sampled back equals the reference, with no blurred pixel (no flat block at whole
// factors); polled, for the program draws at its own pace.
async function expectPicture(page, name, what) {
  const want = readPbm(references, name);
  let got = null;
  for (let tries = 0; tries < 50; ++tries) {
    got = await canvasPicture(page);
    if (got.faults === 0 && differences(got.bits, want).count === 0) {
      ok(`${what}: the ${got.width} x ${got.height} canvas sampled back equals ${name}.pbm`);
      return got;
    }
    await page.waitForTimeout(100);
  }
  const diff = differences(got.bits, want);
  writePbm(path.join(shots, `${what.replace(/\W+/g, '-')}-got.pbm`), got.bits);
  fail(`${what}: ${got.faults} faults (first ${got.firstFault || '-'}), ${diff.count} pixels ` +
       `differ from ${name}.pbm (first ${diff.first || '-'})`);
  return got;
}

// Where the screen, the keys and the controls shown lie, in CSS pixels, once a frame has been
// drawn (the page fits the screen again when the controls change their size).
function layout(page) {
  return page.evaluate(async () => {
    await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
    const box = (element) => {
      const r = element.getBoundingClientRect();
      return { label: element.textContent.trim() || element.id, left: r.left, top: r.top,
               right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const canvas = document.getElementById('screen');
    const shown = (element) => element.offsetParent !== null;
    return {
      viewport: { width: document.documentElement.clientWidth, height: window.innerHeight },
      scroll: { width: document.documentElement.scrollWidth,
                height: document.documentElement.scrollHeight },
      ratio: devicePixelRatio,
      screen: box(canvas),
      backing: { width: canvas.width, height: canvas.height },
      keys: [...document.querySelectorAll('#keypad button')].filter(shown).map(box),
      controls: [...document.querySelectorAll('#controls button')].filter(shown).map(box),
    };
  });
}

function checkLayout(seen, what, landscape) {
  const { viewport, scroll, screen } = seen;
  const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= viewport.width + 0.5 &&
      r.bottom <= viewport.height + 0.5;
  check(scroll.width <= viewport.width, `${what}: no horizontal scrolling`,
        `${what}: the page is ${scroll.width} px wide in ${viewport.width}`);
  if (landscape) {
    const out = [screen, ...seen.keys, ...seen.controls].filter((r) => !inside(r));
    check(out.length === 0 && scroll.height <= viewport.height,
          `${what}: the screen, ${seen.keys.length} keys and ${seen.controls.length} controls ` +
          'in view, no scrolling',
          `${what}: outside the ${viewport.width} x ${viewport.height} viewport (page ${
            scroll.width} x ${scroll.height}): ${show(out.map((r) => r.label))}`);
  } else {
    check(screen.width >= 0.9 * viewport.width && inside(screen),
          `${what}: the screen is ${screen.width} of ${viewport.width} px across`,
          `${what}: the screen is ${show(screen)} in ${viewport.width} px`);
    const below = seen.keys.filter((r) => !inside(r));
    check(below.length === 0, `${what}: the keypad is in view under the screen`,
          `${what}: keys out of view: ${show(below.map((r) => r.label))}`);
  }
  const small = [...seen.keys, ...seen.controls].filter((r) => r.width < 44 || r.height < 44);
  check(small.length === 0, `${what}: every key and control at least 44 x 44 px`,
        `${what}: below 44 px: ${show(small)}`);
  // The canvas's pixels are the device's: its CSS size times the pixel ratio.
  const device = { width: screen.width * seen.ratio, height: screen.height * seen.ratio };
  const shape = (seen.backing.width / seen.backing.height) / (4 / 3);
  check(Math.abs(device.width - seen.backing.width) < 1 &&
        Math.abs(device.height - seen.backing.height) < 1 && shape >= 0.95 && shape <= 1.05,
        `${what}: ${seen.backing.width} x ${seen.backing.height} device pixels, ${
          shape.toFixed(3)} of 4:3`,
        `${what}: the canvas holds ${show(seen.backing)} shown at ${show(device)}, ${shape} of 4:3`);
}

// Phones as CSS viewports in portrait with their pixel ratios.
const PHONES = [
  { name: 'Galaxy S9', width: 360, height: 740, ratio: 4 },
  { name: 'iPhone 13', width: 390, height: 844, ratio: 3 },
  { name: 'Pixel 7', width: 412, height: 915, ratio: 2.625 },
  { name: 'iPhone SE', width: 320, height: 568, ratio: 2 },
];

// A run by taps, begun in portrait and ended turned to landscape.
async function phone(browser, url, { name, width, height, ratio }) {
  const context = await browser.newContext({ viewport: { width, height },
                                             deviceScaleFactor: ratio, isMobile: true,
                                             hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (error) => fail(`${name}: page error: ${error.message}`));
  await page.addInitScript(() => {
    window.keyEvents = 0;
    window.addEventListener('keydown', () => ++window.keyEvents, true);
  });
  await page.goto(url);
  await ready(page);
  const portrait = `${name} ${width} x ${height} portrait`;
  await expectScreen(page, 'Press any key...', portrait);
  checkLayout(await layout(page), portrait, false);
  await expectPicture(page, 'title', portrait);
  await shot(page, `${width}x${height}-title`);

  const tap = (key) => page.tap(`#keypad button[data-key="${key}"]`);
  await tap(' ');
  await expectScreen(page, '(G)allons', `${name}, after "Any key"`);
  await tap('g');
  await expectScreen(page, 'Miles done ?', `${name}, after G`);
  // The key legend's key (the program's Ctrl-T) shows the legend on row 25 and hides it.
  await tap('t');
  await expectScreen(page, '1 2 3 4 5 6 7 8 9 10', `${name}, after "Keys"`);
  await tap('t');
  await page.waitForFunction(() => ![...document.querySelectorAll('#screen-text p')]
      .some((line) => line.textContent.includes('1 2 3 4 5 6 7 8 9 10')), null, { timeout: 5000 })
      .then(() => ok(`${name}: "Keys" again hides the legend`),
            () => fail(`${name}: the legend stays after "Keys" again`));
  for (const key of ['3', '0', '0', 'Enter']) await tap(key);
  await expectScreen(page, 'Number of Gallons used?', `${name}, after the miles`);
  for (const key of ['1', '0', 'Enter']) await tap(key);
  await expectScreen(page, 'Number of records 1', `${name}, the results`);
  await expectPicture(page, 'results-1', portrait);

  // Turned: the screen fits the room beside the keypad.
  const landscape = `${name} ${height} x ${width} landscape`;
  await page.setViewportSize({ width: height, height: width });
  await page.waitForFunction(() => getComputedStyle(document.querySelector('main')).display ===
                             'grid', null, { timeout: 5000 });
  checkLayout(await layout(page), landscape, true);
  await expectPicture(page, 'results-1', landscape);
  await shot(page, `${height}x${width}-results`);
  await tap('q');
  await expectScreen(page, 'Thanks for using Tankora 4.4', `${name}, after Q`);
  await tap(' ');
  await expectEnded(page, name);
  checkLayout(await layout(page), `${landscape}, ended`, true);
  await shot(page, `${height}x${width}-ended`);
  const today = await todayText(page);
  const log = await storedLog(page);
  check(log === `30,"${today}"\r\n`, `${name}: the log holds the record ${show(log)}`,
        `${name}: the log holds ${show(log)}`);
  check(await page.evaluate(() => window.keyEvents) === 0, `${name}: no key event was needed`,
        `${name}: the run saw key events`);
  // Run again, broken off by the Ctrl C key at the miles.
  await page.tap('#again');
  await tap(' ');
  await tap('g');
  await tap('1');
  await expectScreen(page, 'Miles done ? 1', `${name}, run again`);
  await tap('c');
  await expectScreen(page, 'Miles done ? 1*Break*', `${name}, after "Ctrl C"`);
  await context.close();
}

// Desktops at 100 %: the exact picture at whole factors. The 1280 x 720 window zoomed to 200 %
// is what the page sees of it: a 640 x 360 CSS viewport at two device pixels a CSS pixel.
async function desktops(browser, url) {
  const sizes = {};
  for (const [width, height, ratio, what] of [[1280, 720, 1, '1280 x 720 at 100 %'],
                                              [1920, 1080, 1, '1920 x 1080 at 100 %'],
                                              [640, 360, 2, '1280 x 720 at 200 %']]) {
    const context = await browser.newContext({ viewport: { width, height },
                                               deviceScaleFactor: ratio });
    const page = await context.newPage();
    await page.goto(url);
    await ready(page);
    await expectScreen(page, 'Press any key...', what);
    const got = await expectPicture(page, 'title', what);
    sizes[what] = got;
    const seen = await layout(page);
    check(seen.scroll.height <= seen.viewport.height && seen.scroll.width <= seen.viewport.width,
          `${what}: screen and controls in view`, `${what}: the page scrolls: ${show(seen.scroll)}`);
    await shot(page, `desktop-${width}x${height}-${ratio}x`);
    await context.close();
  }
  const exact = sizes['1280 x 720 at 100 %'];
  check(exact.sx === 1 && exact.sy === 2, '1280 x 720 at 100 %: 640 x 400, as always',
        `1280 x 720 at 100 %: ${exact.width} x ${exact.height}`);
  const zoomed = sizes['1280 x 720 at 200 %'];
  check(zoomed.width * zoomed.height > exact.width * exact.height,
        `200 % zoom: ${zoomed.width} x ${zoomed.height} device pixels, larger than ${
          exact.width} x ${exact.height}`,
        `200 % zoom: ${zoomed.width} x ${zoomed.height}, not larger than at 100 %`);
}

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch(chromiumOptions());
const parts = { desktops: () => desktops(browser, url) };
for (const device of PHONES) parts[device.name] = () => phone(browser, url, device);
await runParts(parts, async () => {
  await browser.close();
  server.close();
});
