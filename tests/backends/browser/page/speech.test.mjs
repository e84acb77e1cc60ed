import assert from 'node:assert/strict';
import { test } from 'node:test';

import { USE_ANY_KEY, USE_KEY_WAIT, USE_NUMBER_ENTRY } from '../../../../src/backends/browser/page/numbers.js';
import { promptAt, spokenLines } from '../../../../src/backends/browser/page/speech.js';

// A screen of 25 rows of 80 characters from { row: [[column, text], ...] }.
function screen(texts) {
  const rows = Array.from({ length: 25 }, () => ' '.repeat(80));
  for (const [row, runs] of Object.entries(texts)) {
    for (const [column, text] of runs) {
      rows[row] = (rows[row].slice(0, column) + text + rows[row].slice(column + text.length))
          .slice(0, 80);
    }
  }
  return rows;
}

const entry = (texts, entries, [row, column]) =>
  ({ rows: screen(texts), use: USE_NUMBER_ENTRY, entries, mark: row * 80 + column });

test('each prompt is said when it is asked, refusals once, typing never', () => {
  const title = { 7: [[28, 'Enter Mileage Variables']] };
  // The steps of a trip entry as the program draws them: "abc" refused, "0" asked again,
  // "1e40" an overflow, then the fuel's prompt placed on a row of its own text.
  const steps = [
    [entry({ ...title, 11: [[24, 'Miles done ?']] }, 1, [11, 37]),
     ['Enter Mileage Variables', 'Miles done ?']],
    [entry({ ...title, 11: [[24, 'Miles done ? ab']] }, 1, [11, 39]), []],
    [entry({ ...title, 11: [[24, 'Miles done ? abc']], 13: [[0, 'Redo from start']],
             14: [[0, 'Miles done ?']] }, 2, [14, 13]), ['Redo from start', 'Miles done ?']],
    [entry({ ...title, 11: [[24, 'Miles done ? abc']], 13: [[0, 'Redo from start']],
             14: [[0, 'Miles done ? 0']] }, 2, [14, 14]), []],
    // Asked again where it was first asked: the old "abc" is still shown after the mark.
    [entry({ ...title, 11: [[24, 'Miles done ? abc']], 13: [[0, 'Redo from start']],
             14: [[0, 'Miles done ? 0']] }, 3, [11, 37]), ['Miles done ?']],
    [entry({ ...title, 11: [[24, 'Miles done ? 1e40']], 13: [[0, 'Redo from start']],
             14: [[0, 'Miles done ? 0']] }, 3, [11, 41]), []],
    [entry({ ...title, 11: [[24, 'Miles done ? 1e40']], 13: [[0, 'Overflowm start']],
             14: [[0, 'Redo from start']], 15: [[0, 'Miles done ?']] }, 4, [15, 13]),
     ['Overflowm start', 'Redo from start', 'Miles done ?']],
    [entry({ ...title, 11: [[24, 'Miles done ? 1e40']], 13: [[0, 'Overflowm start']],
             14: [[0, 'Redo from start']], 15: [[0, 'Miles done ? 300']] }, 4, [15, 16]), []],
    // Typed ahead: the "1" is already in the fuel's line at its first paint.
    [entry({ ...title, 11: [[24, 'Miles done ? 1e40']],
             13: [[0, 'Overflowm start'], [23, 'Number of Gallons used? 1']],
             14: [[0, 'Redo from start']], 15: [[0, 'Miles done ? 300']] }, 5, [13, 49]),
     ['Number of Gallons used?']],
  ];
  let before = null;
  steps.forEach(([now, said], index) => {
    assert.deepEqual(spokenLines(before, now), said, `step ${index}`);
    before = now;
  });
});

test('rows that scrolled are not said again, only what came under them', () => {
  const rows = {};
  for (let row = 0; row < 24; ++row) rows[row] = [[0, `line ${row}`]];
  const before = { rows: screen(rows), use: USE_KEY_WAIT, entries: 0, mark: -1 };
  const moved = {};
  for (let row = 0; row < 23; ++row) moved[row] = [[0, `line ${row + 2}`]];
  moved[22] = [[0, 'Redo from start']];
  moved[23] = [[0, 'Miles done ?']];
  assert.deepEqual(spokenLines(before, entry(moved, 1, [23, 13])),
                   ['Redo from start', 'Miles done ?']);
});

test('a key wait says what changed; the results view its labels, values and the graph', () => {
  const question = { rows: screen({ 10: [[20, '(G)allons or (L)itres ?']] }), use: USE_KEY_WAIT,
                     entries: 0, mark: -1 };
  assert.deepEqual(spokenLines(null, question), ['(G)allons or (L)itres ?']);
  assert.deepEqual(spokenLines(question, question), []);
  const results = {
    rows: screen({
      3: [[27, 'Graph'], [61, 'Statistics']], 5: [[4, 'MPG'], [58, 'Miles per Gallon']],
      6: [[8, '60'], [68, '=30.00']], 8: [[58, 'Average   =27.20']],
      9: [[58, 'Max       =34.00']], 10: [[58, 'Min       =20.00']],
      11: [[8, '40'], [56, '___']], 14: [[58, 'Km per Gallon']], 15: [[68, '=48.30']],
      22: [[3, '30.00'], [31, 'Number of records %100001'], [63, '(Q) to Quit.']],
    }),
    use: USE_ANY_KEY, entries: 2, mark: -1,
  };
  assert.deepEqual(spokenLines(question, results, '20.00'), [
    'Graph',
    'Trend of 100001 records: first 20.00, last 30.00, lowest 20.00, highest 34.00 miles per ' +
        'gallon.',
    'Number of records 100001',
    'Statistics', 'Miles per Gallon', '=30.00', 'Average =27.20', 'Max =34.00', 'Min =20.00',
    'Km per Gallon', '=48.30', '(Q) to Quit.',
  ]);
  for (const line of spokenLines(question, results)) assert.ok(!line.includes('%'), line);
});

test('the prompt is the run before the mark, up to its question mark', () => {
  const row = 'Overflowm start'.padEnd(23) + 'Number of Gallons used? 12';
  const cases = [[row, 47, 'Number of Gallons used?'], [row, 50, 'Number of Gallons used?'],
                 ['Miles done ? 0', 13, 'Miles done ?'], ['Press any key', 14, 'Press any key']];
  for (const [text, column, prompt] of cases) assert.equal(promptAt(text, column), prompt);
});
