// The page in two tabs of one browser: the second says that the game is open in another
// tab and offers to take it over; taken over, the first writes all it has, stops and says
// so, and the second finds everything the first wrote; what the second then writes is
// there for the first when it takes the game back. Beside it, a dropped picture too large
// by its header and a zip bomb are refused with nothing written, and refused storage is
// told on the page.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, servePage } from './page-browser.mjs';

const [webDir, browserBin] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tesserix-tabs-'));
let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  return ok;
}

const { server, site: siteRoot } = await servePage(webDir);
const site = siteRoot + 'index.html';
const browser = await launchBrowser(browserBin, path.join(work, 'profile'));
async function openTab() {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  await page.goto(site);
  return page;
}
const state = (page) => page.evaluate(() => document.body.dataset.state);
const status = (page) => page.evaluate(() => document.getElementById('status').textContent);
// Waits for the page's state, through a reload of the page (which a tab that gives the
// drive away makes); on a timeout says where the page stood instead.
async function waitState(page, want, ms = 180000) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    try {
      if ((await state(page)) === want) return true;
    } catch {
      // the page is between two documents
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  console.log(`  waited for "${want}": the page is "${await state(page)}", saying "${await status(page)}"`);
  return false;
}
// A file written on drive A as the game writes one: into the tab's copy, to be synced.
const writeFile = (page, name, text) =>
  page.evaluate((n, t) => window.Module.FS.writeFile('/drive/A/' + n, t), name, text);
const hasFile = (page, name) => page.evaluate((n) => window.tesserix.driveFiles().includes(n), name);

try {
  const first = await openTab();
  check(await waitState(first, 'running'), 'the first tab runs the game');
  const second = await openTab();
  check(await waitState(second, 'waiting'), 'a second tab waits');
  check((await status(second)).includes('open in another tab'), 'it says the game is open in another tab');
  check(await second.evaluate(() => !!document.getElementById('take-over')), 'and offers to take it over');

  // The first tab writes; nothing of the second's stale copy ever undoes it.
  await writeFile(first, 'TABONE.DAT', 'written in the first tab');
  await first.evaluate(() => window.tesserix.syncDrive());
  await writeFile(first, 'TABTWO.DAT', 'written just before the hand-over, not yet synced');
  await second.evaluate(() => document.getElementById('take-over').click());
  check(await waitState(second, 'running'), 'the second tab takes the game over');
  check(await hasFile(second, 'TABONE.DAT') && (await hasFile(second, 'TABTWO.DAT')),
        'it finds all the first tab wrote, the last write too');
  check(await waitState(first, 'waiting'), 'the first tab stops');
  check((await status(first)).includes('took the game over'), 'and says that another tab took it over');

  await writeFile(second, 'TABTHREE.DAT', 'written in the second tab');
  await second.evaluate(() => window.tesserix.syncDrive());  // as its second's sync does
  await second.close({ runBeforeUnload: true });
  await first.evaluate(() => document.getElementById('take-over').click());
  check(await waitState(first, 'running'), 'the first tab takes the game back once the second is closed');
  check(await hasFile(first, 'TABONE.DAT') && (await hasFile(first, 'TABTHREE.DAT')),
        'and finds what both tabs wrote');

  // A picture judged by its header: 20000 x 20000 is refused before it is decoded.
  const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10, 0, 0, 0, 13]), Buffer.from('IHDR'),
                             Buffer.from([0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20, 8, 6, 0, 0, 0])]);
  // A zip whose entry claims 100 bytes and unpacks to 256 MiB.
  const packed = zlib.deflateRawSync(Buffer.alloc(256 << 20));
  const name = Buffer.from('BOMB.DAT');
  const local = Buffer.alloc(30), central = Buffer.alloc(46), end = Buffer.alloc(22);
  local.writeUInt32LE(0x04034b50, 0);
  local.writeUInt16LE(8, 8);
  local.writeUInt32LE(packed.length, 18);
  local.writeUInt32LE(100, 22);
  local.writeUInt16LE(name.length, 26);
  central.writeUInt32LE(0x02014b50, 0);
  central.writeUInt16LE(8, 10);
  central.writeUInt32LE(packed.length, 20);
  central.writeUInt32LE(100, 24);
  central.writeUInt16LE(name.length, 28);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(1, 8);
  end.writeUInt16LE(1, 10);
  end.writeUInt32LE(46 + name.length, 12);
  end.writeUInt32LE(30 + name.length + packed.length, 16);
  const bomb = Buffer.concat([local, name, packed, central, name, end]);
  const drop = (file, bytes, type) =>
    first.evaluate(async (f, b64, t) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const dt = new DataTransfer();
      dt.items.add(new File([bytes], f, { type: t }));
      document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true }));
      const until = Date.now() + 120000;
      while (Date.now() < until && !document.getElementById('status').textContent.includes(f)) await new Promise((r) => setTimeout(r, 50));
      return document.getElementById('status').textContent;
    }, file, bytes.toString('base64'), type);
  check((await drop('huge.png', png, 'image/png')).includes('too large a picture'), 'a 20000 x 20000 picture is refused by its header');
  const said = await drop('bomb.zip', bomb, 'application/zip');
  check(said.includes('Nothing was written') && said.includes('unpacks to more'), 'a zip bomb is refused, nothing written: ' + said);
  check(!(await hasFile(first, 'BOMB.DAT')), 'and nothing of it is on drive A');

  // A browser that refuses storage (as a private window may): told, and the game runs.
  const context = await browser.createBrowserContext();
  const refused = await context.newPage();
  await refused.evaluateOnNewDocument(() => {
    indexedDB.open = () => {
      throw new DOMException('storage refused', 'SecurityError');
    };
  });
  await refused.goto(site);
  check(await waitState(refused, 'running'), 'with its storage refused the game still runs');
  check((await status(refused)).includes('cannot be kept in this browser'), 'and the page says drive A cannot be kept');
  await context.close();
} catch (e) {
  check(false, 'the test ran: ' + e.message);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
