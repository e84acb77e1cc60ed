import assert from 'node:assert/strict';
import { test } from 'node:test';

import { STORAGE_FULL, STORAGE_REFUSED } from '../../../../src/backends/browser/page/numbers.js';
import {
  fromStored, sameBytes, storageOutcome, toStored,
} from '../../../../src/backends/browser/page/storage_rules.js';

// What a browser's storage fails with, as a DOMException's name and message.
function failure(name, message = 'storage failed') {
  const error = new Error(message);
  error.name = name;
  return error;
}

test('every lack of room is storage full, every other failure storage refused', () => {
  assert.equal(storageOutcome(failure('QuotaExceededError')), STORAGE_FULL);
  // A full device, as the browsers' stores report it.
  for (const [name, message] of [
    ['DataError', 'Failed to write blobs (IOError)'],
    ['UnknownError', 'Connection is closing because of: IO error: .../000003.log: ' +
                     'FILE_ERROR_NO_SPACE (ChromeMethodBFE: 3::WritableFileAppend::8)'],
    ['UnknownError', 'NS_ERROR_FILE_NO_DEVICE_SPACE'],
    ['UnknownError', 'The operation failed for reasons unrelated to the database itself and ' +
                     'not covered by any other error code: disk is full'],
  ]) {
    assert.equal(storageOutcome(failure(name, message)), STORAGE_FULL, message);
  }
  assert.equal(storageOutcome(failure('UnknownError', 'The database connection is closing.')),
               STORAGE_REFUSED);
  for (const name of ['InvalidStateError', 'UnknownError', 'AbortError', 'NotFoundError',
                      'SecurityError', 'TransactionInactiveError', 'Error']) {
    assert.equal(storageOutcome(failure(name)), STORAGE_REFUSED, name);
  }
  // An aborted transaction may come without an error.
  assert.equal(storageOutcome(null), STORAGE_REFUSED);
  assert.equal(storageOutcome(undefined), STORAGE_REFUSED);
});

test('two logs are the same only byte for byte; no log is not an empty log', () => {
  const bytes = (...values) => new Uint8Array(values);
  const cases = [
    [null, null, true],
    [null, bytes(), false],
    [bytes(), null, false],
    [bytes(), bytes(), true],
    [bytes(1, 2, 3), bytes(1, 2, 3), true],
    [bytes(1, 2, 3), bytes(1, 2, 4), false],
    [bytes(9, 2, 3), bytes(1, 2, 3), false],
    [bytes(1, 2, 3), bytes(1, 2), false],
    [bytes(1, 2), bytes(1, 2, 3), false],
  ];
  for (const [a, b, same] of cases) {
    assert.equal(sameBytes(a, b), same, `${a && Array.from(a)} against ${b && Array.from(b)}`);
  }
});

test('a log is stored as a Blob and read back from a Blob or an earlier byte array', async () => {
  const bytes = new Uint8Array([51, 48, 44, 34, 13, 10, 0, 255, 26]);
  const stored = toStored(bytes);
  assert.ok(stored instanceof Blob);
  assert.deepEqual(await fromStored(stored), bytes);
  assert.deepEqual(await fromStored(bytes.buffer), bytes);
  assert.deepEqual(await fromStored(bytes), bytes);
  assert.deepEqual(await fromStored(toStored(new Uint8Array(0))), new Uint8Array(0));
  assert.equal(toStored(null), null);
  assert.equal(await fromStored(undefined), null);
  assert.equal(await fromStored(null), null);
});

test('long logs are compared word by word and byte by byte at any offset', () => {
  const log = new Uint8Array(4099).map((_, i) => (i * 7) & 255);
  for (const at of [0, 1, 2, 3, 4094, 4095, 4096, 4097, 4098]) {
    const other = log.slice();
    other[at] ^= 1;
    assert.equal(sameBytes(log, other), false, `a byte differs at ${at}`);
  }
  assert.equal(sameBytes(log, log.slice()), true);
  // Views that start off a four-byte boundary.
  const shifted = new Uint8Array(4100);
  shifted.set(log, 1);
  assert.equal(sameBytes(log, shifted.subarray(1)), true);
  shifted[4000] ^= 1;
  assert.equal(sameBytes(log, shifted.subarray(1)), false);
});
