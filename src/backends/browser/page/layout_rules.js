// The screen's size in device pixels for the room the page gives it. Needs no browser.
//
// Where a CSS pixel is less than two device pixels (an ordinary desktop at 100 %), the screen
// is the 640 x 200 bitmap enlarged by whole factors, by the rule the window and the terminal
// picture use (the program's choose_scale, passed in as `wholePair`): the exact picture. Where
// a CSS pixel is two device pixels or more (phones, HiDPI screens, a page zoomed to 200 %), the
// screen takes the largest size that fits the room with its shape within SHAPE_SLACK_PERCENT
// of 4:3, and every bitmap pixel is a block of whole device pixels, sampled nearest-neighbour;
// a block one device pixel wider than its neighbour does not show at that density. Where that
// size would give a bitmap pixel less than one device pixel, whole factors again.
import { SHAPE_SLACK_PERCENT } from './numbers.js';

export const FREE_SIZE_RATIO = 2;
const WIDTH = 640;
const HEIGHT = 200;

// True when width x height is within SHAPE_SLACK_PERCENT of 4:3, in integers:
// (100 - p) / 100 <= 3 width / 4 height <= (100 + p) / 100.
export function nearFourThree(width, height) {
  const shape = 300 * width;
  return (100 - SHAPE_SLACK_PERCENT) * 4 * height <= shape &&
      shape <= (100 + SHAPE_SLACK_PERCENT) * 4 * height;
}

// The largest width x height (by area) inside the room whose shape is near 4:3, or null when
// the room is empty. Of the heights that fit, the tallest is best where the room is wide (its
// widest near width then fits too); where the room is narrow, the full width with the tallest
// height near it.
export function largestNearFourThree(room) {
  const { width, height } = room;
  if (width < 1 || height < 1) return null;
  // The widest near width for a height, and the tallest near height for a width.
  const widest = (h) => Math.floor((100 + SHAPE_SLACK_PERCENT) * 4 * h / 300);
  const tallest = (w) => Math.floor(300 * w / ((100 - SHAPE_SLACK_PERCENT) * 4));
  const size = widest(height) <= width ? { width: widest(height), height }
                                       : { width, height: Math.min(height, tallest(width)) };
  // Rooms a few pixels high or wide hold no shape near enough.
  return size.height >= 1 && nearFourThree(size.width, size.height) ? size : null;
}

// The screen's size and kind ('whole' or 'free') for a room of device pixels at a pixel ratio.
export function screenSize(room, ratio, wholePair) {
  if (ratio >= FREE_SIZE_RATIO) {
    const free = largestNearFourThree(room);
    if (free && free.width >= WIDTH && free.height >= HEIGHT) return { ...free, kind: 'free' };
  }
  const pair = wholePair(room.width, room.height);
  return { width: WIDTH * pair.x, height: HEIGHT * pair.y, kind: 'whole' };
}
