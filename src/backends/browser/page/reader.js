// The screen's text, for screen readers: the whole screen as text, and what changed announced.
import { announce, screenText } from './elements.js';
import { USE_NUMBER_ENTRY } from './numbers.js';
import { graphSentence, pieces } from './screen_text.js';

let spoken = new Map();  // each piece of text as last announced, by its place

// A new run announces its whole first screen.
export function forgetSpoken() {
  spoken = new Map();
}

// The whole screen as text, and a polite announcement of what changed: each prompt, each
// "Redo from start", the result and the statistics. In number entry the typing on a prompt's
// row is not announced again with every key, only what else changes.
export function readOut(text, use) {
  const shown = pieces(text.split('\n').slice(0, 25));
  const said = [];
  const now = new Map();
  for (const { place, text: piece } of shown) {
    now.set(place, piece);
    const before = spoken.get(place) || '';
    if (piece === before) continue;
    const typing = use === USE_NUMBER_ENTRY && before !== '' &&
        (piece.startsWith(before) || before.startsWith(piece));
    if (!typing) said.push(piece);
  }
  spoken = now;
  const texts = shown.map((piece) => piece.text);
  const sentence = graphSentence(texts);
  if (sentence) texts.push(sentence + '.');
  screenText.replaceChildren(...texts.map((piece) => {
    const line = document.createElement('p');
    line.textContent = piece;
    return line;
  }));
  if (sentence && said.length > 0) said.push(sentence + '.');
  if (said.length > 0) announce.textContent = said.join('\n');
}
