import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  firstFigure, graphSentence, pieces, plain, readable,
} from '../../../../src/backends/browser/page/screen_text.js';

// An 80-column row with `left` from column 0 and `right` from column 57.
function row(left, right = '') {
  return (left.padEnd(57) + right).padEnd(80);
}

test('a row reads without its runs of blanks, the panels\' lines and overflow marks', () => {
  const cases = [
    ['  Miles   driven?  120 ', 'Miles driven? 120'],
    ['|____________|  Max =  31.20  |', 'Max = 31.20'],
    ['___ | __', ''],
    ['a_b |x|', 'a_b |x|'],
    ['Number of records %100001', 'Number of records 100001'],
    ['Average =%1234.50  100 %', 'Average =1234.50 100 %'],
  ];
  for (const [text, read] of cases) assert.equal(readable(text), read, JSON.stringify(text));
  assert.equal(plain('%-3.5 and %.5'), '-3.5 and .5');
});

test('a screen in two columns reads the left column, then the right, whatever crosses the gap', () => {
  // The first row's graph line runs through columns 54 to 56 (underscores): it still splits.
  // The last row's text runs through the gap: it reads whole, in the left column.
  const across = 'Press'.padEnd(52) + 'any key'.padEnd(28);
  const rows = [row('Trend'.padEnd(50) + '_______', ' Max =  31.20'),
                row('', 'Min =  20.00'), row('  60'), across];
  assert.deepEqual(pieces(rows), [
    { place: '0L', text: 'Trend' },
    { place: '2L', text: '60' },
    { place: '3L', text: 'Press any key' },
    { place: '0R', text: 'Max = 31.20' },
    { place: '1R', text: 'Min = 20.00' },
  ]);
});

test('a screen without two columns reads row by row, whole rows, blank rows left out', () => {
  const rows = ['x'.repeat(60).padEnd(80), ''.padEnd(80), row('', 'only right')];
  assert.deepEqual(pieces(rows), [
    { place: '0', text: 'x'.repeat(60) },
    { place: '2', text: 'only right' },
  ]);
});

test('the graph\'s sentence gives plain numbers from the screen and the log, or nothing', () => {
  const results = ['Number of records %100001', 'Miles per Gallon', '=30.00', 'Max =  31.20',
                   'Min =  20.00'];
  assert.equal(graphSentence(results.map(plain), '28.10'),
               'Trend of 100001 records: first 28.10, last 30.00, lowest 20.00, highest 31.20 ' +
               'miles per gallon');
  assert.equal(graphSentence(['Number of records 1', 'Max = 25.00', 'Min = 25.00']),
               'Trend of 1 record: lowest 25.00, highest 25.00 miles per gallon');
  for (const missing of [0, 3, 4]) {
    assert.equal(graphSentence(results.filter((_, index) => index !== missing)), '',
                 `without "${results[missing]}"`);
  }
});

test('the log\'s first figure, as the sentence says it', () => {
  const cases = [['29.5,"12-21-1998"\r\n31,"x"\r\n', '29.50'], ['  31.2 , "01-02-1999"', '31.20'],
                 ['', null], [null, null], ['milk\r\n', null]];
  for (const [log, figure] of cases) assert.equal(firstFigure(log), figure, JSON.stringify(log));
});
