// How every script of the project starts the system's Chromium through playwright-core: the
// browser from TANKORA_CHROMIUM or found on PATH (never a browser download), headless, without
// the background traffic a closed network refuses, and with its sandbox except as root, where
// Chromium cannot use it.
import fs from 'node:fs';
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
