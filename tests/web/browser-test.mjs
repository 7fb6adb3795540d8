// The page in a real browser: a scripted run whose canvas equals the native headless
// screenshot at the script's end; then a player's session with keys and the mouse: the
// start menu, the training game solved with keys, a new game whose panel is dragged with
// the mouse, a backup saved, the page reloaded and the backup loaded from the browser's
// storage. Then what stops the page said plainly; a tablet; and a phone played by touch
// alone from a sub-path of the site, installed and started again with the server gone.
// The page is served from 127.0.0.1 only, compressed as the build left its files.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer, { KnownDevices } from 'puppeteer-core';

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
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.css': 'text/css', '.webmanifest': 'application/manifest+json' };
const SUBPATH = '/games/tesserix/';
const sentAs = {};  // file name: the encoding it was last sent with
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  let rel = decodeURIComponent(url.pathname);
  if (rel.startsWith(SUBPATH)) rel = rel.slice(SUBPATH.length - 1);
  const [base, name] = rel.startsWith('/test/') ? [work, rel.slice(6)] : [webDir, rel.slice(1) || 'index.html'];
  const file = path.resolve(base, name);
  if (!file.startsWith(path.resolve(base) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  const accepted = (req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
  let send = file;
  for (const [enc, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (accepted.includes(enc) && fs.existsSync(file + suffix)) {
      headers['Content-Encoding'] = enc;
      send = file + suffix;
      break;
    }
  }
  sentAs[path.basename(file)] = headers['Content-Encoding'] || 'identity';
  res.writeHead(200, headers);
  fs.createReadStream(send).pipe(res);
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
const centre = async (page, sel) => {
  const b = await (await page.$(sel)).boundingBox();
  return [b.x + b.width / 2, b.y + b.height / 2];
};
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
  for (const k of names) {
    await page.keyboard.press(k, { delay: 60 });
    await settle(page);
  }
}
// Until the program has polled three times more (and a little longer).
async function settle(page) {
  const idle = () => page.evaluate(() => window.tesserix.idlePolls());
  const after = await idle();
  const until = Date.now() + 10000;
  for (let n = after; n >= 0 && n < after + 3 && Date.now() < until; n = await idle()) await sleep(20);
  await sleep(150);
}

let page;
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
  page = await openPage(site + 'index.html');
  check(await waitText(page, '新規ゲームの開始', 2), 'the page boots to the start menu');
  check((await page.evaluate(() => window.tesserix.driveDrawnMs())) !== null, 'the first visit draws drive A');
  // The training game, solved with keys (three moves from home).
  await keys(page, 'ArrowDown', 'Enter');
  check(await waitText(page, 'ARE YOU SURE ?', 2), 'the training game asks for confirmation');
  await keys(page, 'Enter');
  check(await waitText(page, 'TRAINING.GRT', 15), 'the training board is shown');
  await waitText(page, 'SELECT A PANEL', 23);
  await keys(page, 'ArrowDown', 'Enter', 'ArrowRight', 'Enter', 'ArrowLeft', 'Enter', 'ArrowUp', 'Enter', 'ArrowUp', 'Enter',
             'ArrowLeft');
  check(await waitText(page, '3回で完成しました。', 16), 'the training game is solved with keys');
  check(['running', 'resting'].includes(await page.evaluate(() => window.tesserix.audioState())),
        'the first key started the sound');
  check(await page.evaluate(() => window.tesserix.soundsQueued() > 0), 'the game\'s tones reached Web Audio');
  // The solved board is silent: the sound rests, and wakes for the next tone.
  let rested = false;
  for (let i = 0; i < 50 && !rested; i++) {
    rested = (await page.evaluate(() => window.tesserix.audioState())) === 'resting';
    if (!rested) await new Promise((r) => setTimeout(r, 100));
  }
  check(rested, 'the sound rests while the game is silent');
  const queuedBefore = await page.evaluate(() => window.tesserix.soundsQueued());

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
  check(await page.evaluate((n) => window.tesserix.soundsQueued() > n, queuedBefore),
        'a tone after the rest reached Web Audio');
  await page.mouse.click(px + 40 * board.scale, py, { button: 'right' });
  await waitText(page, 'SELECT A PANEL', 23, 5000);

  // The backup, saved from play, reaches the browser's storage. The browser saying the
  // pointer moved where it rests (as it does when a pointer lock ends) leaves the menu's
  // pointer on the item the keys chose.
  await keys(page, 'F2');
  await page.mouse.move(px + 40 * board.scale, py);
  await settle(page);
  await keys(page, 'ArrowDown', 'Enter');
  check(await waitText(page, 'バックアップをセーブします。', 14), 'the save box shows');
  await keys(page, 'Enter');
  check(await waitText(page, 'バックアップのロード', 2), 'the backup is saved');
  await keys(page, 'Escape');
  await page.evaluate(() => window.tesserix.syncDrive());
  check((await page.evaluate(() => window.tesserix.driveFiles())).includes('BACKUP.XXX'), 'BACKUP.XXX is on drive A');

  // Reloaded, the page finds the backup and loads it.
  await page.reload();
  check(await waitText(page, '新規ゲームの開始', 2), 'the reloaded page boots to the start menu');
  check((await page.evaluate(() => window.tesserix.driveDrawnMs())) === null, 'the reloaded page keeps drive A as it was');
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

  // A phone's photo stored lying on its side (EXIF orientation 6) comes out upright: the
  // stored left half, red, on top of the puzzle, the right half, blue, below it.
  await page.evaluate(async () => {
    const c = document.createElement('canvas');
    c.width = 80, c.height = 40;
    const g = c.getContext('2d');
    g.fillStyle = '#f00', g.fillRect(0, 0, 40, 40), g.fillStyle = '#00f', g.fillRect(40, 0, 40, 40);
    const jpeg = new Uint8Array(await (await new Promise((r) => c.toBlob(r, 'image/jpeg', 0.95))).arrayBuffer());
    // APP1: "Exif", a big-endian TIFF header and one entry, Orientation = 6.
    const exif = [0xFF, 0xE1, 0, 34, 0x45, 0x78, 0x69, 0x66, 0, 0, 0x4D, 0x4D, 0, 42, 0, 0, 0, 8, 0, 1,
                  0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0];
    const photo = new Uint8Array(jpeg.length + exif.length);
    photo.set(jpeg.subarray(0, 2)), photo.set(exif, 2), photo.set(jpeg.subarray(2), 2 + exif.length);
    const dt = new DataTransfer();
    dt.items.add(new File([photo], 'phone.jpg', { type: 'image/jpeg' }));
    document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => /PHONE\.GR4|error/.test(document.getElementById('status').textContent), { timeout: 30000 });
  const gr4 = await page.evaluate(() => Array.from(Module.FS.readFile('/drive/A/PHONE.GR4')));
  // A pixel's four plane bits: line y is record y + 2, four fields of 45 bytes.
  const bits = (x, y) => [0, 1, 2, 3].map((p) => (gr4[180 * (y + 1) + 45 * p + (x >> 3)] >> (7 - (x & 7))) & 1).join('');
  check(gr4.length === 64980 && bits(180, 20) !== bits(180, 340) && bits(20, 180) === bits(340, 180),
        'a dropped phone photo with EXIF orientation 6 is made upright: ' + (await status()));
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

  // Ctrl+F10 hands the keys to the page: Tab walks its buttons and the game hears nothing;
  // the screen, focused again, takes them back.
  await page.keyboard.down('Control');
  await page.keyboard.press('F10');
  await page.keyboard.up('Control');
  const handed = await page.evaluate(() => document.activeElement.id);
  await page.keyboard.press('Tab');
  const tabbed = await page.evaluate(() => document.activeElement.id);
  const polls = await page.evaluate(() => window.tesserix.idlePolls());
  const shown = await screenText(page);
  await page.keyboard.press('F1');
  await sleep(500);
  check(handed === 'fullscreen' && tabbed === 'keys-toggle' && (await screenText(page)) === shown && polls >= 0,
        `Ctrl+F10 hands the keys to the page: Tab goes ${handed} -> ${tabbed}, the game hears no key`);
  await page.focus('#screen');
  await keys(page, 'F1');
  check(await waitText(page, '新規ゲームの開始', 2, 5000), 'the screen focused again takes the keys back');
  await keys(page, 'Escape');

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
  check(['tesserix.wasm', 'tesserix.js', 'index.html'].every((f) => sentAs[f] === 'br' || sentAs[f] === 'gzip'),
        'the page\'s files are sent precompressed: ' + JSON.stringify(sentAs));
  // The language selector starts the game again in English, and the browser keeps it.
  await Promise.all([page.waitForNavigation(), page.select('#language', 'en')]);
  check(await waitText(page, 'New game', 2), 'the language selector shows the English start menu');
  await page.reload();
  check(await waitText(page, 'New game', 2), 'the reloaded page keeps English');
  // Back to Japanese, so the runs after this one start as they always did.
  await Promise.all([page.waitForNavigation(), page.select('#language', 'ja')]);
  await page.close();

  // ---- 3: what stops the page, said where the screen would be ----
  const failing = [
    ['a missing tesserix.wasm', 'tesserix.wasm could not be loaded', async (p) => {
      await p.setRequestInterception(true);
      p.on('request', (r) => (r.url().endsWith('/tesserix.wasm') ? r.respond({ status: 404, body: '' }) : r.continue()));
      await p.goto(site + 'index.html');
    }],
    ['no WebAssembly', 'runs no WebAssembly', async (p) => {
      await p.evaluateOnNewDocument(() => delete window.WebAssembly);
      await p.goto(site + 'index.html');
    }],
    ['a page opened from file://', 'opened as a file', async (p) => p.goto('file://' + path.join(webDir, 'index.html'))],
  ];
  for (const [what, says, how] of failing) {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await how(p);
    await p.waitForFunction(() => document.body.dataset.state === 'failed', { timeout: 20000 }).catch(() => {});
    const shown = await p.evaluate(() => {
      const m = document.getElementById('message'), r = m.getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return { text: m.hidden ? '' : m.textContent, over: r.width > 0 && r.top >= s.top && r.bottom <= s.bottom };
    });
    check(shown.text.includes(says) && shown.over, `${what}: the screen says so: ${shown.text}`);
    await context.close();
  }

  // ---- 4: touch ----
  const tapScreen = async (p, x, y) => {
    const [cx, cy] = await screenAt(p, x, y);
    await p.touchscreen.tap(cx, cy);
    await settle(p);
  };
  async function screenAt(p, x, y) {
    return p.evaluate((x, y) => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return [r.left + ((x + 0.5) * r.width) / 640, r.top + ((y + 0.5) * r.height) / 400];
    }, x, y);
  }
  // Waits for the program to take what it was given and wait again.
  async function settle(p) {
    const idle = () => p.evaluate(() => window.tesserix.idlePolls());
    const after = await idle();
    const until = Date.now() + 10000;
    for (let n = after; n >= 0 && n < after + 3 && Date.now() < until; n = await idle()) await sleep(20);
    await sleep(250);
  }
  async function dragScreen(p, x0, y0, x1, y1) {
    const [a, b] = await screenAt(p, x0, y0), [c, d] = await screenAt(p, x1, y1);
    await p.touchscreen.touchStart(a, b);
    await sleep(50);
    // Seven steps: none ends on a cell's edge, where the game's pointer may settle a pixel
    // to either side and the panel would step back and forth.
    for (let i = 1; i <= 7; i++) {
      await p.touchscreen.touchMove(a + ((c - a) * i) / 7, b + ((d - b) * i) / 7);
      await sleep(50);
    }
    await sleep(300);
    await p.touchscreen.touchEnd();
    await settle(p);
  }
  async function longPress(p, x, y) {
    const [cx, cy] = await screenAt(p, x, y);
    await p.touchscreen.touchStart(cx, cy);
    await sleep(800);
    await p.touchscreen.touchEnd();
    await settle(p);
  }
  // Two fingers down and up together, through the protocol (puppeteer's touchscreen has one).
  async function twoFingerTap(p, x, y) {
    const [cx, cy] = await screenAt(p, x, y);
    const cdp = await p.createCDPSession();
    const points = [{ x: cx, y: cy, id: 1 }, { x: cx + 40, y: cy, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
    await sleep(80);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
    await settle(p);
  }
  async function stripKey(p, name, holdMs = 0) {
    const b = await p.$(`#keys [data-key="${name}"]`);
    const box = b && (await b.boundingBox());
    if (!box) throw new Error('no key ' + name + ' on the strip');
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    if (!holdMs) await p.touchscreen.tap(x, y);
    else {
      await p.touchscreen.touchStart(x, y);
      await sleep(holdMs);
      await p.touchscreen.touchEnd();
    }
    await settle(p);
  }
  async function layoutOf(p) {
    return p.evaluate(() => {
      const box = (id) => {
        const el = document.getElementById(id), r = el.getBoundingClientRect();
        return getComputedStyle(el).display === 'none' || el.hidden ? null : { top: r.top, bottom: r.bottom, left: r.left,
                                                                               right: r.right, width: r.width };
      };
      const d = document.documentElement;
      return { w: innerWidth, h: innerHeight, scrollW: d.scrollWidth, scrollH: d.scrollHeight, screen: box('screen'),
               keys: box('keys'), tools: box('tools'), smooth: document.getElementById('screen').classList.contains('smooth') };
    });
  }
  const fitsWhole = (l) => l.screen && l.scrollW <= l.w && l.scrollH <= l.h && l.screen.left >= 0 &&
                           l.screen.right <= l.w + 0.5 && l.screen.top >= 0 && l.screen.bottom <= l.h + 0.5 &&
                           (!l.keys || l.keys.top >= l.screen.bottom - 0.5 || l.keys.left >= l.screen.right - 0.5);

  // A tablet: a whole scale, a tap on the start menu, a panel slid by a finger in MOVE
  // mode, the right button by a long press; turned, it refits at once.
  {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    await p.emulate(KnownDevices['iPad']);
    await p.goto(site + 'index.html');
    check(await waitText(p, '新規ゲームの開始', 2), 'tablet: the page boots to the start menu');
    let l = await layoutOf(p);
    check(fitsWhole(l) && l.screen.width === 640 && !l.smooth && l.keys,
          'tablet: the screen fits at a whole scale, the key strip below it: ' + JSON.stringify(l));
    await tapScreen(p, 60, 24);
    check(await waitText(p, 'PAZZLE DATA', 2, 5000), 'tablet: a tap on the start menu picks its entry');
    for (let i = 0; i < 4; i++) await stripKey(p, 'RETURN');
    check(await waitText(p, 'SELECT A PANEL', 23, 30000), 'tablet: a new game starts from the key strip');
    const [cx, cy] = [32 + 4 * 40 + 20, 28 + 4 * 40 + 20];
    await dragScreen(p, cx, cy, cx + 40, cy);
    check(await waitText(p, '00000001', 20, 5000), 'tablet: a panel slid one cell by a finger moves it once');
    await longPress(p, cx + 40, cy);
    check(await waitText(p, 'SELECT A PANEL', 23, 5000), 'tablet: a long press is the right button');
    await p.setViewport({ ...KnownDevices['iPad'].viewport, width: 1024, height: 768, isLandscape: true });
    await sleep(300);
    l = await layoutOf(p);
    check(fitsWhole(l), 'tablet: turned, the screen refits: ' + JSON.stringify(l));
    await context.close();
  }

  // A phone from a sub-path: everything by touch.
  const phoneSite = site.replace(/\/$/, '') + SUBPATH;
  const phoneContext = await browser.createBrowserContext();
  page = await phoneContext.newPage();
  await page.emulate({ ...KnownDevices['Pixel 5'], viewport: { ...KnownDevices['Pixel 5'].viewport, width: 393, height: 852 } });
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await page.goto(phoneSite);
  check(await waitText(page, '新規ゲームの開始', 2), 'phone: the page boots to the start menu');
  let l = await layoutOf(page);
  check(fitsWhole(l) && l.smooth && l.screen.width >= 390 && l.keys && !l.tools,
        'phone: the whole screen fits, drawn smooth, the tools folded, the key strip below: ' + JSON.stringify(l));
  check(await page.evaluate(() => matchMedia('(pointer: coarse)').matches && !!window.tesserix), 'phone: the pointer is coarse');
  // The training game: a tap picks it, RETURN on the strip confirms, fingers slide the panels.
  await tapScreen(page, 60, 40);
  check(await waitText(page, 'ARE YOU SURE ?', 2, 5000), 'phone: a tap on the start menu picks the training game');
  await stripKey(page, 'RETURN');
  check(await waitText(page, 'SELECT A PANEL', 23, 10000), 'phone: RETURN on the key strip starts it');
  await dragScreen(page, 212, 328, 332, 328);
  check(await waitText(page, '00000001', 20, 5000), 'phone: a finger slides row 3 one cell right');
  await twoFingerTap(page, 300, 328);
  check(await waitText(page, 'SELECT A PANEL', 23, 5000), 'phone: a two-finger tap is the right button');
  await dragScreen(page, 212, 328, 212, 208);
  check(await waitText(page, '00000002', 20, 5000), 'phone: a finger slides column 2 one cell up');
  await longPress(page, 212, 208);
  check(await waitText(page, 'SELECT A PANEL', 23, 5000), 'phone: a long press is the right button');
  await dragScreen(page, 212, 88, 92, 88);
  check(await waitText(page, '3回で完成しました。', 16, 5000), 'phone: the training game is solved by touch');
  check(await page.evaluate(() => document.activeElement !== document.getElementById('ime')),
        'phone: touching the screen leaves the device\'s keyboard closed');

  // A puzzle named with the device's keyboard (the strip's ⌨), DEL held to repeat.
  await stripKey(page, 'ESC');
  await longPress(page, 92, 88);
  await stripKey(page, 'f·3');
  for (let i = 0; i < 3; i++) await stripKey(page, 'RETURN');
  check(await waitText(page, 'OUTPUT FILE:LAKE    .GR4', 17, 5000), 'phone: picture creation asks for a name');
  await stripKey(page, 'DEL', 900);
  check(await waitText(page, 'OUTPUT FILE:        .GR4', 17, 3000), 'phone: DEL held on the strip repeats');
  await stripKey(page, 'type');
  check(await page.evaluate(() => document.activeElement === document.getElementById('ime')),
        'phone: the strip\'s keyboard key opens the device\'s keyboard');
  await page.keyboard.sendCharacter('phonex');
  await settle(page);
  // SHIFT latches for the next key alone.
  const latched = () => page.$eval('#keys [data-key="shift"]', (b) => b.getAttribute('aria-pressed'));
  await stripKey(page, 'shift');
  const during = await latched();
  await stripKey(page, 'BS');
  check(during === 'true' && (await latched()) === 'false', 'phone: SHIFT latches for the next key');
  check(await waitText(page, 'phone   .GR4', 17, 3000), 'phone: text from the device\'s keyboard is typed, BS takes one back');
  await stripKey(page, 'type');
  await stripKey(page, 'RETURN');
  await stripKey(page, 'RETURN');
  await sleep(500);
  await stripKey(page, 'ESC');
  // A new game on it, one move, and the backup saved from the strip.
  await stripKey(page, 'f·1');
  await stripKey(page, 'RETURN');
  check(await waitText(page, 'PHONE.GR4', undefined, 5000), 'phone: the named puzzle is on drive A');
  await waitText(page, 'PAZZLE DATA', 2);
  const rows = (await screenText(page)).split('\n');
  // A list with a title takes the pointer a row above its entry's text, as with a mouse.
  const entryY = (row) => (row - 1) * 16 + 8;
  await tapScreen(page, 60, entryY(rows.findIndex((r) => r.includes('PHONE.GR4'))));
  for (let i = 0; i < 3; i++) await stripKey(page, 'RETURN');
  check(await waitText(page, 'SELECT A PANEL', 23, 30000) && (await waitText(page, 'PHONE.GR4', 15, 1000)),
        'phone: a game of the named puzzle starts');
  await dragScreen(page, 32 + 4 * 40 + 20, 28 + 4 * 40 + 20, 32 + 5 * 40 + 20, 28 + 4 * 40 + 20);
  check(await waitText(page, '00000001', 20, 5000), 'phone: one move');
  await longPress(page, 32 + 5 * 40 + 20, 28 + 4 * 40 + 20);
  await stripKey(page, 'f·2');
  await stripKey(page, 'down');
  await stripKey(page, 'RETURN');
  check(await waitText(page, 'ファイル名 = PHONE.GR4', 16, 5000), 'phone: the save box names the puzzle');
  await stripKey(page, 'RETURN');
  check(await waitText(page, 'バックアップのロード', 2, 5000), 'phone: the backup is saved');
  await stripKey(page, 'ESC');
  await page.evaluate(() => window.tesserix.syncDrive());
  await page.reload();
  check(await waitText(page, '新規ゲームの開始', 2), 'phone: the reloaded page boots to the start menu');
  await stripKey(page, 'f·2');
  await stripKey(page, 'RETURN');
  check(await waitText(page, 'バックアップをロードします。', 14, 5000), 'phone: the reloaded page finds the backup');
  await stripKey(page, 'RETURN');
  check(await waitText(page, 'SELECT A PANEL', 23, 10000) && (await waitText(page, '00000001', 20, 1000)) &&
        (await waitText(page, 'PHONE.GR4', 15, 1000)), 'phone: the backup loads: the board with its one move');
  await stripKey(page, 'ESC');

  // A photo chosen through the picker becomes a puzzle, and is played.
  await page.touchscreen.tap(...(await centre(page, '#menu')));
  const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
                                       page.touchscreen.tap(...(await centre(page, '#photo')))]);
  check(chooser.isMultiple() === false && (await page.$eval('#photo-file', (i) => i.accept)) === 'image/*',
        'phone: Photo… opens the device\'s picture picker');
  const photo = path.join(work, 'beach day.png');
  fs.copyFileSync(path.join(work, 'play-training.png'), photo);
  await chooser.accept([photo]);
  await page.waitForFunction(() => /BEACHDAY\.GR4|error/.test(document.getElementById('status').textContent), { timeout: 30000 });
  check((await page.evaluate(() => window.tesserix.lastPuzzle())) === 'BEACHDAY.GR4', 'phone: the page names the puzzle: ' +
        (await page.evaluate(() => document.getElementById('status').textContent)));
  check(await page.evaluate(() => !document.body.classList.contains('menu-open')), 'phone: the menu folds once used');
  await stripKey(page, 'f·1');
  await stripKey(page, 'RETURN');
  await waitText(page, 'BEACHDAY.GR4', undefined, 5000);
  await tapScreen(page, 60, entryY((await screenText(page)).split('\n').findIndex((r) => r.includes('BEACHDAY.GR4'))));
  for (let i = 0; i < 3; i++) await stripKey(page, 'RETURN');
  check(await waitText(page, 'SELECT A PANEL', 23, 30000) && (await waitText(page, 'BEACHDAY.GR4', 15, 1000)),
        'phone: a game of the photo starts');
  // The board's size as the game shows it: its panels share the 360-pixel picture.
  const n = Number(((await screenText(page)).match(/分割数 *= *(\d+) X/) || [])[1] || 9);
  const cell = (i) => Math.floor((i + 0.5) * (360 / n));
  const mid = Math.floor(n / 2);
  await dragScreen(page, 32 + cell(mid), 28 + cell(mid), 32 + cell(mid), 28 + cell(mid + 1));
  check(await waitText(page, '00000001', 20, 5000), `phone: the photo's ${n} x ${n} puzzle is played`);

  // Turned on its side, the phone refits at once; the keys stand beside the screen.
  await page.setViewport({ ...KnownDevices['Pixel 5'].viewport, width: 852, height: 393, isLandscape: true });
  await sleep(300);
  l = await layoutOf(page);
  check(fitsWhole(l) && l.keys && l.keys.left >= l.screen.right - 0.5, 'phone: turned, it refits: ' + JSON.stringify(l));

  // Installed and offline: with the server gone a reload reaches the start menu.
  check(await page.evaluate(() => window.tesserix.offlineReady()), 'phone: the page\'s files are kept for offline use');
  check(await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()).then((m) =>
    m.display === 'standalone' && m.icons.some((i) => i.sizes === '512x512') && m.icons.some((i) => i.sizes === '192x192'))),
        'phone: the manifest asks for a standalone app with its icons');
  await new Promise((r) => {
    server.close(r);
    server.closeAllConnections();
  });
  await page.reload();
  check(await waitText(page, '新規ゲームの開始', 2), 'phone: with the server stopped, a reload reaches the start menu');
  await phoneContext.close();
} catch (e) {
  check(false, 'the test ran: ' + (e && e.stack ? e.stack : e));
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
