// Keys: each key event, from the keyboard or the keypad on touch screens, to the program, and
// the program's key wait woken once it has one.
import { unlockAudio } from './bell.js';
import { canvas, keypad, typeHere } from './elements.js';
import {
  ANSWER_PREVENT, ANSWER_QUEUED, KEY_ALT, KEY_ALT_GRAPH, KEY_CTRL, KEY_DOWN, KEY_META, KEY_REPEAT,
  KEY_SHIFT,
} from './numbers.js';
import { Module, running } from './program.js';
import { fitCanvas } from './screen.js';

let keyResolver = null;  // the suspended key wait, while there is one
let keysQueued = false;
let keyboardSeen = false;

function maybeWake() {
  if (keyResolver && keysQueued) {
    const resolve = keyResolver;
    keyResolver = null;
    keysQueued = false;
    resolve();
  }
}

export function keyWanted() {
  return new Promise((resolve) => {
    keyResolver = resolve;
    maybeWake();
  });
}

function writeText(pointer, text) {
  Module.stringToUTF8(text, pointer, Module._tankora_key_text_size());
}

// One key event, from the keyboard or the keypad, to the program; answers whether the program
// took it (the browser then does nothing with it).
function sendKey(event, down) {
  const points = Array.from(event.key || '');
  const character = points.length === 1 ? points[0].codePointAt(0) : 0;
  writeText(Module._tankora_key_name_buffer(), character === 0 ? (event.key || '') : '');
  writeText(Module._tankora_key_code_buffer(), event.code || '');
  const held = (state) => Boolean(event.getModifierState && event.getModifierState(state));
  const flags = (down ? KEY_DOWN : 0) | (event.shiftKey ? KEY_SHIFT : 0) |
      (event.ctrlKey ? KEY_CTRL : 0) | (event.altKey ? KEY_ALT : 0) |
      (held('AltGraph') ? KEY_ALT_GRAPH : 0) | (event.metaKey ? KEY_META : 0) |
      (event.repeat ? KEY_REPEAT : 0);
  const answer = Module._tankora_key(character, flags);
  if (answer & ANSWER_QUEUED) {
    keysQueued = true;
    maybeWake();
  }
  return (answer & ANSWER_PREVENT) !== 0;
}

// The keypad: every key a run needs, each sending what the keyboard's key sends: [label, key,
// code, spoken name, shape, with Ctrl]. Six rows of five; "Any key" is the whole bottom row,
// under the thumb.
const PAD_KEYS = [
  ['7', '7', 'Digit7'], ['8', '8', 'Digit8'], ['9', '9', 'Digit9'],
  ['\u232B', 'Backspace', 'Backspace', 'Backspace'], ['Esc', 'Escape', 'Escape'],
  ['4', '4', 'Digit4'], ['5', '5', 'Digit5'], ['6', '6', 'Digit6'],
  ['\u2190', 'ArrowLeft', 'ArrowLeft', 'Left'], ['\u2192', 'ArrowRight', 'ArrowRight', 'Right'],
  ['1', '1', 'Digit1'], ['2', '2', 'Digit2'], ['3', '3', 'Digit3'],
  ['.', '.', 'Period', 'Point'], ['-', '-', 'Minus', 'Minus'],
  ['0', '0', 'Digit0'], ['E', 'e', 'KeyE'], ['Enter', 'Enter', 'Enter', null, 'wide'],
  ['G', 'g', 'KeyG'],
  ['L', 'l', 'KeyL'], ['Q', 'q', 'KeyQ'],
  ['Keys', 't', 'KeyT', 'Key legend, Control T', null, true],
  ['Ctrl C', 'c', 'KeyC', 'Control C', 'wide', true],
  ['Any key', ' ', 'Space', null, 'row'],
];

// A key pressed and let go, as the keypad and the page's own keys send it.
function pressKey(key, code, ctrlKey = false) {
  const press = { key, code, shiftKey: false, ctrlKey, altKey: false, metaKey: false,
                  repeat: false };
  sendKey(press, true);
  sendKey(press, false);
}

export function buildKeypad() {
  for (const [label, key, code, spoken, shape, ctrl] of PAD_KEYS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.key = key;
    if (spoken) button.setAttribute('aria-label', spoken);
    if (shape) button.classList.add(shape);
    // The keys stay with the screen: a tap does not take the focus from it.
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      unlockAudio();
      if (running) pressKey(key, code, Boolean(ctrl));
      canvas.focus({ preventScroll: true });
    });
    keypad.appendChild(button);
  }
}

// The touch layout: the keypad shown, every control a fingertip's size, the keypad beside the
// screen in landscape and under it in portrait (page.css).
export function showKeypad() {
  if (!keypad.hidden) return;
  keypad.hidden = false;
  keypad.parentElement.classList.add('touch');
  typeHere.hidden = true;
  fitCanvas();
}

// Says whether the screen has the keys: the focus ring when it has, "Click here to type" over
// it when a run waits for keys that go elsewhere, the browser's own parts included (the
// address bar keeps the page's focused element, but the page no longer has the keys).
export function showFocus() {
  const keys = document.activeElement === canvas && document.hasFocus();
  typeHere.hidden = !running || !keypad.hidden || keys;
}

// F1 shows and hides the key legend, as Ctrl-T does, which browsers keep for a new tab. F1
// itself does nothing in the program.
function legendKey(event) {
  return event.key === 'F1' && !event.shiftKey && !event.ctrlKey && !event.altKey &&
      !event.metaKey;
}

// The screen's own keys, and the keypad shown at the first touch when no keyboard was seen.
export function listenForKeys() {
  canvas.addEventListener('keydown', (event) => {
    keyboardSeen = true;
    if (event.isComposing || !running) return;
    unlockAudio();
    if (legendKey(event)) {
      event.preventDefault();
      if (!event.repeat) pressKey('t', 'KeyT', true);
      return;
    }
    if (sendKey(event, true)) event.preventDefault();
  });
  canvas.addEventListener('keyup', (event) => {
    if (legendKey(event)) {
      event.preventDefault();
      return;
    }
    if (running && sendKey(event, false)) event.preventDefault();
  });
  canvas.addEventListener('blur', () => {
    Module._tankora_focus_lost();
    showFocus();
  });
  canvas.addEventListener('focus', showFocus);
  window.addEventListener('blur', showFocus);
  window.addEventListener('focus', showFocus);
  canvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch' && !keyboardSeen) showKeypad();
    unlockAudio();
    canvas.focus({ preventScroll: true });
  });
  typeHere.addEventListener('click', () => canvas.focus({ preventScroll: true }));
}
