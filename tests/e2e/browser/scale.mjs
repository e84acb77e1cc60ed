// The page's screen sizes, in the system's headless Chromium: for pages of many sizes and pixel
// ratios (laptops, desktops, phones), the canvas must be, below two device pixels a CSS pixel,
// the 640 x 200 screen enlarged by the pair the shared rule gives for the room the page has,
// and from two on the largest size near 4:3 in that room; the page, screen and controls, must
// fit the window. The rules are checked here against models written from their text: of the
// pairs that fit, the largest picture within 5 % of 4:3; with none that near, the shape nearest
// 4:3 by ratio, the larger picture on a tie; of the free sizes, the largest within 5 % of 4:3.
//
//   node scale.mjs WEB_DIR
//
// Prints "ok: ..." lines; exit status 1 on any failure.

import { chromium } from 'playwright-core';
import { chromiumOptions, servePage } from './chromium.mjs';
import { freeSizeModel } from './size_model.mjs';

const [web] = process.argv.slice(2);
if (!web) {
  console.error('usage: node scale.mjs WEB_DIR');
  process.exit(2);
}

let failures = 0;
function fail(message) {
  console.error('FAIL: ' + message);
  ++failures;
}

function modelPair(width, height) {
  const target = 4 / 3;
  const slack = 1e-9;
  const shape = (x, y) => (640 * x) / (200 * y);
  const distance = (x, y) => Math.max(shape(x, y), target) / Math.min(shape(x, y), target);
  let best = null;
  let bestNear = false;
  for (let x = 1; 640 * x <= width; ++x) {
    for (let y = 1; 200 * y <= height; ++y) {
      const near = Math.abs(shape(x, y) / target - 1) <= 0.05 + slack;
      if (!best) {
        best = { x, y };
        bestNear = near;
        continue;
      }
      const d = distance(x, y), bd = distance(best.x, best.y);
      const area = x * y, bestArea = best.x * best.y;
      let wins;
      if (near !== bestNear) wins = near;
      else if (near) wins = area !== bestArea ? area > bestArea : Math.abs(d - bd) > slack ? d < bd : x > best.x;
      else wins = Math.abs(d - bd) > slack ? d < bd : area !== bestArea ? area > bestArea : x > best.x;
      if (wins) {
        best = { x, y };
        bestNear = near;
      }
    }
  }
  return best || { x: 1, y: 1 };  // the window's and the page's choice where nothing fits
}

// CSS viewport sizes and pixel ratios: laptops, desktops, a 4K screen, tablets and phones.
const sizes = [
  [1280, 720, 1], [1366, 768, 1], [1440, 900, 1], [1536, 864, 1], [1600, 900, 1],
  [1920, 1080, 1], [1920, 1200, 1], [2560, 1440, 1], [3840, 2160, 1], [1400, 1100, 1],
  [1280, 1024, 1], [1024, 768, 1], [800, 600, 1], [700, 500, 1], [660, 260, 1],
  [1280, 720, 1.5], [1440, 900, 2], [1920, 1080, 2], [1280, 800, 2],
  [390, 844, 3], [844, 390, 3], [412, 915, 2.625], [915, 412, 2.625], [768, 1024, 2],
  [1024, 768, 2], [360, 640, 3], [640, 360, 3],
];

const server = await servePage(web);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch(chromiumOptions());
try {
  for (const [width, height, ratio] of sizes) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
    const page = await context.newPage();
    await page.goto(url);
    // The page fits its canvas once the module has started, and again when the log's notice
    // takes its line (the last change of the layout at load): measure after both.
    await page.waitForFunction(() => document.querySelector('canvas').dataset.room !== undefined &&
                               document.getElementById('notice').textContent !== '',
                               null, { timeout: 20000 });
    const seen = await page.evaluate(async () => {
      await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
      const canvas = document.querySelector('canvas');
      const [width, height] = canvas.dataset.room.split(' ').map(Number);
      return { room: { width, height }, width: canvas.width, height: canvas.height,
               scroll: document.documentElement.scrollHeight, inner: window.innerHeight };
    });
    const whole = modelPair(seen.room.width, seen.room.height);
    const free = ratio >= 2 ? freeSizeModel(seen.room) : null;
    const want = free && free.width >= 640 && free.height >= 200 ? free
        : { width: 640 * whole.x, height: 200 * whole.y };
    const name = `${width} x ${height} at ${ratio} (room ${seen.room.width} x ${seen.room.height})`;
    if (seen.width !== want.width || seen.height !== want.height) {
      fail(`${name}: the page shows ${seen.width} x ${seen.height}, the rule gives ${
        want.width} x ${want.height}`);
    } else {
      console.log(`ok: ${name}: ${seen.width} x ${seen.height}`);
    }
    if (seen.room.height > 200 * ratio && seen.scroll > seen.inner) {
      fail(`${name}: the page is ${seen.scroll} px high in a ${seen.inner} px window`);
    }
    if (width === 1280 && height === 720 && ratio === 1 && (seen.width !== 640 || seen.height !== 400)) {
      fail(`a 1280 x 720 laptop page shows ${seen.width} x ${seen.height}, not 640 x 400`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failures > 0 ? 1 : 0);
