// The page's storage as the tests see it, through either driver (playwright-core or
// puppeteer-core, whose page.evaluate both take one argument after the function).

// The stored log's bytes, read from the page's storage as latin1 text ('' when there is none):
// the log last written whole with each trip's record since put in place, as the page joins them
// (its storage.js), so that a test sees what the page will read.
export function storedLog(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('tankora', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const transaction = open.result.transaction('files');
      const store = transaction.objectStore('files');
      const whole = store.get('mileage.dat');
      const trips = store.getAll(IDBKeyRange.bound(['mileage.dat'], ['mileage.dat', []]));
      transaction.oncomplete = async () => {
        // A Blob as the page stores it, or the byte array of earlier pages.
        const value = whole.result;
        let bytes = !value ? new Uint8Array(0)
            : new Uint8Array(value instanceof Blob ? await value.arrayBuffer() : value);
        for (const trip of trips.result) {
          const piece = new Uint8Array(trip.bytes);
          const grown = new Uint8Array(Math.max(bytes.length, trip.at + piece.length));
          grown.set(bytes);
          grown.set(piece, trip.at);
          bytes = grown;
        }
        open.result.close();
        let text = '';
        for (let i = 0; i < bytes.length; i += 65536) {
          text += String.fromCharCode(...bytes.subarray(i, i + 65536));
        }
        resolve(text);
      };
      transaction.onabort = () => reject(transaction.error);
    };
    open.onerror = () => reject(open.error);
  }));
}

// Puts a log (latin1 text) into the page's storage, as an earlier run would have left it: the
// whole log (as a byte array, the form earlier pages stored, which the page still reads), and no
// trip records after it.
export function seedLog(page, text) {
  return page.evaluate((latin1) => new Promise((resolve, reject) => {
    const open = indexedDB.open('tankora', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onsuccess = () => {
      const transaction = open.result.transaction('files', 'readwrite');
      const store = transaction.objectStore('files');
      store.put(Uint8Array.from(latin1, (c) => c.charCodeAt(0)), 'mileage.dat');
      store.delete(IDBKeyRange.bound(['mileage.dat'], ['mileage.dat', []]));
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
