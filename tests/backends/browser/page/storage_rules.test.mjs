import assert from 'node:assert/strict';
import { test } from 'node:test';

import { STORAGE_FULL, STORAGE_REFUSED } from '../../../../src/backends/browser/page/numbers.js';
import { sameBytes, storageOutcome } from '../../../../src/backends/browser/page/storage_rules.js';

// What a browser's storage fails with, as a DOMException's name.
function failure(name) {
  const error = new Error('storage failed');
  error.name = name;
  return error;
}

test('a full quota is storage full, every other failure storage refused', () => {
  assert.equal(storageOutcome(failure('QuotaExceededError')), STORAGE_FULL);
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
