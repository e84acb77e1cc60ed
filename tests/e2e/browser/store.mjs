// The page's storage as the tests see it, through either driver (playwright-core or
// puppeteer-core, whose page.evaluate both take one argument after the function).

// The stored log's bytes, read from the page's storage as latin1 text ('' when there is none).
export function storedLog(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('tankora', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const request = open.result.transaction('files').objectStore('files').get('mileage.dat');
      request.onsuccess = async () => {
        // A Blob as the page stores it, or the byte array of earlier pages.
        const value = request.result;
        const bytes = !value ? new Uint8Array(0)
            : new Uint8Array(value instanceof Blob ? await value.arrayBuffer() : value);
        open.result.close();
        let text = '';
        for (let i = 0; i < bytes.length; i += 65536) {
          text += String.fromCharCode(...bytes.subarray(i, i + 65536));
        }
        resolve(text);
      };
      request.onerror = () => reject(request.error);
    };
    open.onerror = () => reject(open.error);
  }));
}

// Puts a log (latin1 text) into the page's storage, as an earlier run would have left it (as a
// byte array, the form earlier pages stored, which the page still reads).
export function seedLog(page, text) {
  return page.evaluate((latin1) => new Promise((resolve, reject) => {
    const open = indexedDB.open('tankora', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const transaction = open.result.transaction('files', 'readwrite');
      transaction.objectStore('files').put(Uint8Array.from(latin1, (c) => c.charCodeAt(0)),
                                           'mileage.dat');
      transaction.oncomplete = () => {
        open.result.close();
        resolve();
      };
      transaction.onerror = () => reject(transaction.error);
    };
    open.onerror = () => reject(open.error);
  }), text);
}

// Today's date as the log writes it, by the page's own clock.
export function todayText(page) {
  return page.evaluate(() => {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${two(now.getMonth() + 1)}-${two(now.getDate())}-${now.getFullYear()}`;
  });
}
