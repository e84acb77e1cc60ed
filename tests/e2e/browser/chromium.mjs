// How every script of the project starts the system's Chromium through playwright-core: the
// browser from TANKORA_CHROMIUM or found on PATH (never a browser download), headless, without
// the background traffic a closed network refuses, and with its sandbox except as root, where
// Chromium cannot use it.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export function chromiumPath() {
  if (process.env.TANKORA_CHROMIUM) return process.env.TANKORA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return '/usr/bin/chromium';
}

export function chromiumOptions(extra = {}) {
  return {
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: { width: 1400, height: 1100 },
    ...extra,
  };
}

// Serves the page's folder on 127.0.0.1 (a free port) without caching, as a plain web server
// would; resolves to the server once it listens.
export async function servePage(web) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = path.join(web, path.normalize(new URL(request.url, 'http://x').pathname));
    if (!name.startsWith(web + path.sep) || !fs.existsSync(name) || fs.statSync(name).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    fs.createReadStream(name).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}
