// The page's idle cost: page-idle.mjs WEB_BUILD CHROMIUM SECONDS prints one JSON line with
// the CPU, in per cent of one core, that the tab takes (every process of the browser:
// its renderer, GPU and browser processes) at the start menu and in a game's SELECT mode,
// nothing changing on the screen. The bench (bench/page-bench.cpp) reads it.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [webDir, browserBin, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname).slice(1) || 'index.html';
  const file = path.resolve(webDir, name);
  if (!file.startsWith(path.resolve(webDir) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const site = `http://127.0.0.1:${server.address().port}/`;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tesserix-page-bench-'));
const args = ['--disable-gpu', '--window-size=1400,1000'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: browserBin, headless: true, args, userDataDir: path.join(work, 'p') });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const tick = 100;  // USER_HZ on Linux

// The browser and all its children: their user and system time, in seconds.
function cpuSeconds(root) {
  const kids = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      kids.set(Number(d), { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / tick });
    } catch (e) {
      // Gone meanwhile.
    }
  }
  let total = 0;
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    const p = kids.get(pid);
    if (p) total += p.cpu;
    for (const [k, v] of kids) if (v.ppid === pid) todo.push(k);
  }
  return total;
}
async function idle(pid) {
  const c0 = cpuSeconds(pid), t0 = Date.now();
  await sleep(seconds * 1000);
  return (100 * (cpuSeconds(pid) - c0)) / ((Date.now() - t0) / 1000);
}

const out = {};
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(site + 'index.html');
  const text = () => page.evaluate(() => (window.tesserix ? window.tesserix.screenText() : ''));
  const until = async (t) => {
    for (let i = 0; i < 300 && !(await text()).includes(t); i++) await sleep(100);
  };
  await until('新規ゲームの開始');
  await sleep(3000);
  const pid = browser.process().pid;
  out.menu_pct = await idle(pid);
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('Enter', { delay: 60 });
    await sleep(600);
  }
  await until('SELECT A PANEL');
  await sleep(3000);
  out.play_pct = await idle(pid);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(JSON.stringify(out));
