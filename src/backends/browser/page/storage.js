// The log in the browser's storage, shared by every tab of the page, and the program's working
// copy of it.
import {
  CHANNEL_NAME, DB_NAME, DB_STORE, LOCK_NAME, LOG_NAME, LOG_PATH, REPLACED,
} from './names.js';
import { Module } from './program.js';
import { fromStored, toStored } from './storage_rules.js';

// One IndexedDB record holds mileage.dat's bytes as last written whole, and the trips since
// then each add a record of their own, the bytes their append wrote and where: a trip stores
// only its line, however long the log. The program works on a copy in the module's in-memory
// file system, which its append brings up to date from the store under the log's lock and
// writes back before it lets the lock go. The store is written here rather than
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

// Reads in one transaction: ask(store) makes the requests and gives back what makes the answer
// once the transaction is complete.
function reading(ask) {
  return new Promise((resolve, reject) => {
    let transaction;
    try {
      transaction = database.transaction(DB_STORE, 'readonly');
    } catch (error) {
      reject(error);
      return;
    }
    const answer = ask(transaction.objectStore(DB_STORE));
    transaction.oncomplete = () => resolve(answer());
    transaction.onabort = () => reject(transaction.error);
  });
}

function storedValue(key) {
  return reading((store) => {
    const request = store.get(key);
    return () => request.result;
  });
}

// The trips' records: keys [LOG_NAME, n] for n = 0, 1, ... in the order they were written,
// each { at, bytes }: the bytes a trip's append wrote from place `at` on. Array keys sort after
// every string key, so the range holds them alone.
const TRIPS = IDBKeyRange.bound([LOG_NAME], [LOG_NAME, []]);
// After this many trip records the next keep writes the log whole again, so that reading the
// log never has to join more than this many pieces.
const MOST_TRIPS = 64;
// How many trip records the store held when this tab last read or wrote it under the lock.
let tripsStored = 0;

// The log's bytes: the whole one with each trip's bytes put in place, in order. Without trips,
// the whole one as it is: a copy of a big log would hold the page's main thread.
function joined(whole, trips) {
  if (trips.length === 0) return whole;
  let length = whole ? whole.length : 0;
  for (const trip of trips) length = Math.max(length, trip.at + trip.bytes.byteLength);
  const bytes = new Uint8Array(length);
  if (whole) bytes.set(whole);
  for (const trip of trips) bytes.set(new Uint8Array(trip.bytes), trip.at);
  return bytes;
}

// The stored log's bytes, or null when there is none.
export function storedLog() {
  return reading((store) => {
    const whole = store.get(LOG_NAME);
    const trips = store.getAll(TRIPS);
    return async () => {
      tripsStored = trips.result.length;
      const bytes = await fromStored(whole.result);
      if (!bytes && tripsStored === 0) return null;
      return joined(bytes, trips.result);
    };
  });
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
// the transaction fails, whether it is refused at once or aborted when it commits. A trip's
// keep, under the append's lock, stores only what its append wrote (see watchAppend), unless
// the store already holds MOST_TRIPS trips: then, and for every other write, the log goes
// whole and the trips' records go.
export function storeLog(bytes, putAside = null) {
  const trip = bytes && !putAside ? appended(bytes) : null;
  const trips = trip && tripsStored < MOST_TRIPS ? tripsStored : null;
  return new Promise((resolve, reject) => {
    let transaction;
    try {
      transaction = database.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
      const store = transaction.objectStore(DB_STORE);
      if (trips !== null) {
        store.put({ at: trip.at, bytes: trip.bytes }, [LOG_NAME, trips]);
      } else {
        if (bytes) {
          store.put(toStored(bytes), LOG_NAME);
        } else {
          store.delete(LOG_NAME);
        }
        store.delete(TRIPS);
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
    transaction.oncomplete = () => {
      tripsStored = trips !== null ? trips + 1 : 0;
      resolve();
    };
    transaction.onabort = () => reject(transaction.error);
  });
}

// The append's view of the working copy: its length when the stored log was taken under the
// lock, and the lowest place the program has written at since, through the file's own writes.
let watched = null;

// Notes where the program writes into the working copy until the lock goes; a copy that the
// program creates itself (none was stored) is not watched, and its keep writes it whole.
function watchAppend() {
  watched = null;
  const found = Module.FS.analyzePath(LOG_PATH);
  if (!found.exists) return;
  const node = found.object;
  const own = node.stream_ops;
  // The file system's own write, which every write of the program's file goes through; a file
  // system without one is not watched, and the keep writes the log whole.
  const write = own && own.write;
  if (typeof write !== 'function') return;
  const view = { node, length: node.usedBytes, lowest: Infinity };
  node.stream_ops = {
    ...own,
    write(stream, buffer, offset, length, position, canOwn) {
      const at = position === undefined || position === null ? stream.position : position;
      if (length > 0) view.lowest = Math.min(view.lowest, at);
      return write(stream, buffer, offset, length, position, canOwn);
    },
  };
  view.restore = () => {
    node.stream_ops = own;
  };
  watched = view;
}

function stopWatching() {
  if (watched) watched.restore();
  watched = null;
}

// What the append wrote into the watched working copy, given as `bytes` now: { at, bytes } of
// everything from the lowest place written on, or null when the copy is not the watched one or
// shrank (then the log is stored whole).
function appended(bytes) {
  const view = watched;
  if (!view || Module.FS.analyzePath(LOG_PATH).object !== view.node) return null;
  if (bytes.length < view.length) return null;
  const at = Math.min(view.lowest, view.length);
  return { at, bytes: bytes.slice(at).buffer };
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
        return storedLog().then((bytes) => {
          setWorkingLog(bytes);
          watchAppend();
        });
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
  stopWatching();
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
