// The screen's text, for screen readers: the whole screen as text, and what the program does
// announced (speech.js).
import { announce, screenText } from './elements.js';
import { firstFigure, isResults, graphSentence, pieces } from './screen_text.js';
import { spokenLines } from './speech.js';
import { workingLog } from './storage.js';

let last = null;  // the paint last read out, null at a run's start

// A new run announces its whole first screen.
export function forgetSpoken() {
  last = null;
}

// The log's first figure, from its first line.
function logFirstFigure() {
  const bytes = workingLog();
  return bytes ? firstFigure(String.fromCharCode(...bytes.subarray(0, 80))) : null;
}

// The whole screen as text (the results view with the graph's sentence), and a polite
// announcement of what the program did.
export function readOut(text, use, entries, mark) {
  const now = { rows: text.split('\n').slice(0, 25), use, entries, mark };
  const texts = pieces(now.rows).map((piece) => piece.text);
  const first = isResults(texts) ? logFirstFigure() : null;
  const said = spokenLines(last, now, first);
  last = now;
  const sentence = isResults(texts) ? graphSentence(texts, first) : '';
  if (sentence) texts.push(sentence + '.');
  screenText.replaceChildren(...texts.map((piece) => {
    const line = document.createElement('p');
    line.textContent = piece;
    return line;
  }));
  if (said.length > 0) announce.textContent = said.join('\n');
}
