'use strict';

// The program's check of a log's bytes (tankora_check_upload), off the page's main thread: this
// worker runs a module of its own, made from the bytes of tankora.wasm the page hands it first,
// so that checking or counting a big log never holds the page up. Each request { id, bytes }
// is answered { id, verdict } (or { id, failed } with why the check could not run), in the
// order asked.
importScripts('tankora.js');

let program = null;

async function load(wasmBinary) {
  const module = await createTankora({ page: {}, wasmBinary });
  module.FS.mkdir(module.UTF8ToString(module._tankora_upload_folder()));
  return module;
}

function check(module, bytes) {
  const candidate = module.UTF8ToString(module._tankora_upload_folder()) + '/mileage.dat';
  module.FS.writeFile(candidate, bytes);
  const problem = module._tankora_check_upload();
  module.FS.unlink(candidate);
  return {
    problem,
    line: module._tankora_upload_line(),
    records: module._tankora_upload_records(),
    error: module.UTF8ToString(module._tankora_upload_error()),
  };
}

let queue = Promise.resolve();
self.onmessage = ({ data }) => {
  if (data.wasmBinary) {
    program = load(data.wasmBinary);
    return;
  }
  queue = queue.then(async () => {
    try {
      const module = await program;
      self.postMessage({ id: data.id, verdict: check(module, data.bytes) });
    } catch (error) {
      self.postMessage({ id: data.id, failed: String(error && error.message || error) });
    }
  });
};
