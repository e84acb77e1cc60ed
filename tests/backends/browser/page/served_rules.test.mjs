import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  APPENDED_ELSEWHERE, SERVED_UNREACHABLE,
} from '../../../../src/backends/browser/page/numbers.js';
import {
  appendBody, appendOutcome, tokenOfFragment,
} from '../../../../src/backends/browser/page/served_rules.js';

test('the token is 32 hexadecimal digits after #token= and nothing else', () => {
  const token = '00112233445566778899aabbccddeeff';
  assert.equal(tokenOfFragment('#token=' + token), token);
  for (const fragment of ['', '#', '#token=', '#token=' + token + 'a', '#token=' + token + '&x=1',
                          '#token=' + token.toUpperCase(), '#x=1&token=' + token,
                          '#token=' + token.slice(1), null, undefined]) {
    assert.equal(tokenOfFragment(fragment), null, String(fragment));
  }
});

test('the append sends the single exactly and the date as yyyy-mm-dd', () => {
  // The program's single, widened to a double: its shortest text reads back to the same single.
  const third = Math.fround(100 / 3);
  assert.equal(appendBody(third, 20240229), 'figure=33.33333206176758&date=2024-02-29');
  assert.equal(Math.fround(Number(appendBody(third, 20240229).split(/[=&]/)[1])), third);
  assert.equal(appendBody(29.5, 19981221), 'figure=29.5&date=1998-12-21');
  assert.equal(appendBody(Math.fround(1e-7), 20010305), 'figure=1.0000000116860974e-7&date=2001-03-05');
  assert.equal(appendBody(-0.25, 10101), 'figure=-0.25&date=0001-01-01');
});

test('a failed append ends the run with the error the server names, else Device unavailable', () => {
  assert.equal(appendOutcome(true, null), APPENDED_ELSEWHERE);
  assert.equal(appendOutcome(false, '70'), 70);
  assert.equal(appendOutcome(false, '75'), 75);
  for (const header of [null, '', 'x', '0', '1', '256', '-5', '7.5', '1e2x']) {
    assert.equal(appendOutcome(false, header), SERVED_UNREACHABLE, String(header));
  }
});
