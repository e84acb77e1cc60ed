// The page served by `tankora --serve`: its runs append to the serving directory's mileage.dat
// through the server, which writes the line with the log's own code under the log's lock, so
// that the terminal, the window and every phone share one log; each run's read passes then read
// that log as it stood after its own append. The token comes in the address's fragment, which a
// browser never sends to a server; the tab keeps it (sessionStorage, for a reload) and takes it
// off the address bar.
import { APPEND_HERE, SERVED_UNREACHABLE } from './numbers.js';
import { appendBody, appendOutcome, tokenOfFragment } from './served_rules.js';
import { setWorkingLog } from './storage.js';

const TOKEN_KEY = 'tankora-served-token';

function takeToken() {
  const fromAddress = tokenOfFragment(location.hash);
  try {
    if (fromAddress) {
      sessionStorage.setItem(TOKEN_KEY, fromAddress);
      history.replaceState(null, '', location.pathname + location.search);
      return fromAddress;
    }
    return tokenOfFragment('#token=' + (sessionStorage.getItem(TOKEN_KEY) || ''));
  } catch (error) {
    return fromAddress;
  }
}

const token = takeToken();

export function isServed() {
  return token !== null;
}

// Where the log is served from, for the page's words.
export const servedFrom = location.host;

function ask(path, options = {}) {
  return fetch(path, {
    ...options, cache: 'no-store', credentials: 'omit',
    headers: { ...options.headers, Authorization: 'Bearer ' + token },
  });
}

// The served log's bytes (empty before the first record). Throws an Error whose message says
// in words why the log cannot be had.
export async function servedLog() {
  let response;
  try {
    response = await ask('api/log');
  } catch (error) {
    throw new Error(`tankora --serve at ${servedFrom} does not answer`);
  }
  if (response.status === 404) return new Uint8Array(0);
  if (!response.ok) throw new Error((await response.text()).trim() || response.statusText);
  return new Uint8Array(await response.arrayBuffer());
}

// The program's append, through Module.page: APPEND_HERE when the page is not served;
// otherwise the record goes to the server, and the log it answers with becomes the working
// copy the read passes read. `say` tells the user in words when the append fails.
export async function appendServed(figure, date, say) {
  if (!isServed()) return APPEND_HERE;
  let response;
  try {
    response = await ask('api/append', {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: appendBody(figure, date),
    });
  } catch (error) {
    say(`The trip is not logged: tankora --serve at ${servedFrom} does not answer.`, true);
    return SERVED_UNREACHABLE;
  }
  if (!response.ok) {
    say('The trip is not logged: ' + ((await response.text()).trim() || response.statusText), true);
    return appendOutcome(false, response.headers.get('X-Tankora-Error'));
  }
  let bytes;
  try {
    bytes = new Uint8Array(await response.arrayBuffer());
  } catch (error) {
    say(`The trip is logged, but tankora --serve at ${servedFrom} stopped answering.`, true);
    return SERVED_UNREACHABLE;
  }
  setWorkingLog(bytes);
  return appendOutcome(true, null);
}
