// The page's whole enlargement factors, in the system's headless Chromium: for pages of many
// sizes and pixel ratios (laptops, desktops, phones), the canvas must be the 640 x 200 screen
// enlarged by the pair the shared rule gives for the room the page has. The rule is checked here
// against a model written from its text: of the pairs that fit, the largest picture within 5 % of
// 4:3; with none that near, the shape nearest 4:3 by ratio, the larger picture on a tie.
//
//   node scale.mjs WEB_DIR
//
// Prints "ok: ..." lines; exit status 1 on any failure.

import { chromium } from 'playwright-core';
import { chromiumOptions, servePage } from './chromium.mjs';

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
    // The page fits its canvas once the module has started; wait for a whole multiple.
    await page.waitForFunction(() => {
      const canvas = document.querySelector('canvas');
      return canvas && canvas.width % 640 === 0 && canvas.height % 200 === 0 &&
             document.getElementById('controls') !== null;
    }, null, { timeout: 20000 });
    await page.waitForTimeout(50);
    const seen = await page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const controls = document.getElementById('controls');
      const keypad = document.getElementById('keypad');
      const frame = getComputedStyle(document.querySelector('main'));
      const ratio = window.devicePixelRatio || 1;
      // The height the page's padding, its controls and (on touch screens) its keypad leave.
      const others = parseFloat(frame.paddingTop) + parseFloat(frame.paddingBottom) +
          controls.offsetHeight + (keypad.hidden ? 0 : keypad.offsetHeight);
      return {
        room: { width: Math.floor(document.documentElement.clientWidth * ratio),
                height: Math.floor(Math.max(200, window.innerHeight - others) * ratio) },
        x: canvas.width / 640,
        y: canvas.height / 200,
      };
    });
    const want = modelPair(seen.room.width, seen.room.height);
    const name = `${width} x ${height} at ${ratio} (room ${seen.room.width} x ${seen.room.height})`;
    if (seen.x !== want.x || seen.y !== want.y) {
      fail(`${name}: the page shows ${seen.x} x ${seen.y}, the rule gives ${want.x} x ${want.y}`);
    } else {
      console.log(`ok: ${name}: ${seen.x} x ${seen.y}`);
    }
    if (width === 1280 && height === 720 && ratio === 1 && (seen.x !== 1 || seen.y !== 2)) {
      fail(`a 1280 x 720 laptop page shows ${640 * seen.x} x ${200 * seen.y}, not 640 x 400`);
    }
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failures > 0 ? 1 : 0);
