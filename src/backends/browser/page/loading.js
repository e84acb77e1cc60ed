// Loading: the module's bytes and its glue, with the share that has come shown, and what went
// wrong when the program could not be loaded.
import { controls, loading, loadingProgress, loadingText } from './elements.js';

export function loadFailed(text) {
  loading.hidden = false;
  loading.classList.add('failed');
  controls.hidden = true;
  loadingProgress.hidden = true;
  loadingText.textContent = text;
}

// The module's bytes, with the share that has come shown while they come.
export async function fetchModule() {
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

export function loadGlue() {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'tankora.js';
    script.onload = () => resolve();
    script.onerror = () => reject(new Error('tankora.js could not be fetched'));
    document.body.appendChild(script);
  });
}
