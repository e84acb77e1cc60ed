import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LoadError, loadFailure } from '../../../../src/backends/browser/page/load_words.js';

test('each failed load says which file and what to do, in plain words', () => {
  const cases = [
    [new LoadError('tankora.wasm', 'status', { status: 404, statusText: 'Not Found' }),
     'The program could not be loaded: the server has no tankora.wasm (it answered 404 Not ' +
     'Found). Reload the page later; if it stays so, the site is missing that file.'],
    [new LoadError('tankora.js', 'status', { status: 503, statusText: '' }),
     'The program could not be loaded: the server answered 503 for tankora.js. Reload the ' +
     'page later.'],
    [new LoadError('tankora.wasm', 'network', { online: false }),
     'The program could not be loaded: this device is offline, and tankora.wasm is not kept ' +
     'from an earlier visit. Connect to a network and reload the page.'],
    [new LoadError('tankora.js', 'network', { online: true }),
     'The program could not be loaded: the network failed while tankora.js was fetched. Check ' +
     'the connection and reload the page.'],
    [new LoadError('tankora.wasm', 'short'),
     'The program could not be loaded: tankora.wasm came cut short. Reload the page.'],
    [new LoadError('tankora.wasm', 'damaged'),
     'The program could not be loaded: tankora.wasm is damaged, so the browser cannot run it. ' +
     'Reload the page; if it stays so, the site\'s copy of it is broken.'],
    [new Error('abort(Build with -s ASSERTIONS=1 for more info.)'),
     'The program stopped while it started, in this browser. Reload the page, or try another ' +
     'browser.'],
  ];
  for (const [error, sentence] of cases) {
    assert.equal(loadFailure(error), sentence);
    assert.doesNotMatch(loadFailure(error), /ASSERTIONS|Build with/);
  }
});
