// What the page says about the log: the program's own check of a log's bytes, and the notice
// of how many records the stored log holds.
import { notice } from './elements.js';
import { LOG_NAME } from './names.js';
import { Module } from './program.js';
import { database, storedLog } from './storage.js';
import { storageOutcome } from './storage_rules.js';
import { records } from './log_words.js';

export function say(text, refused) {
  notice.textContent = text;
  notice.classList.toggle('refused', Boolean(refused));
}

// Tries bytes as the next run would use them (the program's own check, on a copy of its own):
// { problem, line, records, error }.
export function checkLog(bytes) {
  const folder = Module.UTF8ToString(Module._tankora_upload_folder());
  const candidate = folder + '/' + LOG_NAME;
  Module.FS.writeFile(candidate, bytes);
  const problem = Module._tankora_check_upload();
  Module.FS.unlink(candidate);
  return {
    problem,
    line: Module._tankora_upload_line(),
    records: Module._tankora_upload_records(),
    error: Module.UTF8ToString(Module._tankora_upload_error()),
  };
}

export function recordsIn(bytes) {
  return bytes ? checkLog(bytes).records : 0;
}

export async function sayLogState() {
  if (!database) {
    say('The browser keeps no storage for this page: trips cannot be logged.', true);
    return;
  }
  let bytes;
  try {
    bytes = await storedLog();
  } catch (error) {
    say('The stored log cannot be read: ' + storageMessage(storageOutcome(error)), true);
    return;
  }
  say(bytes && bytes.length > 0 ? `The log holds ${records(recordsIn(bytes))}.`
                                 : 'No log yet: it starts with the first trip.');
}

export function storageMessage(outcome) {
  return Module.UTF8ToString(Module._tankora_storage_message(outcome));
}
