// The screen's text as a screen reader reads it: rows in reading order, and the graph in one
// sentence. Needs no browser.

// A row's text for reading: blanks run together, and the lines of the panels dropped (their
// cells can match the underscore's glyph, and the program prints none of its own).
export function readable(text) {
  return text.split(/ +/).filter((word) => word !== '' && !/^[_|]+$/.test(word)).join(' ');
}

// The screen's text in reading order. A screen with text on both sides of column 58, with
// blanks between (the results view's graph and statistics columns), reads the left column
// first and then the right.
export function pieces(rows) {
  const split = (row) => row.slice(54, 57) === '   ' && row.slice(0, 57).trim() !== '' &&
      row.slice(57).trim() !== '';
  const columns = rows.some(split);
  const left = [], right = [];
  rows.forEach((row, index) => {
    if (columns && row.slice(54, 57) === '   ') {
      left.push({ place: `${index}L`, text: readable(row.slice(0, 57)) });
      right.push({ place: `${index}R`, text: readable(row.slice(57)) });
    } else {
      left.push({ place: `${index}`, text: readable(row) });
    }
  });
  return left.concat(right).filter((piece) => piece.text !== '');
}

// The graph in one sentence, from the figures the screen shows.
export function graphSentence(texts) {
  const all = texts.join('\n');
  const count = /Number of records (\S+)/.exec(all);
  const most = /Max =\s*(\S+)/.exec(all);
  const least = /Min =\s*(\S+)/.exec(all);
  if (!count || !most || !least) return '';
  const records = count[1] === '1' ? '1 record' : count[1] + ' records';
  return `Trend of ${records}, from ${least[1]} to ${most[1]} miles per gallon`;
}
