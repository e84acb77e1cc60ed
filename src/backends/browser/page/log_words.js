// The words the page says about a log: its records, and why a log handed in was refused. Needs
// no browser.
import { RUN_ERROR, TRIP_NOT_READ } from './numbers.js';

export function records(count) {
  return count === 1 ? '1 record' : count + ' records';
}

export function refusal(name, verdict) {
  const where = verdict.line > 0 ? `${name}, line ${verdict.line}` : name;
  switch (verdict.problem) {
    case RUN_ERROR: return `Log not replaced: ${where}: ${verdict.error}`;
    case TRIP_NOT_READ:
      return `Log not replaced: ${where}: the data ends there, and trips added after it ` +
             'would never be read';
    default: return `Log not replaced: ${where}`;
  }
}

