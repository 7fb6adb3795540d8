// The page's idle cost: page-idle.mjs WEB_BUILD CHROMIUM SECONDS prints one JSON line with
// the CPU, in per cent of one core, that the tab takes (every process of the browser:
// its renderer, GPU and browser processes) at the start menu and in a game's SELECT mode,
// nothing changing on the screen. The bench (bench/window-bench.cpp) reads it.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, servePage } from '../tests/web/page-browser.mjs';

const [webDir, browserBin, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const { server, site } = await servePage(webDir);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tesserix-page-bench-'));
const browser = await launchBrowser(browserBin, path.join(work, 'p'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const tick = 100;  // USER_HZ on Linux
// Each state is measured once the tab has settled into it: the keys that start a game
// are the first input, so its tones are the session's first sound, and the browser's
// audio service, started for them, takes seconds to go quiet after the sound rests.
const settleMs = 10000;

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
  await sleep(settleMs);
  const pid = browser.process().pid;
  out.menu_pct = await idle(pid);
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('Enter', { delay: 60 });
    await sleep(600);
  }
  await until('SELECT A PANEL');
  await sleep(settleMs);
  out.play_pct = await idle(pid);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(JSON.stringify(out));
