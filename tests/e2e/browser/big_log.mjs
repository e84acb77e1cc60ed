// One round of a big stored log, shared by the page's app test and its long-task benchmark: a
// log of 2.6 million records (44 MB) stored as the page stores it, counted at load, then
// replaced by a file of one record more. Resolves to the durations of Chromium's long-task
// entries (ms) at load and during the Replace; the notices are checked through
// `expectNotice`, page errors reported through `fail`.

import fs from 'node:fs';
import path from 'node:path';

export const BIG_LOG_RECORDS = 2600000;

export async function bigLogRound(browser, url, work, { ready, expectNotice, fail }) {
  const records = BIG_LOG_RECORDS;
  const line = '30,"12-21-1998"\r\n';
  const bigFile = path.join(work, 'big.dat');
  fs.writeFileSync(bigFile, line.repeat(records + 1), 'latin1');
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('pageerror', (error) => fail('big log page error: ' + error.message));
  await page.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(Math.round(entry.duration));
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(url);
  await ready(page);
  // The stored log, made in the page from one line and stored as the page stores it.
  await page.evaluate(([text, count]) => new Promise((resolve, reject) => {
    const bytes = new Uint8Array(text.length * count);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    for (let done = text.length; done < bytes.length; done *= 2) {
      bytes.copyWithin(done, 0, Math.min(done, bytes.length - done));
    }
    const open = indexedDB.open('tankora', 1);
    open.onsuccess = () => {
      const transaction = open.result.transaction('files', 'readwrite');
      transaction.objectStore('files').put(new Blob([bytes]), 'mileage.dat');
      transaction.oncomplete = () => { open.result.close(); resolve(); };
      transaction.onerror = () => reject(transaction.error);
    };
    open.onerror = () => reject(open.error);
  }), [line, records]);
  const tasks = () => page.evaluate(() => window.longTasks.slice());

  await page.reload();
  await ready(page, 60);
  await expectNotice(page, `The log holds ${records} records.`, 'big log, at load', 60);
  const atLoad = await tasks();

  await page.evaluate(() => { window.longTasks = []; });
  await page.setInputFiles('#replace-file', bigFile);
  await expectNotice(page, `Replace ${records} records with the ${records + 1} in big.dat?`,
                     'big log, Replace', 60);
  await page.click('#ask-yes');
  await expectNotice(page, `Log replaced by big.dat: ${records + 1} records.`, 'big log, Replace',
                     60);
  const atReplace = await tasks();
  await context.close();
  return { atLoad, atReplace };
}
