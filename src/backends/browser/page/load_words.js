// What the page says when the program could not be loaded: which file, what went wrong in a
// person's words, and what to do. Needs no browser.

// A failed load: the file, and what happened to it: 'status' (the server answered `status`
// `statusText`), 'network' (no answer; `online` says whether the browser has a network),
// 'short' (it came cut short), 'damaged' (it came whole but cannot be run) or 'start' (the
// program stopped while it started).
export class LoadError extends Error {
  constructor(file, kind, details = {}) {
    super(`${file}: ${kind}`);
    this.file = file;
    this.kind = kind;
    Object.assign(this, details);
  }
}

export function loadFailure(error) {
  const start = 'The program could not be loaded: ';
  const file = error.file || 'the program';
  switch (error.kind) {
    case 'status':
      if (error.status === 404 || error.status === 410) {
        return `${start}the server has no ${file} (it answered ${error.status}${
          error.statusText ? ' ' + error.statusText : ''}). Reload the page later; if it ` +
          'stays so, the site is missing that file.';
      }
      return `${start}the server answered ${error.status}${
        error.statusText ? ' ' + error.statusText : ''} for ${file}. Reload the page later.`;
    case 'network':
      return error.online === false
        ? `${start}this device is offline, and ${file} is not kept from an earlier visit. ` +
          'Connect to a network and reload the page.'
        : `${start}the network failed while ${file} was fetched. Check the connection and ` +
          'reload the page.';
    case 'short':
      return `${start}${file} came cut short. Reload the page.`;
    case 'damaged':
      return `${start}${file} is damaged, so the browser cannot run it. Reload the page; if ` +
             'it stays so, the site\'s copy of it is broken.';
    default:
      return 'The program stopped while it started, in this browser. Reload the page, or ' +
             'try another browser.';
  }
}
