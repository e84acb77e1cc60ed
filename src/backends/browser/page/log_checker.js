// The program's own check of a log's bytes, as the next run would use them, run by
// log_check_worker.js with a module of its own: a log of millions of records is checked and
// counted while the page goes on answering. Needs the module's bytes once, at start-up.
let worker = null;
let nextId = 1;
const waiting = new Map();

function failAll(error) {
  for (const { reject } of waiting.values()) reject(error);
  waiting.clear();
}

// wasmBinary: the bytes of tankora.wasm (a copy goes to the worker).
export function startLogChecker(wasmBinary) {
  worker = new Worker('log_check_worker.js');
  worker.onmessage = ({ data }) => {
    const asked = waiting.get(data.id);
    if (!asked) return;
    waiting.delete(data.id);
    if (data.failed) {
      asked.reject(new Error(data.failed));
    } else {
      asked.resolve(data.verdict);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    failAll(new Error('the log check failed: ' + (event.message || 'no worker')));
  };
  worker.postMessage({ wasmBinary: wasmBinary.slice() });
}

// Resolves to { problem, line, records, error } (app/log_check.h's LogVerdict, the error as
// its message).
export function checkLog(bytes) {
  return new Promise((resolve, reject) => {
    if (!worker) {
      reject(new Error('the log check is not started'));
      return;
    }
    const id = nextId++;
    waiting.set(id, { resolve, reject });
    worker.postMessage({ id, bytes });
  });
}
