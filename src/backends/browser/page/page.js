'use strict';

// The page around the program: the canvas that shows its screen, the keys it is typed at (and a
// keypad on touch screens), the bell, the screen's text for screen readers, and the log kept in
// the browser's storage, shared by every tab of the page. The program itself runs unchanged; it
// calls this script through `Module.page` (the key wait and the storage waits suspend it
// meanwhile), and the script calls back only functions that never suspend.
const tankoraPage = (() => {
  const WIDTH = 640;
  const HEIGHT = 200;
  const LOG_NAME = 'mileage.dat';
  const WORK_DIR = '/log';
  const LOG_PATH = WORK_DIR + '/' + LOG_NAME;
  const DB_NAME = 'tankora';
  const DB_STORE = 'files';
  // The log a Replace put aside, for Undo until the next run: { old, replacement, name }.
  const REPLACED = 'replaced mileage.dat';
  // The Web Locks name every tab's append, download and replace take: the page's flock.
  const LOCK_NAME = 'tankora-log';
  const CHANNEL_NAME = 'tankora-log';

  // tankora_key flags and answers; the same numbers as in page_exports.cpp.
  const KEY_DOWN = 1, KEY_SHIFT = 2, KEY_CTRL = 4, KEY_ALT = 8, KEY_ALT_GRAPH = 16,
      KEY_META = 32, KEY_REPEAT = 64;
  const ANSWER_PREVENT = 1, ANSWER_QUEUED = 2;
  // keepLog answers, as BrowserProcess::keep_files reads them.
  const KEPT = 0, STORAGE_FULL = 1, STORAGE_REFUSED = 2;
  // What the program's key waits are for (KeyUse in platform/host.h).
  const USE_NUMBER_ENTRY = 1;
  // LogVerdict::Problem (log_check.h).
  const TAKEN = 0, RUN_ERROR = 1, NO_FIGURE = 2, TRIP_NOT_READ = 3;

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d');
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  const pictureContext = picture.getContext('2d');
  const pixels = pictureContext.createImageData(WIDTH, HEIGHT);
  const stage = $('stage');
  const loading = $('loading');
  const loadingText = $('loading-text');
  const loadingProgress = $('loading-progress');
  const typeHere = $('type-here');
  const keypad = $('keypad');
  const controls = $('controls');
  const notice = $('notice');
  const ask = $('ask');
  const askYes = $('ask-yes');
  const askNo = $('ask-no');
  const undoButton = $('undo');
  const ended = $('ended');
  const againButton = $('again');
  const downloadButton = $('download');
  const replaceButton = $('replace');
  const replaceFile = $('replace-file');
  const screenText = $('screen-text');
  const announce = $('announce');

  let Module = null;
  let scale = { x: 0, y: 0 };
  let running = false;

  function say(text, refused) {
    notice.textContent = text;
    notice.classList.toggle('refused', Boolean(refused));
  }

  // ---- Loading ------------------------------------------------------------------------------

  function loadFailed(text) {
    loading.hidden = false;
    loading.classList.add('failed');
    controls.hidden = true;
    loadingProgress.hidden = true;
    loadingText.textContent = text;
  }

  // The module's bytes, with the share that has come shown while they come.
  async function fetchModule() {
    let response;
    try {
      response = await fetch('tankora.wasm');
    } catch (error) {
      throw new Error('tankora.wasm could not be fetched: the network failed (' + error.message +
                      ')');
    }
    if (!response.ok) {
      throw new Error('tankora.wasm could not be fetched: the server answered ' +
                      response.status + ' ' + response.statusText);
    }
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || total === 0) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    const bytes = new Uint8Array(total);
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (received + value.length > total) throw new Error('tankora.wasm came longer than told');
      bytes.set(value, received);
      received += value.length;
      loadingProgress.value = Math.floor(received * 100 / total);
      loadingText.textContent = `Loading the program\u2026 ${loadingProgress.value} %`;
    }
    if (received !== total) throw new Error('tankora.wasm came cut short');
    return bytes;
  }

  function loadGlue() {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'tankora.js';
      script.onload = () => resolve();
      script.onerror = () => reject(new Error('tankora.js could not be fetched'));
      document.body.appendChild(script);
    });
  }

  // ---- The screen ---------------------------------------------------------------------------

  // Whole factors by the window's rule (the program's own, through tankora_scale) for the room
  // the page has, in device pixels; the CSS size is the device size divided by the pixel ratio,
  // so that one screen pixel is exactly x by y device pixels. Where not even one whole factor
  // fits the width (a narrow screen at a pixel ratio of 1), the screen is narrowed to the width
  // instead, rather than cut off.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const cssWidth = document.documentElement.clientWidth;
    // The page's own padding, the controls and the keypad take the rest of the height.
    const frame = getComputedStyle(stage.parentElement);
    const others = parseFloat(frame.paddingTop) + parseFloat(frame.paddingBottom) +
        controls.offsetHeight + (keypad.hidden ? 0 : keypad.offsetHeight);
    const room = {
      width: Math.floor(cssWidth * ratio),
      height: Math.floor(Math.max(HEIGHT, window.innerHeight - others) * ratio),
    };
    const pair = Module._tankora_scale(room.width, room.height);
    const x = Math.floor(pair / 65536), y = pair % 65536;
    if (x !== scale.x || y !== scale.y) {
      scale = { x, y };
      canvas.width = WIDTH * x;
      canvas.height = HEIGHT * y;
      show();
    }
    let width = canvas.width / ratio, height = canvas.height / ratio;
    if (width > cssWidth) {
      height = height * cssWidth / width;
      width = cssWidth;
    }
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }

  function show() {
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  // The program's bitmap: rows of 80 bytes, bit 7 the leftmost pixel; lit pixels white. With it
  // comes the text the screen shows and what the waits are for now.
  function paint(bits, text, use) {
    const data = pixels.data;
    for (let i = 0, p = 0; i < bits.length; ++i) {
      const byte = bits[i];
      for (let bit = 7; bit >= 0; --bit, p += 4) {
        const level = (byte >> bit) & 1 ? 255 : 0;
        data[p] = level;
        data[p + 1] = level;
        data[p + 2] = level;
        data[p + 3] = 255;
      }
    }
    pictureContext.putImageData(pixels, 0, 0);
    show();
    readOut(text, use);
    // The start-up benchmark (bench/web) reads when the first screen was drawn.
    if (performance.getEntriesByName('tankora-first-paint').length === 0) {
      performance.mark('tankora-first-paint');
    }
  }

  // ---- The screen's text, for screen readers ----------------------------------------------

  let spoken = new Map();  // each piece of text as last announced, by its place

  // A row's text for reading: blanks run together, and the lines of the panels dropped (their
  // cells can match the underscore's glyph, and the program prints none of its own).
  function readable(text) {
    return text.split(/ +/).filter((word) => word !== '' && !/^[_|]+$/.test(word)).join(' ');
  }

  // The screen's text in reading order. A screen with text on both sides of column 58, with
  // blanks between (the results view's graph and statistics columns), reads the left column
  // first and then the right.
  function pieces(rows) {
    const split = (row) => row.slice(54, 57) === '   ' && row.slice(0, 57).trim() !== '' &&
        row.slice(57).trim() !== '';
    const columns = rows.some(split);
    const left = [], right = [];
    rows.forEach((row, index) => {
      if (columns && row.slice(54, 57) === '   ') {
        left.push({ place: `${index}L`, text: readable(row.slice(0, 57)) });
        right.push({ place: `${index}R`, text: readable(row.slice(57)) });
      } else {
        left.push({ place: `${index}`, text: readable(row) });
      }
    });
    return left.concat(right).filter((piece) => piece.text !== '');
  }

  // The graph in one sentence, from the figures the screen shows.
  function graphSentence(texts) {
    const all = texts.join('\n');
    const count = /Number of records (\S+)/.exec(all);
    const most = /Max =\s*(\S+)/.exec(all);
    const least = /Min =\s*(\S+)/.exec(all);
    if (!count || !most || !least) return '';
    const records = count[1] === '1' ? '1 record' : count[1] + ' records';
    return `Trend of ${records}, from ${least[1]} to ${most[1]} miles per gallon`;
  }

  // The whole screen as text, and a polite announcement of what changed: each prompt, each
  // "Redo from start", the result and the statistics. In number entry the typing on a prompt's
  // row is not announced again with every key, only what else changes.
  function readOut(text, use) {
    const shown = pieces(text.split('\n').slice(0, 25));
    const said = [];
    const now = new Map();
    for (const { place, text: piece } of shown) {
      now.set(place, piece);
      const before = spoken.get(place) || '';
      if (piece === before) continue;
      const typing = use === USE_NUMBER_ENTRY && before !== '' &&
          (piece.startsWith(before) || before.startsWith(piece));
      if (!typing) said.push(piece);
    }
    spoken = now;
    const texts = shown.map((piece) => piece.text);
    const sentence = graphSentence(texts);
    if (sentence) texts.push(sentence + '.');
    screenText.replaceChildren(...texts.map((piece) => {
      const line = document.createElement('p');
      line.textContent = piece;
      return line;
    }));
    if (sentence && said.length > 0) said.push(sentence + '.');
    if (said.length > 0) announce.textContent = said.join('\n');
  }

  // ---- Keys ---------------------------------------------------------------------------------

  let keyResolver = null;  // the suspended key wait, while there is one
  let keysQueued = false;
  let keyboardSeen = false;

  function maybeWake() {
    if (keyResolver && keysQueued) {
      const resolve = keyResolver;
      keyResolver = null;
      keysQueued = false;
      resolve();
    }
  }

  function keyWanted() {
    return new Promise((resolve) => {
      keyResolver = resolve;
      maybeWake();
    });
  }

  function writeText(pointer, text) {
    Module.stringToUTF8(text, pointer, Module._tankora_key_text_size());
  }

  // One key event, from the keyboard or the keypad, to the program; answers whether the program
  // took it (the browser then does nothing with it).
  function sendKey(event, down) {
    const points = Array.from(event.key || '');
    const character = points.length === 1 ? points[0].codePointAt(0) : 0;
    writeText(Module._tankora_key_name_buffer(), character === 0 ? (event.key || '') : '');
    writeText(Module._tankora_key_code_buffer(), event.code || '');
    const held = (state) => Boolean(event.getModifierState && event.getModifierState(state));
    const flags = (down ? KEY_DOWN : 0) | (event.shiftKey ? KEY_SHIFT : 0) |
        (event.ctrlKey ? KEY_CTRL : 0) | (event.altKey ? KEY_ALT : 0) |
        (held('AltGraph') ? KEY_ALT_GRAPH : 0) | (event.metaKey ? KEY_META : 0) |
        (event.repeat ? KEY_REPEAT : 0);
    const answer = Module._tankora_key(character, flags);
    if (answer & ANSWER_QUEUED) {
      keysQueued = true;
      maybeWake();
    }
    return (answer & ANSWER_PREVENT) !== 0;
  }

  // The keypad: every key a run needs, each sending what the keyboard's key sends.
  const PAD_KEYS = [
    ['7', '7', 'Digit7'], ['8', '8', 'Digit8'], ['9', '9', 'Digit9'],
    ['\u232B', 'Backspace', 'Backspace', 'Backspace'], ['Esc', 'Escape', 'Escape'],
    ['4', '4', 'Digit4'], ['5', '5', 'Digit5'], ['6', '6', 'Digit6'],
    ['\u2190', 'ArrowLeft', 'ArrowLeft', 'Left'], ['\u2192', 'ArrowRight', 'ArrowRight', 'Right'],
    ['1', '1', 'Digit1'], ['2', '2', 'Digit2'], ['3', '3', 'Digit3'],
    ['.', '.', 'Period', 'Point'], ['-', '-', 'Minus', 'Minus'],
    ['0', '0', 'Digit0'], ['E', 'e', 'KeyE'], ['Enter', 'Enter', 'Enter', null, 'wide'],
    ['G', 'g', 'KeyG'],
    ['L', 'l', 'KeyL'], ['Q', 'q', 'KeyQ'], ['Any key', ' ', 'Space', null, 'wide'],
  ];

  function buildKeypad() {
    for (const [label, key, code, spoken, shape] of PAD_KEYS) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.key = key;
      if (spoken) button.setAttribute('aria-label', spoken);
      if (shape) button.classList.add(shape);
      // The keys stay with the screen: a tap does not take the focus from it.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        unlockAudio();
        if (running) {
          const press = { key, code, shiftKey: false, ctrlKey: false, altKey: false,
                          metaKey: false, repeat: false };
          sendKey(press, true);
          sendKey(press, false);
        }
        canvas.focus({ preventScroll: true });
      });
      keypad.appendChild(button);
    }
  }

  function showKeypad() {
    if (!keypad.hidden) return;
    keypad.hidden = false;
    typeHere.hidden = true;
    fitCanvas();
  }

  // Says whether the screen has the keys: the focus ring when it has, "Click here to type" over
  // it when a run waits for keys that go elsewhere.
  function showFocus() {
    typeHere.hidden = !running || !keypad.hidden || document.activeElement === canvas;
  }

  // ---- The bell -----------------------------------------------------------------------------

  let audio = null;
  let bellBuffer = null;

  // Browsers let a page make sound only after a user gesture; until then the bell is silent.
  function unlockAudio() {
    if (typeof AudioContext === 'undefined' || !Module) return;
    if (!audio) {
      audio = new AudioContext();
      const samples = Module._tankora_bell_tone(audio.sampleRate);
      const count = Module._tankora_bell_length();
      const tone = new Int16Array(Module.HEAP16.buffer, samples, count);
      bellBuffer = audio.createBuffer(1, count, audio.sampleRate);
      const channel = bellBuffer.getChannelData(0);
      for (let i = 0; i < count; ++i) channel[i] = tone[i] / 32768;
    }
    if (audio.state === 'suspended') audio.resume();
  }

  function bell() {
    if (!audio || audio.state !== 'running') return;
    const source = audio.createBufferSource();
    source.buffer = bellBuffer;
    source.connect(audio.destination);
    source.start();
  }

  // ---- The log in the browser's storage ----------------------------------------------------
  //
  // One IndexedDB record holds mileage.dat's bytes; the program works on a copy in the module's
  // in-memory file system, which its append brings up to date from the store under the log's
  // lock and writes back before it lets the lock go. The store is written here rather than
  // through emscripten's IDBFS: the IDBFS of the emscripten we build with drops the storage's
  // errors and never answers when a transaction is aborted at its commit (as a full quota
  // does), and a trip must be told "Disk full" or "Permission denied" instead of waiting for
  // ever.

  let database = null;
  let channel = null;

  // Runs work holding the log's lock, which every tab of the page takes for its appends,
  // downloads and replaces. A browser without Web Locks (a page served over plain HTTP to
  // another machine) has no lock across tabs: the work then only runs after this tab's other
  // work.
  let unlockedQueue = Promise.resolve();
  function withLogLock(work) {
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
  async function storedLog() {
    const bytes = await storedValue(LOG_NAME);
    return bytes ? new Uint8Array(bytes) : null;
  }

  // Resolves once the bytes are on the storage's medium (null removes the log), together with
  // the log put aside for Undo (none: no Undo any more); the storage keeps its old copies when
  // the transaction fails, whether it is refused at once or aborted when it commits.
  function storeLog(bytes, putAside = null) {
    return new Promise((resolve, reject) => {
      let transaction;
      try {
        transaction = database.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
        const store = transaction.objectStore(DB_STORE);
        if (bytes) {
          store.put(bytes, LOG_NAME);
        } else {
          store.delete(LOG_NAME);
        }
        if (putAside) {
          store.put(putAside, REPLACED);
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

  function storageOutcome(error) {
    return error && error.name === 'QuotaExceededError' ? STORAGE_FULL : STORAGE_REFUSED;
  }

  function workingLog() {
    return Module.FS.analyzePath(LOG_PATH).exists ? Module.FS.readFile(LOG_PATH) : null;
  }

  function setWorkingLog(bytes) {
    if (bytes) {
      Module.FS.writeFile(LOG_PATH, bytes);
    } else if (Module.FS.analyzePath(LOG_PATH).exists) {
      Module.FS.unlink(LOG_PATH);
    }
  }

  function sameBytes(a, b) {
    if (!a || !b) return a === b || (!a && !b);
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Tells the other tabs that the stored log changed: they read it again before they use it.
  function tellOtherTabs(what) {
    if (channel) channel.postMessage({ what });
  }

  // The append's lock: held from before the program opens the log until it has closed it.
  let releaseLock = null;

  function lockLog() {
    return new Promise((held) => {
      withLogLock(() => new Promise((release) => {
        const done = (answer) => {
          if (!answer) release();
          held(answer);
        };
        releaseLock = release;
        if (!database) {
          done(true);  // no storage: the keep that follows refuses the trip
          return;
        }
        storedLog().then((bytes) => {
          setWorkingLog(bytes);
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

  function unlockLog() {
    const release = releaseLock;
    releaseLock = null;
    if (release) release();
  }

  // The program's append asks for this, holding the lock, before it closes the log and shows
  // the results.
  async function keepLog() {
    if (!database) return STORAGE_REFUSED;
    try {
      await storeLog(workingLog() || new Uint8Array(0));
    } catch (error) {
      console.error('tankora: the log could not be stored:', error);
      return storageOutcome(error);
    }
    forgetUndo();
    tellOtherTabs('appended');
    setTimeout(sayLogState, 0);
    return KEPT;
  }

  // ---- What the page says about the log ---------------------------------------------------

  // Tries bytes as the next run would use them (the program's own check, on a copy of its own):
  // { problem, line, records, error }.
  function checkLog(bytes) {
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

  function records(count) {
    return count === 1 ? '1 record' : count + ' records';
  }

  function recordsIn(bytes) {
    return bytes ? checkLog(bytes).records : 0;
  }

  async function sayLogState() {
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

  function storageMessage(outcome) {
    return Module.UTF8ToString(Module._tankora_storage_message(outcome));
  }

  // ---- Download, Replace and Undo ----------------------------------------------------------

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
  async function download() {
    let bytes;
    try {
      bytes = database ? await withLogLock(() => storedLog()) : workingLog();
    } catch (error) {
      say('The stored log cannot be read: ' + storageMessage(storageOutcome(error)), true);
      return;
    }
    if (!bytes || bytes.length === 0) {
      say('No log yet: it starts with the first trip.');
      return;
    }
    offer(bytes);
  }

  function refusal(name, verdict) {
    const where = verdict.line > 0 ? `${name}, line ${verdict.line}` : name;
    switch (verdict.problem) {
      case RUN_ERROR: return `Log not replaced: ${where}: ${verdict.error}`;
      case NO_FIGURE: return `Log not replaced: ${where}: no figure, so this is not a mileage log`;
      case TRIP_NOT_READ:
        return `Log not replaced: ${where}: the data ends there, and trips added after it ` +
               'would never be read';
      default: return `Log not replaced: ${where}`;
    }
  }

  // Asks a question in the controls: resolves true for the first answer, false for the other.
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
  async function offerUndo() {
    let aside = null;
    try {
      aside = database ? await storedValue(REPLACED) : null;
      undoButton.hidden = !aside || !sameBytes(await storedLog(), new Uint8Array(aside.replacement));
    } catch {
      undoButton.hidden = true;
    }
  }

  // A log the user hands in replaces the stored one only when the next run could read it and
  // the trip it adds, after the user has agreed to lose the records the stored one holds, and
  // only if no other tab has changed it meanwhile; the replaced log is kept for Undo.
  async function replace(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const verdict = checkLog(bytes);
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
      const held = recordsIn(current);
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

  async function undoReplace() {
    const outcome = await withLogLock(async () => {
      const aside = await storedValue(REPLACED);
      if (!aside || !sameBytes(await storedLog(), new Uint8Array(aside.replacement))) {
        return 'changed';
      }
      const old = aside.old ? new Uint8Array(aside.old) : null;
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

  // Another tab changed the stored log: this one's copy and its notice follow.
  async function otherTabChanged(what) {
    if (what === 'appended') forgetUndo();
    if (!database || releaseLock) return;
    await offerUndo();
    try {
      setWorkingLog(await storedLog());
    } catch (error) {
      console.error('tankora: the stored log could not be read:', error);
    }
    if (ask.hidden) await sayLogState();
  }

  // ---- Runs ---------------------------------------------------------------------------------

  async function run() {
    ended.hidden = true;
    delete ended.dataset.status;
    Module._tankora_discard_keys();
    running = true;
    spoken = new Map();
    canvas.focus({ preventScroll: true });
    showFocus();
    const status = await Module.ccall('tankora_run', 'number', [], [], { async: true });
    running = false;
    unlockLog();  // never left held; the append gives it back itself
    showFocus();
    ended.dataset.status = String(status);
    ended.hidden = false;
    againButton.focus();
    if (ask.hidden) await sayLogState();
  }

  function listen() {
    window.addEventListener('resize', fitCanvas);
    canvas.addEventListener('keydown', (event) => {
      keyboardSeen = true;
      if (event.isComposing || !running) return;
      unlockAudio();
      if (sendKey(event, true)) event.preventDefault();
    });
    canvas.addEventListener('keyup', (event) => {
      if (running && sendKey(event, false)) event.preventDefault();
    });
    canvas.addEventListener('blur', () => {
      Module._tankora_focus_lost();
      showFocus();
    });
    canvas.addEventListener('focus', showFocus);
    canvas.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch' && !keyboardSeen) showKeypad();
      unlockAudio();
      canvas.focus({ preventScroll: true });
    });
    typeHere.addEventListener('click', () => canvas.focus({ preventScroll: true }));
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
    if (typeof BroadcastChannel !== 'undefined') {
      channel = new BroadcastChannel(CHANNEL_NAME);
      channel.onmessage = (event) => otherTabChanged(event.data && event.data.what);
    }
  }

  async function start() {
    if (location.protocol === 'file:') {
      loadFailed('');
      loadingText.append('Serve this folder over HTTP, e.g. ');
      const command = document.createElement('code');
      command.textContent = 'make serve-web';
      loadingText.append(command, ': browsers do not run it from a file');
      return;
    }
    buildKeypad();
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) keypad.hidden = false;
    try {
      const [wasmBinary] = await Promise.all([fetchModule(), loadGlue()]);
      Module = await createTankora({ page: { paint, keyWanted, keepLog, lockLog, unlockLog, bell },
                                     wasmBinary });
    } catch (error) {
      console.error('tankora: the program could not be loaded:', error);
      loadFailed('The program could not be loaded: ' + error.message);
      return;
    }
    loading.hidden = true;
    window.tankoraModule = Module;
    const FS = Module.FS;
    FS.mkdir(WORK_DIR);
    FS.chdir(WORK_DIR);
    FS.mkdir(Module.UTF8ToString(Module._tankora_upload_folder()));
    try {
      database = await openDatabase();
      setWorkingLog(await storedLog());
    } catch (error) {
      database = null;
      console.error('tankora: no browser storage:', error);
    }
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch((error) => {
        console.warn('tankora: the page will not work offline:', error);
      });
    }
    listen();
    fitCanvas();
    downloadButton.disabled = false;
    replaceButton.disabled = false;
    sayLogState();
    offerUndo();
    run();
  }

  return { start };
})();

tankoraPage.start();
