// The screen's text as a screen reader reads it: runs of text in reading order, the number
// pictures' overflow marks left out, and the graph in one sentence. Needs no browser.

// The results view's columns: its graph at the left, its statistics from column 57; a row whose
// columns 54 to 56 are blank (lines aside) is read in two.
const GAP_START = 54;
const RIGHT = 57;

// A row with the lines of the panels blanked: words made only of their cells (they can match
// the underscore's glyph, and the program prints none of its own).
function withoutLines(row) {
  return row.replace(/(?<=^|\s)[_|]+(?=\s|$)/g, (line) => ' '.repeat(line.length));
}

// A number picture's overflow mark is dropped: "%100001" reads as the number, 100001.
export function plain(text) {
  return text.replace(/%(?=[-+.\d])/g, '');
}

// A row's text for reading: blanks run together, lines of the panels dropped.
export function readable(text) {
  return plain(withoutLines(text)).split(/ +/).filter((word) => word !== '').join(' ');
}

// A row's runs of text, each apart from the next by three blanks or more: { start, text }.
export function spans(row) {
  const found = [];
  const runs = /\S+(?: {1,2}\S+)*/g;
  for (let match; (match = runs.exec(withoutLines(row))) !== null;) {
    found.push({ start: match.index, text: readable(match[0]) });
  }
  return found;
}

function splits(row) {
  const clean = withoutLines(row);
  return clean.slice(GAP_START, RIGHT).trim() === '' && clean.slice(0, RIGHT).trim() !== '' &&
      clean.slice(RIGHT).trim() !== '';
}

// The screen's runs in reading order, each with its row, its place (the row, and L or R for
// the columns of a screen in two) and its text. A screen with a row of text on both sides of
// the gap with blanks between (the results view's graph and statistics) reads its left column
// first and then the right, a run that starts right of the gap in the right column.
export function readingOrder(rows) {
  const columns = rows.some(splits);
  const left = [], right = [];
  rows.forEach((row, index) => {
    for (const run of spans(row)) {
      if (run.text === '') continue;
      const side = !columns ? '' : run.start < RIGHT ? 'L' : 'R';
      (side === 'R' ? right : left).push({ row: index, start: run.start,
                                            place: `${index}${side}`, text: run.text });
    }
  });
  return left.concat(right);
}

// The screen's text, as pieces in reading order: { place, text }, a place's runs together.
export function pieces(rows) {
  const joined = [];
  for (const run of readingOrder(rows)) {
    const last = joined[joined.length - 1];
    if (last && last.place === run.place) {
      last.text += ' ' + run.text;
    } else {
      joined.push({ place: run.place, text: run.text });
    }
  }
  return joined;
}

// The results view: the screen that counts the records.
export function isResults(texts) {
  return texts.some((text) => /(^| )Number of records /.test(text));
}

// The graph in one sentence of plain numbers, from the figures the screen shows (the count,
// this trip's figure, the lowest and the highest) and the log's first figure, when known.
export function graphSentence(texts, first = null) {
  const all = texts.join('\n');
  const count = /Number of records (\S+)/.exec(all);
  const last = /Miles per Gallon\n=\s*(\S+)/.exec(all);
  const most = /Max =\s*(\S+)/.exec(all);
  const least = /Min =\s*(\S+)/.exec(all);
  if (!count || !most || !least) return '';
  const records = count[1] === '1' ? '1 record' : count[1] + ' records';
  const figures = [first !== null ? `first ${first}` : null, last ? `last ${last[1]}` : null,
                   `lowest ${least[1]}`, `highest ${most[1]}`].filter(Boolean);
  return `Trend of ${records}: ${figures.join(', ')} miles per gallon`;
}

// The log's first figure as the sentence says it: two decimals, or null when the log has none.
export function firstFigure(logText) {
  if (!logText) return null;
  const figure = Number(logText.split(/\r?\n/)[0].split(',')[0].trim());
  return logText.trim() !== '' && Number.isFinite(figure) ? figure.toFixed(2) : null;
}
