// The screen: the canvas, scaled by whole factors, that shows the program's bitmap.
import { canvas, controls, keypad, stage } from './elements.js';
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

let scale = { x: 0, y: 0 };

// Whole factors by the window's rule (the program's own, through tankora_scale) for the room
// the page has, in device pixels; the CSS size is the device size divided by the pixel ratio,
// so that one screen pixel is exactly x by y device pixels. Where not even one whole factor
// fits the width (a narrow screen at a pixel ratio of 1), the screen is narrowed to the width
// instead, rather than cut off.
export function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const cssWidth = document.documentElement.clientWidth;
  // The page's own padding, the controls and the keypad take the rest of the height.
  const frame = getComputedStyle(stage.parentElement);
  const others = parseFloat(frame.paddingTop) + parseFloat(frame.paddingBottom) +
      controls.offsetHeight + (keypad.hidden ? 0 : keypad.offsetHeight);
  const room = {
    width: Math.floor(cssWidth * ratio),
    height: Math.floor(Math.max(HEIGHT, window.innerHeight - others) * ratio),
  };
  const pair = Module._tankora_scale(room.width, room.height);
  const x = Math.floor(pair / SCALE_BASE), y = pair % SCALE_BASE;
  if (x !== scale.x || y !== scale.y) {
    scale = { x, y };
    canvas.width = WIDTH * x;
    canvas.height = HEIGHT * y;
    show();
  }
  let width = canvas.width / ratio, height = canvas.height / ratio;
  if (width > cssWidth) {
    height = height * cssWidth / width;
    width = cssWidth;
  }
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
}

function show() {
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, canvas.width, canvas.height);
}

// The program's bitmap: rows of 80 bytes, bit 7 the leftmost pixel; lit pixels white. With it
// comes the text the screen shows and what the waits are for now.
export function paint(bits, text, use) {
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
  readOut(text, use);
  // The start-up benchmark (bench/web) reads when the first screen was drawn.
  if (performance.getEntriesByName('tankora-first-paint').length === 0) {
    performance.mark('tankora-first-paint');
  }
}
