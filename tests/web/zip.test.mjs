// The drive's zip files (host/web/zip.js): what the page writes it reads back, a zip of
// the desktop's (deflated, in a folder) reads, and a damaged one is refused with a reason.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';
import zlib from 'node:zlib';

const require = createRequire(import.meta.url);
const { crc32, dosName, writeZip, readZip } = require('../../host/web/zip.js');

const bytes = (s) => new TextEncoder().encode(s);
const files = [
  { name: 'BACKUP.XXX', bytes: bytes('TRAINING.GRT\r\n2000-01-01\r\n') },
  { name: 'EMPTY.DAT', bytes: new Uint8Array(0) },
  { name: 'BIG.GR4', bytes: Uint8Array.from({ length: 65000 }, (_, i) => (i * 7) & 255) },
];

// A zip as other tools write it: entries deflated, under a folder, with a folder entry.
function desktopZip(entries) {
  const parts = [], central = [];
  let offset = 0;
  for (const e of entries) {
    const name = Buffer.from(e.name);
    const packed = e.bytes ? zlib.deflateRawSync(e.bytes) : Buffer.alloc(0);
    const size = e.bytes ? e.bytes.length : 0;
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(e.bytes ? 8 : 0, 8);
    local.writeUInt32LE(e.bytes ? crc32(e.bytes) : 0, 14);
    local.writeUInt32LE(packed.length, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(name.length, 26);
    parts.push(local, name, packed);
    const c = Buffer.alloc(46);
    c.writeUInt32LE(0x02014b50, 0);
    c.writeUInt16LE(e.bytes ? 8 : 0, 10);
    c.writeUInt32LE(e.bytes ? crc32(e.bytes) : 0, 16);
    c.writeUInt32LE(packed.length, 20);
    c.writeUInt32LE(size, 24);
    c.writeUInt16LE(name.length, 28);
    c.writeUInt32LE(offset, 42);
    central.push(c, name);
    offset += 30 + name.length + packed.length;
  }
  const dir = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(dir.length, 12);
  end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...parts, dir, end]));
}

test('crc32 gives the check value of its polynomial', () => {
  assert.equal(crc32(bytes('123456789')), 0xcbf43926);
});

test('what the page writes it reads back, byte for byte and in order', async () => {
  const back = await readZip(writeZip(files));
  assert.deepEqual(back.map((f) => f.name), files.map((f) => f.name));
  for (let i = 0; i < files.length; i++) assert.deepEqual(back[i].bytes, files[i].bytes);
});

test('a zip of the desktop drive folder reads: deflated entries, the folder dropped', async () => {
  const zip = desktopZip([{ name: 'A/' }, { name: 'A/BACKUP.XXX', bytes: files[0].bytes }, { name: 'A/BIG.GR4', bytes: files[2].bytes }]);
  const back = await readZip(zip);
  assert.deepEqual(back.map((f) => f.name), ['BACKUP.XXX', 'BIG.GR4']);
  assert.deepEqual(back[1].bytes, files[2].bytes);
});

test('a damaged zip is refused with a reason', async () => {
  const good = writeZip(files);
  const cases = [
    ['not a zip', bytes('just some text, not a zip at all'), /not a zip/],
    ['cut short', good.subarray(0, 200), /not a zip|damaged|cut short/],
    ['a flipped byte in a file', (() => { const z = good.slice(); z[40] ^= 0xff; return z; })(), /fails its check/],
    ['a broken directory', (() => { const z = good.slice(); const at = new DataView(z.buffer).getUint32(z.length - 6, true); z[at] = 0; return z; })(), /damaged/],
  ];
  for (const [what, zip, why] of cases) await assert.rejects(readZip(zip), why, what);
});

test('sizes past a drive file are refused before anything is unpacked', async () => {
  await assert.rejects(readZip(writeZip(files), { maxFile: 1000 }), /too large/);
  await assert.rejects(readZip(writeZip(files), { maxTotal: 1000 }), /more than a drive/);
});

test('DOS names: upper-cased when good, refused otherwise', () => {
  const table = [
    ['backup.xxx', 'BACKUP.XXX'], ['TRAINING.GRT', 'TRAINING.GRT'], ['A', 'A'], ['PIC_1.$$1', 'PIC_1.$$1'],
    ['toolongname.gr4', null], ['a.gr44', null], ['..', null], ['a/b.gr4', null], ['a b.gr4', null], ['', null],
    ['.tesserix-drive', null], ['x.', null],
  ];
  for (const [name, want] of table) assert.equal(dosName(name), want, name);
});
