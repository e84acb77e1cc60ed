'use strict';

// The page's service worker: every file of the page is kept in the browser's cache, so that a
// page once visited runs without a network and can be added to a home screen. The network is
// asked first, so that a new build is taken as soon as it is served; the cached copy answers
// when the network fails or is too slow.
const CACHE = 'tankora-page';
// The page's modules are cached as well: start.js and those it imports.
const FILES = ['index.html', 'page.js', 'page.css', 'tankora.js', 'tankora.wasm',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
               'bell.js', 'elements.js', 'keys.js', 'layout_rules.js', 'load_words.js',
               'loading.js', 'log_actions.js', 'log_check_worker.js', 'log_checker.js',
               'log_notice.js', 'log_words.js', 'names.js', 'numbers.js', 'program.js',
               'reader.js', 'screen.js', 'screen_text.js', 'speech.js', 'start.js', 'storage.js',
               'storage_rules.js', 'served.js', 'served_rules.js'];
const PATIENCE_MS = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

async function answer(request) {
  const cache = await caches.open(CACHE);
  const fromNetwork = fetch(request).then((response) => {
    if (response.ok) cache.put(request, response.clone());
    return response;
  });
  // The folder itself is index.html, as a web server answers it.
  const folder = request.mode === 'navigate' && new URL(request.url).pathname.endsWith('/');
  const cached = await cache.match(folder ? 'index.html' : request, { ignoreSearch: true });
  if (!cached) return fromNetwork;
  const late = new Promise((resolve) => setTimeout(() => resolve(cached), PATIENCE_MS));
  return Promise.race([fromNetwork.catch(() => cached), late]);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // A served log is asked of `tankora --serve` every time, never of the cache: a page that
  // cannot reach it must say so rather than run on an old copy.
  if (url.pathname.startsWith('/api/')) return;
  event.respondWith(answer(request));
});
