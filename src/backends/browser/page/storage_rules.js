// What the storage's answers mean and how the stored log is compared. Needs no browser.
import { STORAGE_FULL, STORAGE_REFUSED } from './numbers.js';

export function storageOutcome(error) {
  return error && error.name === 'QuotaExceededError' ? STORAGE_FULL : STORAGE_REFUSED;
}

export function sameBytes(a, b) {
  if (!a || !b) return a === b || (!a && !b);
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}
