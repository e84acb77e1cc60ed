// The checks the page's app tests make in either browser: counted failures, "ok:" lines,
// screenshots, and waits for the screen's text, the notice and the end. Playwright and
// puppeteer differ only in where waitForFunction takes its argument, so each test passes its
// own `waitFor(page, fn, arg, milliseconds)`.

import path from 'node:path';

export const show = (text) => JSON.stringify(text);

export function pageChecks({ shots, prefix = '', waitFor, readySeconds = 15 }) {
  let failures = 0;
  const fail = (message) => {
    console.error('FAIL: ' + prefix + message);
    ++failures;
  };
  const ok = (message) => console.log('ok: ' + prefix + message);
  const check = (condition, good, bad) => (condition ? ok(good) : fail(bad));

  const shot = (page, name) =>
    page.screenshot({ path: path.join(shots, prefix.replace(/: $/, '-') + name + '.png') });

  const screenLines = (page) => page.evaluate(() =>
    [...document.querySelectorAll('#screen-text p')].map((line) => line.textContent));

  // Waits until the screen's text holds a line that contains `text`.
  async function expectScreen(page, text, what, seconds = 10) {
    try {
      await waitFor(page, (t) => [...document.querySelectorAll('#screen-text p')]
          .some((line) => line.textContent.includes(t)), text, seconds * 1000);
      ok(`${what}: the screen shows "${text}"`);
      return true;
    } catch {
      fail(`${what}: the screen does not show "${text}"; it shows ${
        show(await screenLines(page))}`);
      return false;
    }
  }

  async function expectNotice(page, text, what, seconds = 10) {
    try {
      await waitFor(page, (t) => document.getElementById('notice').textContent === t, text,
                    seconds * 1000);
      ok(`${what}: the notice says "${text}"`);
    } catch {
      fail(`${what}: the notice says "${
        await page.evaluate(() => document.getElementById('notice').textContent)}", not "${text}"`);
    }
  }

  async function expectEnded(page, what) {
    try {
      await waitFor(page, () => !document.getElementById('ended').hidden &&
                    document.getElementById('ended').dataset.status === '0', null, 10000);
      ok(`${what}: the run ended normally`);
    } catch {
      fail(`${what}: the run did not end with status 0`);
    }
  }

  // At the title Tab is no key of the program's: `pressTab` (each driver types it its own way)
  // moves the focus off the screen, the screen says "Click here to type", and a click on that
  // gives the keys back.
  async function expectTabLeavesScreen(page, pressTab) {
    await page.focus('#screen');
    await pressTab();
    await waitFor(page, () => document.activeElement !== document.getElementById('screen'), null,
                  5000).catch(() => {});
    const after = await page.evaluate(() => ({
      active: document.activeElement.id || document.activeElement.tagName,
      hint: !document.getElementById('type-here').hidden,
    }));
    check(after.active !== 'screen', `keys: Tab at the title moves the focus to #${after.active}`,
          'keys: Tab at the title stayed on the screen');
    check(after.hint, 'keys: the screen says "Click here to type" once it lost the keys',
          'keys: no "Click here to type" after the screen lost the keys');
    await shot(page, 'keys-lost');
    await page.click('#type-here');
    check(await page.evaluate(() => document.activeElement.id === 'screen'),
          'keys: "Click here to type" gives the keys back', 'keys: the hint did not focus the screen');
  }

  const ready = (page, seconds = readySeconds) => waitFor(page, () => window.tankoraModule &&
      document.querySelector('#screen-text p'), null, seconds * 1000);

  // Runs the named parts (those in TANKORA_APP_PARTS, when set, else all), each failure counted
  // and the next part run all the same; then `close`, and exit status 1 after any failure.
  async function runParts(parts, close) {
    const only = process.env.TANKORA_APP_PARTS ? process.env.TANKORA_APP_PARTS.split(',') : null;
    try {
      for (const [name, part] of Object.entries(parts)) {
        if (only && !only.includes(name)) continue;
        try {
          await part();
        } catch (error) {
          fail(`${name}: ${error.stack || error}`);
        }
      }
    } finally {
      await close();
    }
    if (failures > 0) {
      console.error(`${failures} failure(s)`);
      process.exit(1);
    }
  }

  return { fail, ok, check, shot, screenLines, expectScreen, expectNotice, expectEnded,
           expectTabLeavesScreen, ready, runParts };
}
