// What a page served by `tankora --serve` sends and reads, without the browser: the token from
// the address's fragment, the append's body, and what an answer means for the run.
import { APPENDED_ELSEWHERE, SERVED_UNREACHABLE } from './numbers.js';

const TOKEN = /^[0-9a-f]{32}$/;

// The token of an address's fragment ("#token=<32 hex digits>"), or null.
export function tokenOfFragment(fragment) {
  const found = /^#token=([^&]*)$/.exec(fragment || '');
  return found && TOKEN.test(found[1]) ? found[1] : null;
}

// The body of an append: the figure as the shortest decimal that reads back to the same number
// (so the server takes exactly the single the program computed) and the date (yyyymmdd, as
// the program gives it) written yyyy-mm-dd.
export function appendBody(figure, date) {
  const pad = (value, width) => String(value).padStart(width, '0');
  const year = Math.floor(date / 10000);
  const month = Math.floor(date / 100) % 100;
  const day = date % 100;
  return `figure=${String(figure)}&date=${pad(year, 4)}-${pad(month, 2)}-${pad(day, 2)}`;
}

// The program's answer for the server's answer to an append: APPENDED_ELSEWHERE, or the error
// code the server named (X-Tankora-Error) for the run to end with; SERVED_UNREACHABLE when it
// named none that is a code, as for no answer at all.
export function appendOutcome(ok, errorHeader) {
  if (ok) return APPENDED_ELSEWHERE;
  const code = Number(errorHeader);
  return Number.isInteger(code) && code > APPENDED_ELSEWHERE && code < 256 ? code
                                                                           : SERVED_UNREACHABLE;
}
