// What the live region says after each paint, from what the program does: each prompt when a
// line entry begins (again after "Redo from start" or a 0), the other text that came with it
// (a refusal) once, each new screen in reading order with the graph as one sentence, and never
// a line being typed. Needs no browser.
import { USE_NUMBER_ENTRY } from './numbers.js';
import { graphSentence, isResults, pieces, readingOrder } from './screen_text.js';

const TEXT_ROWS = 24;  // row 25 is the key legend's, outside the scrolling rows
const COLUMNS = 80;

// The rows as they were before, moved up as far as the text rows scrolled since, and by how
// many rows: the shift (up to 23 rows) under which every row still shown matches, the smallest
// first; none when the rows did not scroll.
function aligned(before, rows) {
  for (let shift = 1; shift < TEXT_ROWS; ++shift) {
    let same = true;
    let text = false;
    for (let row = 0; row + shift < TEXT_ROWS && same; ++row) {
      same = rows[row] === before[row + shift];
      text = text || before[row + shift].trim() !== '';
    }
    if (same && text) {
      return { shift, rows: [...before.slice(shift, TEXT_ROWS), ...Array(shift).fill(''),
                             ...before.slice(TEXT_ROWS)] };
    }
  }
  return { shift: 0, rows: before };
}

// The prompt of a line entry from the row its cursor mark is on: the run of text before the
// mark, up to its last question mark (what was typed ahead after it is not said).
export function promptAt(row, column) {
  const runs = row.slice(0, column).trimEnd().split(/ {3,}/);
  const prompt = runs[runs.length - 1].trim();
  const ask = prompt.lastIndexOf('?');
  return ask >= 0 ? prompt.slice(0, ask + 1) : prompt;
}

// The lines to say for a paint `now` after the paint `before` (null at a run's start): each
// { rows, use, entries, mark }, where rows are the screen's 25 rows of 80 characters, entries
// the line entries begun and mark the cursor mark's cell (row * 80 + column, -1 for none).
// `first` is the log's first figure, for the graph's sentence.
export function spokenLines(before, now, first = null) {
  const entry = now.use === USE_NUMBER_ENTRY;
  const results = !entry && isResults(pieces(now.rows).map((piece) => piece.text));
  if (results && !(before && isResults(pieces(before.rows).map((piece) => piece.text)))) {
    return resultsSaid(now.rows, first).said;
  }
  const newEntry = entry && (!before || before.entries !== now.entries);
  if (entry && !newEntry) return [];  // typing: the line is said when it is read, not before
  const markRow = newEntry && now.mark >= 0 ? Math.floor(now.mark / COLUMNS) : -1;
  const prompt = markRow >= 0 ? promptAt(now.rows[markRow], now.mark % COLUMNS) : '';
  // The mark's row is read up to the prompt's start: the prompt is said last, whatever it was.
  const rows = now.rows.map((row, index) => index !== markRow ? row
      : row.slice(0, row.slice(0, now.mark % COLUMNS).lastIndexOf(prompt)).padEnd(COLUMNS));
  const { shift, rows: old } = before ? aligned(before.rows, now.rows) : { shift: 0, rows: [] };
  const key = (run) => `${run.row} ${run.start} ${run.text}`;
  const seen = new Set(readingOrder(old).map(key));
  // The line the user typed before (its row where it is now) is theirs, not said back: keys
  // typed ahead of its last paint may have changed it.
  const typed = before && before.use === USE_NUMBER_ENTRY && before.mark >= 0
    ? Math.floor(before.mark / COLUMNS) - shift : -1;
  const runs = readingOrder(rows).filter((run) => !seen.has(key(run)) && run.row !== typed);
  const said = [];
  let place = null;
  for (const run of runs) {
    if (run.place === place) {
      said[said.length - 1] += ' ' + run.text;
    } else {
      said.push(run.text);
      place = run.place;
    }
  }
  if (prompt !== '') said.push(prompt);
  return said;
}

// The results view said: the graph's drawing (its scale, the bar's figure, the axis name: runs
// of the left column with no word in them, unless they follow text of their row) left out for
// the sentence after its title, then the rest in reading order, a place's runs as one line.
export function resultsSaid(rows, first = null) {
  const sentence = graphSentence(pieces(rows).map((piece) => piece.text), first);
  const said = [];
  let place = null;
  for (const run of readingOrder(rows)) {
    if (run.place === place) {
      said[said.length - 1] += ' ' + run.text;
      continue;
    }
    if (run.place.endsWith('L') && !/[a-z]/.test(run.text)) continue;
    said.push(run.text);
    place = run.place;
    if (run.text === 'Graph' && sentence) {
      said.push(sentence + '.');
      place = null;
    }
  }
  return { said, sentence };
}
