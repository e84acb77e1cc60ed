'use strict';

// The page's one plain script: browsers run the page's modules (start.js and those it imports)
// only when a server serves them, so a page opened from a file says so here instead.
if (location.protocol === 'file:') {
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  loading.classList.add('failed');
  document.getElementById('controls').hidden = true;
  document.getElementById('loading-progress').hidden = true;
  loadingText.textContent = 'Serve this folder over HTTP, e.g. ';
  const command = document.createElement('code');
  command.textContent = 'make serve-web';
  loadingText.append(command, ': browsers do not run it from a file');
}
