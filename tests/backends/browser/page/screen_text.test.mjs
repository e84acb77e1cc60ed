import assert from 'node:assert/strict';
import { test } from 'node:test';

import { graphSentence, pieces, readable } from '../../../../src/backends/browser/page/screen_text.js';

// An 80-column row with `left` from column 0 and `right` from column 57.
function row(left, right = '') {
  return (left.padEnd(57) + right).padEnd(80);
}

test('a row reads without its runs of blanks and the panels\' lines', () => {
  const cases = [
    ['  Miles   driven?  120 ', 'Miles driven? 120'],
    ['|____________|  Max =  31.20  |', 'Max = 31.20'],
    ['___ | __', ''],
    ['a_b |x|', 'a_b |x|'],
  ];
  for (const [text, read] of cases) assert.equal(readable(text), read, JSON.stringify(text));
});

test('a screen with text on both sides of the gap reads the left column, then the right', () => {
  // The last row's text runs through the gap: it reads whole, in the left column's place.
  const across = 'Press'.padEnd(52) + 'any key'.padEnd(28);
  const rows = [row('Trend', 'Max =  31.20'), row('', 'Min =  20.00'), row(''), across];
  assert.deepEqual(pieces(rows), [
    { place: '0L', text: 'Trend' },
    { place: '3', text: 'Press any key' },
    { place: '0R', text: 'Max = 31.20' },
    { place: '1R', text: 'Min = 20.00' },
  ]);
});

test('a screen without two columns reads row by row, whole rows, blank rows left out', () => {
  // Text runs through columns 54 to 56 on the first row, and no row has text right of the gap
  // with text left of it.
  const rows = ['x'.repeat(60).padEnd(80), ''.padEnd(80), row('', 'only right')];
  assert.deepEqual(pieces(rows), [
    { place: '0', text: 'x'.repeat(60) },
    { place: '2', text: 'only right' },
  ]);
});

test('the graph\'s sentence comes from the figures the screen shows, or not at all', () => {
  const results = ['Number of records 3', 'Max =  31.20', 'Min =  20.00'];
  assert.equal(graphSentence(results), 'Trend of 3 records, from 20.00 to 31.20 miles per gallon');
  assert.equal(graphSentence(['Number of records 1', 'Max = 25.00', 'Min = 25.00']),
               'Trend of 1 record, from 25.00 to 25.00 miles per gallon');
  for (const missing of [0, 1, 2]) {
    assert.equal(graphSentence(results.filter((_, index) => index !== missing)), '',
                 `without "${results[missing]}"`);
  }
});
