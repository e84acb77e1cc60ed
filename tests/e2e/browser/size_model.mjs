// A model of the page's free screen size, written from the rule's text: of every width x height
// inside the room whose shape is within 5 % of 4:3, the largest area, searched height by height
// with the widest near width of each. Null when no size is that near.
export function freeSizeModel(room) {
  let best = null;
  for (let h = 1; h <= room.height; ++h) {
    for (let w = Math.min(room.width, Math.ceil(h * 4 / 3 * 1.06)); w >= 1; --w) {
      const shape = (w / h) / (4 / 3);
      if (shape > 1.05 + 1e-12) continue;
      if (shape < 0.95 - 1e-12) break;
      if (!best || w * h > best.width * best.height) best = { width: w, height: h };
      break;
    }
  }
  return best;
}
