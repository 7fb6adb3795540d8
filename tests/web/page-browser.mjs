// The built page served on this machine alone and a headless chromium to open it in, for
// the scripts that drive the page (tests/web/tabs-test.mjs, bench/page-idle.mjs).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// As the page's own server (scripts/serve-web.py) sends them, so the browser takes each.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.css': 'text/css', '.webmanifest': 'application/manifest+json' };

// The files of webDir, and nothing outside it, on a free port of 127.0.0.1: the server and
// the site's address, ending in '/'.
export async function servePage(webDir) {
  const root = path.resolve(webDir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).slice(1) || 'index.html';
    const file = path.resolve(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { server, site: `http://127.0.0.1:${server.address().port}/` };
}

// Headless chromium at browserBin, its profile in profileDir.
export function launchBrowser(browserBin, profileDir) {
  const args = ['--disable-gpu', '--window-size=1400,1000'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  return puppeteer.launch({ executablePath: browserBin, headless: true, args, userDataDir: profileDir });
}
