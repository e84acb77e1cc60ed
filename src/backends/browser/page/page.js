'use strict';

// The page around the program: the canvas that shows its screen, the keys it is typed at, the
// bell, and the log kept in the browser's storage. The program itself runs unchanged; it calls
// this script through `Module.page` (the key wait and the storage wait suspend it meanwhile),
// and the script calls back only functions that never suspend.
const tankoraPage = (() => {
  const WIDTH = 640;
  const HEIGHT = 200;
  const LOG_NAME = 'mileage.dat';
  const WORK_DIR = '/log';
  const LOG_PATH = WORK_DIR + '/' + LOG_NAME;
  const DB_NAME = 'tankora';
  const DB_STORE = 'files';

  // tankora_key flags and answers; the same numbers as in page_exports.cpp.
  const KEY_DOWN = 1, KEY_SHIFT = 2, KEY_CTRL = 4, KEY_ALT = 8, KEY_ALT_GRAPH = 16,
      KEY_META = 32, KEY_REPEAT = 64;
  const ANSWER_PREVENT = 1, ANSWER_QUEUED = 2;
  // keepLog answers, as BrowserProcess::keep_files reads them.
  const KEPT = 0, STORAGE_FULL = 1, STORAGE_REFUSED = 2;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const picture = document.createElement('canvas');
  picture.width = WIDTH;
  picture.height = HEIGHT;
  const pictureContext = picture.getContext('2d');
  const pixels = pictureContext.createImageData(WIDTH, HEIGHT);
  const controls = document.getElementById('controls');
  const notice = document.getElementById('notice');
  const ended = document.getElementById('ended');
  const statusText = document.getElementById('status');
  const againButton = document.getElementById('again');
  const downloadButton = document.getElementById('download');
  const replaceButton = document.getElementById('replace');
  const replaceFile = document.getElementById('replace-file');

  let Module = null;
  let scale = { x: 1, y: 1 };

  function say(text, refused) {
    notice.textContent = text;
    notice.classList.toggle('refused', Boolean(refused));
  }

  // ---- The screen ---------------------------------------------------------------------------

  // Whole factors by the window's rule for the room the page has, in device pixels; the CSS
  // size is the device size, so that one screen pixel is exactly x by y device pixels.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const room = {
      width: Math.floor(window.innerWidth * ratio),
      height: Math.floor((window.innerHeight - controls.offsetHeight) * ratio),
    };
    const pair = Module._tankora_scale(room.width, room.height);
    const x = Math.floor(pair / 65536), y = pair % 65536;
    if (x === scale.x && y === scale.y && canvas.width === WIDTH * x) return;
    scale = { x, y };
    canvas.width = WIDTH * x;
    canvas.height = HEIGHT * y;
    canvas.style.width = (canvas.width / ratio) + 'px';
    canvas.style.height = (canvas.height / ratio) + 'px';
    show();
  }

  function show() {
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }

  // The program's bitmap: rows of 80 bytes, bit 7 the leftmost pixel; lit pixels white.
  function paint(bits) {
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
    // The start-up benchmark (bench/web) reads when the first screen was drawn.
    if (performance.getEntriesByName('tankora-first-paint').length === 0) {
      performance.mark('tankora-first-paint');
    }
  }

  // ---- Keys ---------------------------------------------------------------------------------

  let keyResolver = null;  // the suspended key wait, while there is one
  let keysQueued = false;

  // Resumes a key wait once a key is there, but never while the storage is busy: a run that
  // appends must not meet a log that is being replaced.
  function maybeWake() {
    if (keyResolver && keysQueued && storageTasks === 0) {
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

  function sendKey(event, down) {
    const points = Array.from(event.key || '');
    const character = points.length === 1 ? points[0].codePointAt(0) : 0;
    writeText(Module._tankora_key_name_buffer(), character === 0 ? (event.key || '') : '');
    writeText(Module._tankora_key_code_buffer(), event.code || '');
    const flags = (down ? KEY_DOWN : 0) | (event.shiftKey ? KEY_SHIFT : 0) |
        (event.ctrlKey ? KEY_CTRL : 0) | (event.altKey ? KEY_ALT : 0) |
        (event.getModifierState && event.getModifierState('AltGraph') ? KEY_ALT_GRAPH : 0) |
        (event.metaKey ? KEY_META : 0) | (event.repeat ? KEY_REPEAT : 0);
    const answer = Module._tankora_key(character, flags);
    if (answer & ANSWER_PREVENT) event.preventDefault();
    if (answer & ANSWER_QUEUED) {
      keysQueued = true;
      maybeWake();
    }
  }

  // ---- The bell -----------------------------------------------------------------------------

  let audio = null;
  let bellBuffer = null;

  // Browsers let a page make sound only after a user gesture; until then the bell is silent.
  function unlockAudio() {
    if (typeof AudioContext === 'undefined') return;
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
  // in-memory file system. The store is written here rather than through emscripten's IDBFS:
  // the IDBFS of the emscripten we build with drops the storage's errors and never answers when
  // a transaction is aborted at its commit (as a full quota does), and a trip must be told
  // "Disk full" or "Permission denied" instead of waiting for ever.

  let database = null;
  let storageTasks = 0;
  let storageQueue = Promise.resolve();

  // Storage work one task at a time, in the order asked for.
  function storageTask(work) {
    ++storageTasks;
    const done = storageQueue.then(work).finally(() => {
      --storageTasks;
      maybeWake();
    });
    storageQueue = done.catch(() => {});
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

  function storedLog() {
    return new Promise((resolve, reject) => {
      const transaction = database.transaction(DB_STORE, 'readonly');
      const request = transaction.objectStore(DB_STORE).get(LOG_NAME);
      request.onsuccess = () => resolve(request.result);
      transaction.onabort = () => reject(transaction.error);
    });
  }

  // Resolves once the bytes are on the storage's medium; the storage keeps its old copy when
  // the transaction fails, whether it is refused at once or aborted when it commits.
  function storeLog(bytes) {
    return new Promise((resolve, reject) => {
      let transaction;
      try {
        transaction = database.transaction(DB_STORE, 'readwrite', { durability: 'strict' });
        transaction.objectStore(DB_STORE).put(bytes, LOG_NAME);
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

  // The program's append asks for this before it closes the log and shows the results.
  function keepLog() {
    return storageTask(async () => {
      if (!database) return STORAGE_REFUSED;
      try {
        await storeLog(workingLog() || new Uint8Array(0));
        return KEPT;
      } catch (error) {
        console.error('tankora: the log could not be stored:', error);
        return storageOutcome(error);
      }
    });
  }

  function download() {
    canvas.focus();
    const bytes = workingLog();
    if (!bytes) {
      say('No log yet: it starts with the first trip.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = LOG_NAME;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // A log the user hands in is read as a run reads it; it replaces the stored log only when it
  // reads through and the storage has taken it, and the working copy only after that.
  function replace(file) {
    canvas.focus();
    file.arrayBuffer().then((buffer) => storageTask(async () => {
      const bytes = new Uint8Array(buffer);
      const folder = Module.UTF8ToString(Module._tankora_upload_folder());
      const candidate = folder + '/' + LOG_NAME;
      Module.FS.writeFile(candidate, bytes);
      const verdict = Module.UTF8ToString(Module._tankora_check_upload());
      Module.FS.unlink(candidate);
      if (verdict !== '') {
        say('Log not replaced: ' + verdict, true);
        return;
      }
      if (!database) {
        say('Log not replaced: ' + storageMessage(STORAGE_REFUSED), true);
        return;
      }
      try {
        await storeLog(bytes);
      } catch (error) {
        console.error('tankora: the log could not be stored:', error);
        say('Log not replaced: ' + storageMessage(storageOutcome(error)), true);
        return;
      }
      Module.FS.writeFile(LOG_PATH, bytes);
      say('Log replaced by ' + file.name + '.');
    }));
  }

  function storageMessage(outcome) {
    return Module.UTF8ToString(Module._tankora_storage_message(outcome));
  }

  // ---- Runs ---------------------------------------------------------------------------------

  async function run() {
    ended.hidden = true;
    canvas.focus();
    const status = await Module.ccall('tankora_run', 'number', [], [], { async: true });
    statusText.textContent = 'Exit status ' + status;
    ended.hidden = false;
    againButton.focus();
  }

  async function start(createTankora) {
    Module = await createTankora({ page: { paint, keyWanted, keepLog, bell } });
    window.tankoraModule = Module;
    const FS = Module.FS;
    FS.mkdir(WORK_DIR);
    FS.chdir(WORK_DIR);
    FS.mkdir(Module.UTF8ToString(Module._tankora_upload_folder()));
    try {
      database = await openDatabase();
      const bytes = await storedLog();
      if (bytes) FS.writeFile(LOG_PATH, new Uint8Array(bytes));
    } catch (error) {
      database = null;
      console.error('tankora: no browser storage:', error);
      say('The browser keeps no storage for this page: trips cannot be logged.', true);
    }

    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    canvas.addEventListener('keydown', (event) => {
      if (event.isComposing) return;
      unlockAudio();
      sendKey(event, true);
    });
    canvas.addEventListener('keyup', (event) => sendKey(event, false));
    canvas.addEventListener('blur', () => Module._tankora_focus_lost());
    canvas.addEventListener('pointerdown', () => {
      unlockAudio();
      canvas.focus();
    });
    againButton.addEventListener('click', run);
    downloadButton.addEventListener('click', download);
    replaceButton.addEventListener('click', () => replaceFile.click());
    replaceFile.addEventListener('change', () => {
      if (replaceFile.files.length > 0) replace(replaceFile.files[0]);
      replaceFile.value = '';
    });
    run();
  }

  return { start };
})();
