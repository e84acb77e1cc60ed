// The screen: the canvas that shows the program's bitmap, at the size the room allows.
import { canvas, controls, keypad, stage } from './elements.js';
import { screenSize } from './layout_rules.js';
import { HEIGHT, WIDTH } from './names.js';
import { SCALE_BASE } from './numbers.js';
import { Module } from './program.js';
import { readOut } from './reader.js';

const context = canvas.getContext('2d');
const picture = document.createElement('canvas');
picture.width = WIDTH;
picture.height = HEIGHT;
const pictureContext = picture.getContext('2d');
const pixels = pictureContext.createImageData(WIDTH, HEIGHT);

let size = { width: 0, height: 0 };

// The room the layout gives the screen, in CSS pixels. Beside the keypad (a touch screen in
// landscape, page.css) the stage's column, above the controls; in a column (a desktop, or a
// touch screen in portrait) the page's width and the height the rest leaves: the controls and
// the keypad on a desktop, the keypad alone in portrait, where the controls may lie below.
function screenRoom() {
  const frame = getComputedStyle(stage.parentElement);
  const padding = parseFloat(frame.paddingTop) + parseFloat(frame.paddingBottom);
  const gap = parseFloat(frame.rowGap) || 0;
  const touch = stage.parentElement.classList.contains('touch');
  if (touch && frame.display === 'grid') {
    return { width: stage.clientWidth,
             height: window.innerHeight - padding - gap - controls.offsetHeight };
  }
  const others = (touch ? 0 : controls.offsetHeight) +
      (keypad.hidden ? 0 : keypad.offsetHeight + gap);
  return { width: document.documentElement.clientWidth - parseFloat(frame.paddingLeft) -
               parseFloat(frame.paddingRight),
           height: Math.max(HEIGHT, window.innerHeight - padding - others) };
}

function wholePair(width, height) {
  const pair = Module._tankora_scale(width, height);
  return { x: Math.floor(pair / SCALE_BASE), y: pair % SCALE_BASE };
}

// The screen's size by the page's rule (layout_rules.js) for the room the layout gives it, in
// device pixels; the CSS size is the device size divided by the pixel ratio, so that the
// canvas's pixels are the device's. Where not even one whole factor fits the width (a narrow
// screen at a pixel ratio of 1), the screen is narrowed to the width instead, rather than cut
// off. The room measured is kept in data-room for the tests.
export function fitCanvas() {
  if (!Module) return;
  const ratio = window.devicePixelRatio || 1;
  const room = screenRoom();
  const device = { width: Math.floor(room.width * ratio), height: Math.floor(room.height * ratio) };
  const chosen = screenSize(device, ratio, wholePair);
  if (chosen.width !== size.width || chosen.height !== size.height) {
    size = chosen;
    canvas.width = size.width;
    canvas.height = size.height;
    show();
  }
  canvas.dataset.room = `${device.width} ${device.height}`;
  canvas.dataset.kind = chosen.kind;
  let width = canvas.width / ratio, height = canvas.height / ratio;
  if (width > room.width) {
    height = height * room.width / width;
    width = room.width;
  }
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
}

// The bitmap on the canvas, nearest-neighbour: every bitmap pixel a block of whole pixels.
function show() {
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
}

// The program's bitmap: rows of 80 bytes, bit 7 the leftmost pixel; lit pixels white. With it
// come the text the screen shows, what the waits are for now, the line entries begun and the
// cell of an entry's cursor mark.
export function paint(bits, text, use, entries, mark) {
  const data = pixels.data;
  for (let i = 0, p = 0; i < bits.length; ++i) {
    const byte = bits[i];
    for (let bit = 7; bit >= 0; --bit, p += 4) {
      const level = (byte >> bit) & 1 ? 255 : 0;
      data[p] = level;
      data[p + 1] = level;
      data[p + 2] = level;
      data[p + 3] = 255;
    }
  }
  pictureContext.putImageData(pixels, 0, 0);
  show();
  readOut(text, use, entries, mark);
  // The start-up benchmark (bench/web) reads when the first screen was drawn.
  if (performance.getEntriesByName('tankora-first-paint').length === 0) {
    performance.mark('tankora-first-paint');
  }
}
