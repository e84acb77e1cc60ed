import assert from 'node:assert/strict';
import { test } from 'node:test';

import { records, refusal } from '../../../../src/backends/browser/page/log_words.js';
import {
  RUN_ERROR, TAKEN, TRIP_NOT_READ,
} from '../../../../src/backends/browser/page/numbers.js';

test('a count of records reads as one record or as so many', () => {
  assert.equal(records(0), '0 records');
  assert.equal(records(1), '1 record');
  assert.equal(records(2), '2 records');
  assert.equal(records(2600000), '2600000 records');
});

test('a refused log is named with the line to blame and the reason', () => {
  const cases = [
    [{ problem: RUN_ERROR, line: 3, error: 'Input past end of file' },
     'Log not replaced: trips.dat, line 3: Input past end of file'],
    [{ problem: RUN_ERROR, line: 0, error: 'File not found' },
     'Log not replaced: trips.dat: File not found'],
    [{ problem: TRIP_NOT_READ, line: 7 },
     'Log not replaced: trips.dat, line 7: the data ends there, and trips added after it ' +
     'would never be read'],
    [{ problem: TAKEN, line: 0 }, 'Log not replaced: trips.dat'],
  ];
  for (const [verdict, text] of cases) assert.equal(refusal('trips.dat', verdict), text);
});
