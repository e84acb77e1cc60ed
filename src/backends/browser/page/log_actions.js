// The log handed to and from the user: the append's keep, Download, Replace and Undo, and the
// other tabs' changes followed.
import { ask, askNo, askYes, notice, undoButton } from './elements.js';
import { LOG_NAME } from './names.js';
import { KEPT, STORAGE_REFUSED, TAKEN } from './numbers.js';
import { checkLog } from './log_checker.js';
import {
  askToKeepStorage, recordsIn, say, sayLogState, storageMessage,
} from './log_notice.js';
import { records, refusal } from './log_words.js';
import {
  database, reopenStorage, setWorkingLog, storedAside, storedLog, storeLog, tellOtherTabs,
  withDatabase, withLogLock, workingLog,
} from './storage.js';
import { sameBytes, storageOutcome } from './storage_rules.js';
import { isServed, servedLog } from './served.js';

// The program's append asks for this, holding the lock, before it closes the log and shows
// the results.
export async function keepLog() {
  await reopenStorage();
  if (!database) return STORAGE_REFUSED;
  try {
    await withDatabase(() => storeLog(workingLog() || new Uint8Array(0)));
  } catch (error) {
    console.error('tankora: the log could not be stored:', error);
    return storageOutcome(error);
  }
  forgetUndo();
  tellOtherTabs('appended');
  setTimeout(sayLogState, 0);
  setTimeout(() => askToKeepStorage(true), 0);
  return KEPT;
}

function offer(bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = LOG_NAME;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The log as it is stored now, whatever another tab did since this one loaded.
export async function download() {
  let bytes;
  if (isServed()) {
    try {
      bytes = await servedLog();
    } catch (error) {
      say(`The log cannot be reached: ${error.message}.`, true);
      return;
    }
  } else {
    try {
      bytes = database ? await withLogLock(() => storedLog()) : workingLog();
    } catch (error) {
      say('The stored log cannot be read: ' + storageMessage(storageOutcome(error)), true);
      return;
    }
  }
  if (!bytes || bytes.length === 0) {
    say('No log yet: it starts with the first trip.');
    return;
  }
  offer(bytes);
}

function confirmInPage(question, yes) {
  return new Promise((resolve) => {
    say(question);
    askYes.textContent = yes;
    ask.hidden = false;
    const answer = (value) => {
      ask.hidden = true;
      askYes.onclick = null;
      askNo.onclick = null;
      resolve(value);
    };
    askYes.onclick = () => answer(true);
    askNo.onclick = () => answer(false);
    askYes.focus();
  });
}

function forgetUndo() {
  undoButton.hidden = true;
}

// Undo is offered while the stored log is still the one a Replace put in, in every tab and
// across reloads, until the next run.
export async function offerUndo() {
  let aside = null;
  try {
    aside = database ? await storedAside() : null;
    undoButton.hidden = !aside || !sameBytes(await storedLog(), aside.replacement);
  } catch {
    undoButton.hidden = true;
  }
}

// A log the user hands in replaces the stored one only when the next run could read it and
// the trip it adds, after the user has agreed to lose the records the stored one holds, and
// only if no other tab has changed it meanwhile; the replaced log is kept for Undo.
export async function replace(file) {
  say(`Checking ${file.name}\u2026`);
  const bytes = new Uint8Array(await file.arrayBuffer());
  let verdict;
  try {
    verdict = await checkLog(bytes);
  } catch (error) {
    console.error('tankora: the log could not be checked:', error);
    say('Log not replaced: ' + error.message, true);
    return;
  }
  if (verdict.problem !== TAKEN) {
    say(refusal(file.name, verdict), true);
    return;
  }
  if (!database) {
    say('Log not replaced: ' + storageMessage(STORAGE_REFUSED), true);
    return;
  }
  for (;;) {
    let current;
    try {
      current = await storedLog();
    } catch (error) {
      say('Log not replaced: ' + storageMessage(storageOutcome(error)), true);
      return;
    }
    const held = await recordsIn(current);
    if (held > 0) {
      const agreed = await confirmInPage(
          `Replace ${records(held)} with the ${verdict.records} in ${file.name}?`, 'Replace');
      if (!agreed) {
        await sayLogState();
        return;
      }
    }
    const outcome = await withLogLock(async () => {
      if (!sameBytes(await storedLog(), current)) return 'changed';
      await storeLog(bytes, { old: current, replacement: bytes, name: file.name });
      setWorkingLog(bytes);
      return 'replaced';
    }).catch((error) => error);
    if (outcome === 'changed') continue;  // another tab wrote meanwhile: ask again
    if (outcome !== 'replaced') {
      console.error('tankora: the log could not be stored:', outcome);
      say('Log not replaced: ' + storageMessage(storageOutcome(outcome)), true);
      return;
    }
    tellOtherTabs('replaced');
    undoButton.hidden = false;
    say(`Log replaced by ${file.name}: ${records(verdict.records)}.`);
    return;
  }
}

export async function undoReplace() {
  const outcome = await withLogLock(async () => {
    const aside = await storedAside();
    if (!aside || !sameBytes(await storedLog(), aside.replacement)) {
      return 'changed';
    }
    const old = aside.old;
    await storeLog(old);
    setWorkingLog(old);
    return 'undone';
  }).catch((error) => error);
  forgetUndo();
  if (outcome === 'undone') {
    tellOtherTabs('replaced');
    await sayLogState();
    say('Replace undone. ' + notice.textContent);
  } else if (outcome === 'changed') {
    say('Nothing undone: the log has changed since it was replaced.', true);
  } else {
    say('Nothing undone: ' + storageMessage(storageOutcome(outcome)), true);
  }
}

// Another tab changed the stored log: this one's copy and its notice follow. The copy is
// read and written under the log's lock, so that it can never land in the middle of this
// tab's own append, which holds the lock from the read of the stored log to the keep of its
// trip (and whose read passes run before anything else can take the lock): the results always
// show the log as it stood at this tab's append, its own trip in it.
export async function otherTabChanged(what) {
  if (what === 'appended') forgetUndo();
  if (!database) return;
  await offerUndo();
  try {
    await withLogLock(async () => setWorkingLog(await storedLog()));
  } catch (error) {
    console.error('tankora: the stored log could not be read:', error);
  }
  if (ask.hidden) await sayLogState();
}
