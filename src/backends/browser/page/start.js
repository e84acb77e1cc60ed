// The page around the program: the canvas that shows its screen, the keys it is typed at (and a
// keypad on touch screens), the bell, the screen's text for screen readers, and the log kept in
// the browser's storage, shared by every tab of the page. The program itself runs unchanged; it
// calls the page through `Module.page` (the key wait and the storage waits suspend it
// meanwhile), and the page calls back only functions that never suspend. This module wires the
// others and runs the program.
import { bell } from './bell.js';
import {
  againButton, ask, canvas, controls, downloadButton, ended, keypad, loading, notice,
  replaceButton, replaceFile, undoButton,
} from './elements.js';
import { buildKeypad, keyWanted, listenForKeys, showFocus, showKeypad } from './keys.js';
import { fetchModule, loadFailed, loadGlue, startProgram } from './loading.js';
import { startLogChecker } from './log_checker.js';
import {
  download, keepLog, offerUndo, otherTabChanged, replace, undoReplace,
} from './log_actions.js';
import { askToKeepStorage, say, sayLogState } from './log_notice.js';
import { WORK_DIR } from './names.js';
import { APPENDED_ELSEWHERE } from './numbers.js';
import { Module, setModule, setRunning } from './program.js';
import { forgetSpoken } from './reader.js';
import { fitCanvas, paint } from './screen.js';
import {
  listenToOtherTabs, lockLog, openStorage, reopenStorage, unlockLog,
} from './storage.js';
import { appendServed, isServed, servedFrom, servedLog } from './served.js';

function showEnded(status) {
  showFocus();
  if (status === undefined) {
    delete ended.dataset.status;
  } else {
    ended.dataset.status = String(status);
  }
  ended.hidden = false;
  againButton.focus();
}

// A served page runs no trip it could not log: the server must answer first.
async function servedLogReachable() {
  try {
    await servedLog();
    return true;
  } catch (error) {
    say(`The log cannot be reached: ${error.message}. No trip is run until it can;`
        + ' Run again tries once more.', true);
    return false;
  }
}

async function run() {
  ended.hidden = true;
  delete ended.dataset.status;
  if (isServed() && !(await servedLogReachable())) {
    showEnded();
    return;
  }
  await reopenStorage();  // closed by the browser when the site's data was cleared
  Module._tankora_discard_keys();
  setRunning(true);
  forgetSpoken();
  canvas.focus({ preventScroll: true });
  showFocus();
  const status = await Module.ccall('tankora_run', 'number', [], [], { async: true });
  setRunning(false);
  unlockLog();  // never left held; the append gives it back itself
  showEnded(status);
  // A served append that failed has said why; those words stay.
  if (ask.hidden && !(isServed() && notice.classList.contains('refused'))) await sayLogState();
}

function listen() {
  window.addEventListener('resize', fitCanvas);
  // The controls change their height with the notice's words and the buttons shown.
  if (typeof ResizeObserver !== 'undefined') {
    const observer = new ResizeObserver(() => fitCanvas());
    observer.observe(controls);
    observer.observe(keypad);
  }
  listenForKeys();
  againButton.addEventListener('click', run);
  downloadButton.addEventListener('click', download);
  replaceButton.addEventListener('click', () => replaceFile.click());
  replaceFile.addEventListener('change', () => {
    if (replaceFile.files.length > 0) {
      replace(replaceFile.files[0]).catch((error) => say('Log not replaced: ' + error.message,
                                                         true));
    }
    replaceFile.value = '';
  });
  undoButton.addEventListener('click', undoReplace);
  listenToOtherTabs(otherTabChanged);
}

async function start() {
  buildKeypad();
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showKeypad();
  try {
    const [wasmBinary] = await Promise.all([fetchModule(), loadGlue()]);
    const page = {
      paint, keyWanted, keepLog, lockLog, unlockLog, bell,
      appendServed: async (figure, date) => {
        const answer = await appendServed(figure, date, say);
        if (answer === APPENDED_ELSEWHERE) setTimeout(sayLogState, 0);
        return answer;
      },
    };
    startLogChecker(wasmBinary);
    setModule(await startProgram(createTankora, { page, wasmBinary }));
  } catch (error) {
    console.error('tankora: the program could not be loaded:', error);
    loadFailed(error);
    return;
  }
  loading.hidden = true;
  window.tankoraModule = Module;
  const FS = Module.FS;
  FS.mkdir(WORK_DIR);
  FS.chdir(WORK_DIR);
  FS.mkdir(Module.UTF8ToString(Module._tankora_upload_folder()));
  await openStorage();
  // A served log is kept where it is served: the browser's storage holds none of it.
  if (!isServed()) askToKeepStorage();
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('tankora: the page will not work offline:', error);
    });
  }
  listen();
  fitCanvas();
  downloadButton.disabled = false;
  // The served log takes appends alone: it is replaced, if at all, where it is kept.
  replaceButton.disabled = isServed();
  replaceButton.hidden = isServed();
  if (isServed()) document.title += ' \u2013 ' + servedFrom;
  sayLogState();
  if (!isServed()) offerUndo();
  run();
}

// A page opened from a file has said why it does not run (page.js).
if (location.protocol !== 'file:') start();
