import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import * as numbers from '../../../../src/backends/browser/page/numbers.js';

const src = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../../../src');

// The enumerators of a C++ enum, with their values: counted from 0, or as written.
function enumerators(file, name) {
  const text = fs.readFileSync(path.join(src, file), 'utf8');
  const found = new RegExp(`enum class ${name}\\b[^{]*\\{([^}]*)\\}`).exec(text);
  assert.ok(found, `enum class ${name} in ${file}`);
  const values = new Map();
  let next = 0;
  for (const item of found[1].replace(/\/\/.*$/gm, '').split(',')) {
    const written = /^\s*(k\w+)\s*(?:=\s*(\d+))?\s*$/.exec(item);
    if (!written) continue;
    next = written[2] === undefined ? next : Number(written[2]);
    values.set(written[1], next++);
  }
  return values;
}

// kNumberEntry as the page names it: NUMBER_ENTRY.
function pageName(enumerator) {
  return enumerator.slice(1).replace(/(?<=.)([A-Z])/g, '_$1').toUpperCase();
}

// The page's numbers for the enum's values are those of the program: each enumerator has one,
// and the page has none the enum lacks.
function holdsEnum(file, name, prefix, renamed = {}) {
  const program = enumerators(file, name);
  assert.ok(program.size > 0, `${name} has enumerators`);
  const expected = new Map();
  for (const [enumerator, value] of program) {
    expected.set(renamed[enumerator] || prefix + pageName(enumerator), value);
  }
  const named = Object.keys(numbers).filter((key) => [...expected.keys()].includes(key) ||
      (prefix !== '' && key.startsWith(prefix)));
  assert.deepEqual(new Map(named.map((key) => [key, numbers[key]])), expected);
}

test('what the key waits are for has the numbers of KeyUse', () => {
  holdsEnum('platform/host.h', 'KeyUse', 'USE_');
});

test('the check\'s problems have the numbers of LogVerdict::Problem', () => {
  holdsEnum('app/log_check.h', 'Problem', '', { kNone: 'TAKEN' });
});

test('the screen\'s shape slack is the program\'s kShapeSlackPercent', () => {
  const text = fs.readFileSync(path.join(src, 'screen/scale_pair.h'), 'utf8');
  const found = /inline constexpr int kShapeSlackPercent = (\d+);/.exec(text);
  assert.ok(found, 'kShapeSlackPercent in screen/scale_pair.h');
  assert.equal(numbers.SHAPE_SLACK_PERCENT, Number(found[1]));
});
