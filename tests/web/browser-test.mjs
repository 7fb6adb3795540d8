// The page in a real browser: a scripted run whose canvas equals the native headless
// screenshot at the script's end; then a player's session with keys and the mouse: the
// start menu, the training game solved with keys, a new game whose panel is dragged with
// the mouse, a backup saved, the page reloaded and the backup loaded from the browser's
// storage. The page is served from 127.0.0.1 only.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [webDir, nativeBin, browserBin] = process.argv.slice(2);
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tesserix-web-'));
const CLOCK = '2026-12-23 10:00:00';
let passed = 0, failed = 0;

function check(ok, what) {
  if (ok) {
    passed++;
    console.log('ok: ' + what);
  } else {
    failed++;
    console.log('FAILED: ' + what);
  }
  return ok;
}

// ---- a static server for the page and this test's own files ----
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const rel = decodeURIComponent(url.pathname);
  const [base, name] = rel.startsWith('/test/') ? [work, rel.slice(6)] : [webDir, rel.slice(1) || 'index.html'];
  const file = path.resolve(base, name);
  if (!file.startsWith(path.resolve(base) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const site = `http://127.0.0.1:${server.address().port}/`;

const args = ['--disable-gpu', '--autoplay-policy=no-user-gesture-required', '--window-size=1400,1000'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
const browser = await puppeteer.launch({ executablePath: browserBin, headless: true, args,
                                         userDataDir: path.join(work, 'profile') });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function openPage(url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await page.goto(url);
  return page;
}

const screenText = (page) => page.evaluate(() => window.tesserix.screenText());
// Waits until the text screen holds `text` (on row `row`, 1-based, when given).
async function waitText(page, text, row, ms = 20000) {
  const until = Date.now() + ms;
  for (;;) {
    const lines = (await screenText(page)).split('\n');
    const hit = row ? (lines[row - 1] || '').includes(text) : lines.some((l) => l.includes(text));
    if (hit) return true;
    if (Date.now() > until) {
      console.log('  the screen:\n' + lines.map((l) => '  |' + l).join('\n'));
      return false;
    }
    await sleep(100);
  }
}
// Keys one at a time, as a player types them: each once the program has read the last
// and is waiting again (however slowly the machine that runs the test goes).
async function keys(page, ...names) {
  const idle = () => page.evaluate(() => window.tesserix.idlePolls());
  for (const k of names) {
    await page.keyboard.press(k, { delay: 60 });
    const after = await idle();
    const until = Date.now() + 10000;
    for (let n = after; n >= 0 && n < after + 3 && Date.now() < until; n = await idle()) await sleep(20);
    await sleep(150);
  }
}

try {
  // ---- 1: scripted runs' canvas against the native screenshots (keys; the mouse) ----
  for (const name of ['play-training', 'play-training-mouse']) {
    const script = path.join(root, 'tests/e2e', name + '.script');
    fs.copyFileSync(script, path.join(work, name + '.script'));
    const drive = path.join(work, name + '-A');
    execFileSync(nativeBin, ['--make-drive', drive]);
    execFileSync(nativeBin, ['--headless', '--drive', 'A=' + drive, '--no-medium', 'B', '--clock', CLOCK,
                             '--max-time', '900', '--script', script, '--screenshot', path.join(work, name + '.png')]);
    const page = await openPage(site + `index.html?script=/test/${name}.script&clock=` + encodeURIComponent(CLOCK));
    await page.waitForFunction(() => document.body.dataset.state === 'stopped' || document.body.dataset.state === 'failed',
                               { timeout: 180000 });
    const stopped = await page.evaluate(() => window.tesserix.stopped());
    check(stopped && stopped.code === 0 && !stopped.why, `${name} ran to its end in the page ` + JSON.stringify(stopped));
    const diff = await page.evaluate(async (png) => {
      const img = new Image();
      img.src = png;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = 640;
      c.height = 400;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const want = g.getImageData(0, 0, 640, 400).data;
      const got = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data;
      let differ = 0;
      for (let i = 0; i < want.length; i += 4)
        if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) differ++;
      return { differ, width: img.naturalWidth, height: img.naturalHeight };
    }, `/test/${name}.png`);
    check(diff.width === 640 && diff.height === 400 && diff.differ === 0,
          `${name}: the canvas equals the native screenshot at the script's end (${diff.differ} pixels differ)`);
    await page.close();
  }

  // ---- 2: a player's session on the stored drive ----
  let page = await openPage(site + 'index.html');
  check(await waitText(page, '新規ゲームの開始', 2), 'the page boots to the start menu');
  // The training game, solved with keys (three moves from home).
  await keys(page, 'ArrowDown', 'Enter');
  check(await waitText(page, 'ARE YOU SURE ?', 2), 'the training game asks for confirmation');
  await keys(page, 'Enter');
  check(await waitText(page, 'TRAINING.GRT', 15), 'the training board is shown');
  await waitText(page, 'SELECT A PANEL', 23);
  await keys(page, 'ArrowDown', 'Enter', 'ArrowRight', 'Enter', 'ArrowLeft', 'Enter', 'ArrowUp', 'Enter', 'ArrowUp', 'Enter',
             'ArrowLeft');
  check(await waitText(page, '3回で完成しました。', 16), 'the training game is solved with keys');
  check(await page.evaluate(() => window.tesserix.audioState() === 'running'), 'the first key started the sound');
  check(await page.evaluate(() => window.tesserix.soundsQueued() > 0), 'the game\'s tones reached Web Audio');

  // A new game (the first puzzle, 9 x 9, level 2); a panel dragged one cell right.
  await keys(page, 'Escape');
  await waitText(page, '新規ゲームの開始', 2);
  await keys(page, 'Enter', 'Enter', 'Enter', 'Enter', 'Enter');
  check(await waitText(page, 'SELECT A PANEL', 23, 30000), 'a new game starts');
  const board = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 640 };
  });
  // The picture area is (32, 28) to (391, 387); on 9 x 9 a panel is 40 pixels.
  const at = (x, y) => [board.left + (x + 0.5) * board.scale, board.top + (y + 0.5) * board.scale];
  const [px, py] = at(32 + 4 * 40 + 20, 28 + 4 * 40 + 20);
  await page.mouse.move(px - 30, py - 30, { steps: 5 });
  await page.mouse.move(px, py, { steps: 5 });
  await sleep(400);
  await page.mouse.down();
  check(await waitText(page, 'MOVE YOUR PANEL', 23, 5000), 'a press on a panel picks it');
  await page.mouse.move(px + 40 * board.scale, py, { steps: 10 });
  await sleep(600);
  await page.mouse.up();
  check(await waitText(page, '00000001', 20, 5000), 'dragging the panel one cell moves it once');
  await page.mouse.click(px + 40 * board.scale, py, { button: 'right' });
  await waitText(page, 'SELECT A PANEL', 23, 5000);

  // The backup, saved from play, reaches the browser's storage.
  await keys(page, 'F2', 'ArrowDown', 'Enter');
  check(await waitText(page, 'バックアップをセーブします。', 14), 'the save box shows');
  await keys(page, 'Enter');
  check(await waitText(page, 'バックアップのロード', 2), 'the backup is saved');
  await keys(page, 'Escape');
  await page.evaluate(() => window.tesserix.syncDrive());
  check((await page.evaluate(() => window.tesserix.driveFiles())).includes('BACKUP.XXX'), 'BACKUP.XXX is on drive A');

  // Reloaded, the page finds the backup and loads it.
  await page.reload();
  check(await waitText(page, '新規ゲームの開始', 2), 'the reloaded page boots to the start menu');
  await keys(page, 'F2', 'Enter');
  check(await waitText(page, 'バックアップをロードします。', 14), 'the reloaded page finds the backup');
  await keys(page, 'Enter');
  check(await waitText(page, 'SELECT A PANEL', 23, 10000) && (await waitText(page, '00000001', 20, 1000)),
        'the backup loads: the board with its one move');

  // A picture dropped on the screen becomes a puzzle on drive A, listed by a new game.
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  const png = fs.readFileSync(path.join(work, 'play-training.png')).toString('base64');
  await page.evaluate((b64) => {
    const bin = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const dt = new DataTransfer();
    dt.items.add(new File([bin], 'holiday photo.png', { type: 'image/png' }));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, png);
  await page.waitForFunction(() => /HOLIDAYP\.GR4|error/.test(document.getElementById('status').textContent), { timeout: 30000 });
  check((await status()).includes('made HOLIDAYP.GR4'), 'a dropped picture is made into HOLIDAYP.GR4: ' + (await status()));
  await keys(page, 'F1', 'Enter');
  check(await waitText(page, 'HOLIDAYP.GR4', undefined, 5000), 'a new game lists the dropped picture');
  await keys(page, 'Escape', 'Escape', 'Escape');

  // Download my drive: a zip of drive A's files as the page holds them.
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#download');
  const zipFile = path.join(downloads, 'tesserix-drive-A.zip');
  for (let i = 0; i < 100 && !fs.existsSync(zipFile); i++) await sleep(100);
  const { readZip, writeZip } = (await import('../../host/web/zip.js')).default;
  const got = fs.existsSync(zipFile) ? await readZip(new Uint8Array(fs.readFileSync(zipFile))) : [];
  const names = got.map((f) => f.name);
  const backupInPage = await page.evaluate(() => Array.from(Module.FS.readFile('/drive/A/BACKUP.XXX')));
  const backupInZip = got.find((f) => f.name === 'BACKUP.XXX');
  check(names.includes('HOLIDAYP.GR4') && names.includes('TRAINING.GRT') && backupInZip &&
        Buffer.from(backupInZip.bytes).equals(Buffer.from(backupInPage)) && !names.some((n) => n.startsWith('.')),
        'the downloaded drive holds the drive\'s files, the backup byte for byte: ' + names.join(' '));

  // Screenshot: the screen as a 640x400 PNG.
  await page.click('#screenshot');
  let shot = null;
  for (let i = 0; i < 100 && !shot; i++) {
    shot = fs.readdirSync(downloads).find((f) => /^tesserix-\d{8}-\d{6}\.png$/.test(f));
    if (!shot) await sleep(100);
  }
  const head = shot ? fs.readFileSync(path.join(downloads, shot)) : Buffer.alloc(0);
  check(head.length > 24 && head.toString('latin1', 1, 4) === 'PNG' && head.readUInt32BE(16) === 640 && head.readUInt32BE(20) === 400,
        'Screenshot downloads the screen as a 640x400 PNG: ' + shot);

  // Upload a drive: a damaged zip writes nothing; a good one adds its files.
  const before = await page.evaluate(() => window.tesserix.driveFiles());
  const input = await page.$('#upload-file');
  const damaged = path.join(work, 'damaged.zip');
  const good = writeZip([{ name: 'COPY.GR4', bytes: got.find((f) => f.name === 'HOLIDAYP.GR4').bytes }]);
  fs.writeFileSync(damaged, Buffer.from(good.subarray(0, good.length - 30)));
  await input.uploadFile(damaged);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Nothing'), { timeout: 10000 });
  check(JSON.stringify(await page.evaluate(() => window.tesserix.driveFiles())) === JSON.stringify(before),
        'a damaged zip is refused and drive A is left as it was: ' + (await status()));
  const goodFile = path.join(work, 'good.zip');
  fs.writeFileSync(goodFile, Buffer.from(good));
  await input.uploadFile(goodFile);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Written'), { timeout: 10000 });
  check((await page.evaluate(() => window.tesserix.driveFiles())).includes('COPY.GR4'), 'an uploaded zip adds its files to drive A');

  // The game's exit leaves the DOS prompt, typed at with letter keys; EXIT powers off.
  await keys(page, 'F4', 'ArrowDown', 'Enter');
  check(await waitText(page, 'A>', undefined, 10000), 'the game ends at the A> prompt');
  // Text from an input method (here inserted as the browser's IME commits it).
  await page.focus('#ime');
  await page.keyboard.sendCharacter('パズル');
  await sleep(300);
  check(await waitText(page, 'A>パズル', undefined, 5000), 'text from an input method is typed as Shift-JIS');
  await keys(page, 'Enter');
  await keys(page, 'v', 'e', 'r', 'Enter');
  check(await waitText(page, 'MS-DOS Version 3.30', undefined, 5000), 'letters typed at the prompt run VER');
  await keys(page, 'e', 'x', 'i', 't', 'Enter');
  await page.waitForFunction(() => document.body.dataset.state === 'stopped', { timeout: 10000 }).catch(() => {});
  const off = await page.evaluate(() => window.tesserix.stopped());
  check(off && off.code === 0, 'EXIT switches the machine off and the page says so ' + JSON.stringify(off));
  // The language selector starts the game again in English, and the browser keeps it.
  await Promise.all([page.waitForNavigation(), page.select('#language', 'en')]);
  check(await waitText(page, 'New game', 2), 'the language selector shows the English start menu');
  await page.reload();
  check(await waitText(page, 'New game', 2), 'the reloaded page keeps English');
  await page.close();
} catch (e) {
  check(false, 'the test ran: ' + (e && e.stack ? e.stack : e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
