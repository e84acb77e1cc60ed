// The log in the browser's storage, shared by every tab of the page, and the program's working
// copy of it.
import {
  CHANNEL_NAME, DB_NAME, DB_STORE, LOCK_NAME, LOG_NAME, LOG_PATH, REPLACED,
} from './names.js';
import { Module } from './program.js';
import { fromStored, toStored } from './storage_rules.js';

// One IndexedDB record holds mileage.dat's bytes; the program works on a copy in the module's
// in-memory file system, which its append brings up to date from the store under the log's
// lock and writes back before it lets the lock go. The store is written here rather than
// through emscripten's IDBFS: the IDBFS of the emscripten we build with drops the storage's
// errors and never answers when a transaction is aborted at its commit (as a full quota
// does), and a trip must be told "Disk full" or "Permission denied" instead of waiting for
// ever.

export let database = null;
let channel = null;

// A connection the browser closes (the site's data cleared) is forgotten, to be opened again.
function watch(opened) {
  opened.onclose = () => {
    if (database === opened) database = null;
  };
  return opened;
}

function closing(error) {
  return error && error.name === 'InvalidStateError';
}

// Opens the browser's storage again where the connection was closed: the next run then finds
// the log as stored now (after cleared storage, none: it starts a fresh log as a first run
// does). Without storage it stays without.
export async function reopenStorage() {
  if (database) return;
  try {
    database = watch(await openDatabase());
  } catch (error) {
    console.error('tankora: the browser storage could not be opened again:', error);
  }
}

// Runs work on the database, opened again once if the browser closed it meanwhile.
export async function withDatabase(work) {
  await reopenStorage();
  try {
    return await work();
  } catch (error) {
    if (!closing(error)) throw error;
    database = null;
    await reopenStorage();
    return work();
  }
}

// Runs work holding the log's lock, which every tab of the page takes for its appends,
// downloads and replaces. A browser without Web Locks (a page served over plain HTTP to
// another machine) has no lock across tabs: the work then only runs after this tab's other
// work.
let unlockedQueue = Promise.resolve();
export function withLogLock(work) {
  if (navigator.locks) return navigator.locks.request(LOCK_NAME, work);
  const done = unlockedQueue.then(work);
  unlockedQueue = done.catch(() => {});
  return done;
}

function openDatabase() {
  return new Promise((resolve, reject) => {
    let request;
    try {
      request = indexedDB.open(DB_NAME, 1);
    } catch (error) {
      reject(error);
      return;
    }
    request.onupgradeneeded = () => request.result.createObjectStore(DB_STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new DOMException('storage blocked', 'InvalidStateError'));
  });
}

function storedValue(key) {
  return new Promise((resolve, reject) => {
    let transaction;
    try {
      transaction = database.transaction(DB_STORE, 'readonly');
    } catch (error) {
      reject(error);
      return;
    }
    const request = transaction.objectStore(DB_STORE).get(key);
    request.onsuccess = () => resolve(request.result);
    transaction.onabort = () => reject(transaction.error);
  });
}

// The stored log's bytes, or null when there is none.
export async function storedLog() {
  return fromStored(await storedValue(LOG_NAME));
}

// The log a Replace put aside, { old, replacement, name } with the logs' bytes, or null.
export async function storedAside() {
  const aside = await storedValue(REPLACED);
  if (!aside) return null;
  return { old: await fromStored(aside.old), replacement: await fromStored(aside.replacement),
           name: aside.name };
}

// Resolves once the bytes are on the storage's medium (null removes the log), together with
// the log put aside for Undo (none: no Undo any more); the storage keeps its old copies when
// the transaction fails, whether it is refused at once or aborted when it commits.
export function storeLog(bytes, putAside = null) {
  return new Promise((resolve, reject) => {
    let transaction;
    try {
      transaction = database.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
      const store = transaction.objectStore(DB_STORE);
      if (bytes) {
        store.put(toStored(bytes), LOG_NAME);
      } else {
        store.delete(LOG_NAME);
      }
      if (putAside) {
        store.put({ old: toStored(putAside.old), replacement: toStored(putAside.replacement),
                    name: putAside.name }, REPLACED);
      } else {
        store.delete(REPLACED);
      }
    } catch (error) {
      if (transaction) transaction.abort();
      reject(error);
      return;
    }
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error);
  });
}

export function workingLog() {
  return Module.FS.analyzePath(LOG_PATH).exists ? Module.FS.readFile(LOG_PATH) : null;
}

export function setWorkingLog(bytes) {
  if (bytes) {
    Module.FS.writeFile(LOG_PATH, bytes);
  } else if (Module.FS.analyzePath(LOG_PATH).exists) {
    Module.FS.unlink(LOG_PATH);
  }
}

// Tells the other tabs that the stored log changed: they read it again before they use it.
export function tellOtherTabs(what) {
  if (channel) channel.postMessage({ what });
}

// The append's lock: held from before the program opens the log until it has closed it.
export let releaseLock = null;

export function lockLog() {
  return new Promise((held) => {
    withLogLock(() => new Promise((release) => {
      const done = (answer) => {
        if (!answer) release();
        held(answer);
      };
      releaseLock = release;
      withDatabase(() => {
        if (!database) return undefined;  // no storage: the keep that follows refuses the trip
        return storedLog().then((bytes) => setWorkingLog(bytes));
      }).then(() => {
        done(true);
      }, (error) => {
        console.error('tankora: the stored log could not be read:', error);
        releaseLock = null;
        done(false);
      });
    })).catch((error) => {
      console.error('tankora: the log could not be locked:', error);
      held(false);
    });
  });
}

export function unlockLog() {
  const release = releaseLock;
  releaseLock = null;
  if (release) release();
}

// The program's append asks for this, holding the lock, before it closes the log and shows

// Opens the browser's storage and takes the stored log as the working copy; without storage
// (refused, or none in this browser) the page runs with no log kept.
export async function openStorage() {
  try {
    database = watch(await openDatabase());
    setWorkingLog(await storedLog());
  } catch (error) {
    database = null;
    console.error('tankora: no browser storage:', error);
  }
}

// Listens for the other tabs' changes of the stored log.
export function listenToOtherTabs(changed) {
  if (typeof BroadcastChannel !== 'undefined') {
    channel = new BroadcastChannel(CHANNEL_NAME);
    channel.onmessage = (event) => changed(event.data && event.data.what);
  }
}
