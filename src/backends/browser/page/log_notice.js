// What the page says about the log: the notice of how many records the stored log holds, as
// the program's own check counts them (log_checker.js), and whether the browser keeps it.
import { keepNote, notice } from './elements.js';
import { checkLog } from './log_checker.js';
import { Module } from './program.js';
import { database, storedLog } from './storage.js';
import { storageOutcome } from './storage_rules.js';
import { records } from './log_words.js';
import { isServed, servedFrom, servedLog } from './served.js';

// Every notice said, counted, so that a count of the log that comes after a newer notice is
// left unsaid.
let said = 0;

export function say(text, refused) {
  ++said;
  notice.textContent = text;
  notice.classList.toggle('refused', Boolean(refused));
}

// The records the next run reads in a log's bytes, besides its trip (log_checker.js).
export async function recordsIn(bytes) {
  return bytes ? (await checkLog(bytes)).records : 0;
}

// The log is the served one in a page served by `tankora --serve`, else the browser's.
export async function sayLogState() {
  const served = isServed();
  if (!served && !database) {
    say('The browser keeps no storage for this page: trips cannot be logged.', true);
    return;
  }
  const asked = said;
  let bytes;
  try {
    bytes = served ? await servedLog() : await storedLog();
  } catch (error) {
    if (said === asked) {
      say(served ? `The log cannot be reached: ${error.message}.`
                 : 'The stored log cannot be read: ' + storageMessage(storageOutcome(error)), true);
    }
    return;
  }
  let count = 0;
  try {
    count = await recordsIn(bytes);
  } catch (error) {
    console.error('tankora: the log could not be checked:', error);
    if (said === asked) say('The stored log could not be checked: ' + error.message, true);
    return;
  }
  if (said !== asked) return;
  const where = served ? ` at ${servedFrom}` : '';
  say(bytes && bytes.length > 0 ? `The log${where} holds ${records(count)}.`
                                 : `No log${where} yet: it starts with the first trip.`);
}

export function storageMessage(outcome) {
  return Module.UTF8ToString(Module._tankora_storage_message(outcome));
}

// Whether the browser keeps the page's storage for sure: where not (it may clear it when short
// of room; a private window's goes with the window), the page says so. With `ask`, the browser
// is asked to, once the log holds a trip, for some browsers ask the user, and a prompt at the
// first screen would take the keys from it.
let asked = false;
export async function askToKeepStorage(ask = false) {
  if (!database || !navigator.storage) return;
  let kept = false;
  try {
    kept = navigator.storage.persisted ? await navigator.storage.persisted() : false;
    if (!kept && ask && !asked && navigator.storage.persist) {
      asked = true;
      kept = await navigator.storage.persist();
    }
  } catch (error) {
    console.warn('tankora: the browser was not asked to keep the storage:', error);
  }
  keepNote.hidden = Boolean(kept);
}
