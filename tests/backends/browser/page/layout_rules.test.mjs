import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  FREE_SIZE_RATIO, largestNearFourThree, nearFourThree, screenSize,
} from '../../../../src/backends/browser/page/layout_rules.js';
import { freeSizeModel as model } from '../../../e2e/browser/size_model.mjs';

test('the free size is the largest near 4:3 that fits, for rooms of every shape', () => {
  const sides = [1, 7, 8, 20, 199, 200, 640, 641, 879, 1000, 1080, 1170, 1171, 2532];
  for (const width of sides) {
    for (const height of sides) {
      const got = largestNearFourThree({ width, height });
      const want = model({ width, height });
      if (!want) {
        assert.equal(got, null, `${width} x ${height}`);
        continue;
      }
      assert.ok(got, `${width} x ${height}: a size`);
      assert.equal(got.width * got.height, want.width * want.height,
                   `${width} x ${height}: ${JSON.stringify(got)} against ${JSON.stringify(want)}`);
      assert.ok(got.width <= width && got.height <= height && nearFourThree(got.width, got.height),
                `${width} x ${height}: ${JSON.stringify(got)} fits and is near 4:3`);
    }
  }
});

test('the shape check holds its 5 % on both sides, exactly', () => {
  // 4:3 is 1200 x 900; 5 % wider is 1260 x 900, 5 % narrower 1140 x 900.
  const cases = [[1200, 900, true], [1260, 900, true], [1261, 900, false], [1140, 900, true],
                 [1139, 900, false], [640, 200, false]];
  for (const [w, h, near] of cases) assert.equal(nearFourThree(w, h), near, `${w} x ${h}`);
});

test('whole factors below two device pixels per CSS pixel, the free size from two on', () => {
  const pairs = [];
  const whole = (width, height) => {
    pairs.push([width, height]);
    return { x: 2, y: 5 };
  };
  assert.deepEqual(screenSize({ width: 1280, height: 1000 }, 1, whole),
                   { width: 1280, height: 1000, kind: 'whole' });
  assert.deepEqual(screenSize({ width: 1280, height: 1000 }, 1.5, whole),
                   { width: 1280, height: 1000, kind: 'whole' });
  assert.deepEqual(pairs, [[1280, 1000], [1280, 1000]]);
  // A 390 px wide phone at 3: 1146 device pixels across.
  assert.deepEqual(screenSize({ width: 1146, height: 1200 }, 3, whole),
                   { width: 1146, height: 904, kind: 'free' });
  assert.deepEqual(screenSize({ width: 1280, height: 600 }, FREE_SIZE_RATIO, whole),
                   { width: 840, height: 600, kind: 'free' });
  // Narrower than 640 device pixels: not even one device pixel a bitmap pixel.
  assert.deepEqual(screenSize({ width: 600, height: 800 }, 2, whole),
                   { width: 1280, height: 1000, kind: 'whole' });
});
