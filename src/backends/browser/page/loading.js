// Loading: the module's bytes and its glue, with the share that has come shown, and what went
// wrong when the program could not be loaded.
import { controls, keypad, loading, loadingProgress, loadingText } from './elements.js';
import { LoadError, loadFailure } from './load_words.js';

let failed = false;

// Says what failed (load_words.js), in place of the progress, which stops; the controls and
// the keypad, which could not work, go.
export function loadFailed(error) {
  failed = true;
  loading.hidden = false;
  loading.classList.add('failed');
  controls.hidden = true;
  keypad.hidden = true;
  loadingProgress.hidden = true;
  loadingText.textContent = loadFailure(error);
}

function networkFailed(file) {
  return new LoadError(file, 'network', { online: navigator.onLine });
}

// The module's bytes, with the share that has come shown while they come.
export async function fetchModule() {
  let response;
  try {
    response = await fetch('tankora.wasm');
  } catch {
    throw networkFailed('tankora.wasm');
  }
  if (!response.ok) {
    throw new LoadError('tankora.wasm', 'status', { status: response.status,
                                                    statusText: response.statusText });
  }
  const total = Number(response.headers.get('Content-Length')) || 0;
  if (!response.body || total === 0) return new Uint8Array(await response.arrayBuffer());
  const reader = response.body.getReader();
  const bytes = new Uint8Array(total);
  let received = 0;
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch {
      throw networkFailed('tankora.wasm');
    }
    const { done, value } = chunk;
    if (done) break;
    if (received + value.length > total) throw new LoadError('tankora.wasm', 'damaged');
    bytes.set(value, received);
    received += value.length;
    if (failed) continue;  // the glue's failure is shown instead
    loadingProgress.value = Math.floor(received * 100 / total);
    loadingText.textContent = `Loading the program\u2026 ${loadingProgress.value} %`;
  }
  if (received !== total) throw new LoadError('tankora.wasm', 'short');
  return bytes;
}

// The glue script. A script element tells no more than that it failed: the server is asked
// then what it has, to say why.
export function loadGlue() {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'tankora.js';
    script.onload = () => {
      if (typeof createTankora === 'function') {
        resolve();
      } else {
        reject(new LoadError('tankora.js', 'damaged'));
      }
    };
    script.onerror = () => {
      fetch('tankora.js', { method: 'HEAD', cache: 'no-store' }).then((response) => {
        reject(response.ok ? networkFailed('tankora.js')
                           : new LoadError('tankora.js', 'status', {
                             status: response.status, statusText: response.statusText }));
      }, () => reject(networkFailed('tankora.js')));
    };
    document.body.appendChild(script);
  });
}

// The program made from its bytes: a module the browser cannot compile is damaged.
export async function startProgram(createModule, options) {
  try {
    return await createModule(options);
  } catch (error) {
    if (error instanceof WebAssembly.CompileError || error instanceof WebAssembly.LinkError ||
        /CompileError|LinkError/.test(String(error && error.message))) {
      throw new LoadError('tankora.wasm', 'damaged');
    }
    throw error;
  }
}
