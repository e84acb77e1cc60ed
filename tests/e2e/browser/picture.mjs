// The page's canvas as the 640 x 200 picture it shows, and the PBM pictures the headless host
// draws (tankora_render) to hold it against.

import fs from 'node:fs';
import path from 'node:path';

export const WIDTH = 640;
export const HEIGHT = 200;

export function readPbm(dir, name) {
  const data = fs.readFileSync(path.join(dir, name + '.pbm'));
  const header = data.subarray(0, 64).toString('latin1');
  const match = /^P4\s+(\d+)\s+(\d+)\s/.exec(header);
  if (!match || Number(match[1]) !== WIDTH || Number(match[2]) !== HEIGHT) {
    throw new Error(name + '.pbm is not a 640 x 200 PBM');
  }
  return data.subarray(match[0].length, match[0].length + (WIDTH / 8) * HEIGHT);
}

export function writePbm(file, bits) {
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P4\n${WIDTH} ${HEIGHT}\n`),
                                        Buffer.from(bits)]));
}

// The canvas's backing store sampled back to 640 x 200: each bitmap pixel read at the centre of
// its block. Faults are counted, not hidden: at whole factors (sx, sy whole) a block that is not
// one flat colour, black or white; at any other size a pixel anywhere that is neither black nor
// white (a blurred picture).
export function canvasPicture(page) {
  return page.evaluate(([width, height]) => {
    const canvas = document.getElementById('screen');
    const sx = canvas.width / width;
    const sy = canvas.height / height;
    const whole = Number.isInteger(sx) && Number.isInteger(sy);
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const pure = (p, level) => data[p] === level && data[p + 1] === level &&
        data[p + 2] === level && data[p + 3] === 255;
    const bits = new Array((width / 8) * height).fill(0);
    let faults = 0;
    let firstFault = '';
    const fault = (where) => {
      if (faults === 0) firstFault = where;
      ++faults;
    };
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const cx = Math.floor((x + 0.5) * sx), cy = Math.floor((y + 0.5) * sy);
        const level = data[(cy * canvas.width + cx) * 4];
        if (whole) {
          let flat = level === 0 || level === 255;
          for (let dy = 0; dy < sy && flat; ++dy) {
            for (let dx = 0; dx < sx && flat; ++dx) {
              flat = pure(((y * sy + dy) * canvas.width + x * sx + dx) * 4, level);
            }
          }
          if (!flat) fault(`block (${x}, ${y})`);
        }
        if (level === 255) bits[y * (width / 8) + (x >> 3)] |= 0x80 >> (x & 7);
      }
    }
    if (!whole) {
      for (let p = 0; p < data.length; p += 4) {
        if (!pure(p, 0) && !pure(p, 255)) {
          const i = p / 4;
          fault(`pixel (${i % canvas.width}, ${Math.floor(i / canvas.width)})`);
        }
      }
    }
    return { sx, sy, width: canvas.width, height: canvas.height, bits, faults, firstFault };
  }, [WIDTH, HEIGHT]);
}

// The pixels two pictures differ in: how many, and the first.
export function differences(got, want) {
  let count = 0;
  let first = null;
  for (let i = 0; i < want.length; ++i) {
    const diff = got[i] ^ want[i];
    if (diff === 0) continue;
    for (let bit = 0; bit < 8; ++bit) {
      if (diff & (0x80 >> bit)) {
        if (!first) first = `(${(i % (WIDTH / 8)) * 8 + bit}, ${Math.floor(i / (WIDTH / 8))})`;
        ++count;
      }
    }
  }
  return { count, first };
}
