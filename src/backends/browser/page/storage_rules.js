// What the storage's answers mean, how the stored log is compared and the form it is stored in.
// Needs no browser (Blob is node's too).
import { STORAGE_FULL, STORAGE_REFUSED } from './numbers.js';

// A write refused for lack of room is "Disk full": the quota's error, and the I/O error a
// browser's store gives on a full device (Chromium's "IO error", Firefox's NS_ERROR_FILE_NO_
// DEVICE_SPACE or "disk is full"). Every other refusal is the storage refusing the write.
export function storageOutcome(error) {
  if (!error) return STORAGE_REFUSED;
  if (error.name === 'QuotaExceededError') return STORAGE_FULL;
  const told = `${error.name} ${error.message}`;
  return /\bIO ?error\b|no space|NO_DEVICE_SPACE|disk is full|disk full/i.test(told)
    ? STORAGE_FULL : STORAGE_REFUSED;
}

// Compares four bytes at a time where both start on a four-byte boundary (a log of 44 MB in a
// few milliseconds), the rest byte by byte.
export function sameBytes(a, b) {
  if (!a || !b) return a === b || (!a && !b);
  if (a.length !== b.length) return false;
  let i = 0;
  if (a.byteOffset % 4 === 0 && b.byteOffset % 4 === 0) {
    const words = a.length >> 2;
    const wordsA = new Uint32Array(a.buffer, a.byteOffset, words);
    const wordsB = new Uint32Array(b.buffer, b.byteOffset, words);
    for (let w = 0; w < words; ++w) if (wordsA[w] !== wordsB[w]) return false;
    i = words * 4;
  }
  for (; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// A log's bytes as they go into the browser's storage: a Blob, whose bytes the browser moves to
// and from its storage away from the page's main thread (a byte array is copied in the page's
// own task: 70 ms for 44 MB).
export function toStored(bytes) {
  return bytes ? new Blob([bytes]) : null;
}

// A stored log's bytes: from a Blob, or from the byte array earlier pages stored; null for none.
export async function fromStored(value) {
  if (value === undefined || value === null) return null;
  if (value instanceof Blob) return new Uint8Array(await value.arrayBuffer());
  return new Uint8Array(value);
}
