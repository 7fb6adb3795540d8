// The drive's zip files (host/web/zip.js): what the page writes it reads back, a zip of
// the desktop's (deflated, in a folder) reads, and a damaged one is refused with a reason;
// an upload is judged by what it really is before anything is written or decoded.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import test from 'node:test';
import zlib from 'node:zlib';

const require = createRequire(import.meta.url);
const { crc32, dosName, writeZip, readZip, driveFilesOf, summary, pictureSize } = require('../../host/web/zip.js');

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
    const size = e.claims ?? (e.bytes ? e.bytes.length : 0);  // what the entry says it unpacks to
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

test('an entry that unpacks past what it claims stops as it streams (a zip bomb)', async () => {
  // 64 MiB of zeros in about 64 KiB, claiming 100 bytes.
  const bomb = desktopZip([{ name: 'BOMB.DAT', bytes: new Uint8Array(64 << 20), claims: 100 }]);
  assert.ok(bomb.length < 1 << 20);
  await assert.rejects(readZip(bomb), /BOMB\.DAT unpacks to more than the zip says/);
});

test("the desktop drive folder zipped reads whole, the desktop's own files left out", async () => {
  const zip = desktopZip([{ name: 'A/' }, { name: 'A/.tesserix-drive', bytes: bytes('filled\n') },
                          { name: 'A/.tesserix-new.123-abc.BACKUP.XXX', bytes: bytes('half') },
                          { name: 'A/BACKUP.XXX', bytes: files[0].bytes }, { name: 'A/FRACTAL.GR4', bytes: files[2].bytes }]);
  const back = driveFilesOf(await readZip(zip));
  assert.deepEqual(back.map((f) => f.name), ['BACKUP.XXX', 'FRACTAL.GR4']);
});

test('an upload is refused whole when names are no DOS names or two take one name', async () => {
  const zip = desktopZip([{ name: 'A/DUP.TXT', bytes: bytes('a') }, { name: 'B/DUP.TXT', bytes: bytes('b') }]);
  const entries = await readZip(zip);
  assert.throws(() => driveFilesOf(entries), /A\/DUP\.TXT and B\/DUP\.TXT are both DUP\.TXT/);
  assert.throws(() => driveFilesOf([{ name: 'dup.txt', bytes: bytes('a') }, { name: 'DUP.TXT', bytes: bytes('b') }]),
                /dup\.txt and DUP\.TXT are both DUP\.TXT/);
  assert.throws(() => driveFilesOf([{ name: 'fine.dat', bytes: bytes('') }, { name: 'much too long.dat', bytes: bytes('') }]),
                /not DOS file names: much too long\.dat$/);
  assert.deepEqual(driveFilesOf([{ name: 'pic.gr4', bytes: bytes('p') }]).map((f) => f.name), ['PIC.GR4']);
});

test('the report of a long upload is one short line', () => {
  const names = Array.from({ length: 10000 }, (_, i) => `F${i}.DAT`);
  assert.equal(summary(names), 'F0.DAT, F1.DAT, F2.DAT, F3.DAT, F4.DAT and 9,995 more');
  assert.equal(summary(['A', 'B']), 'A, B');
  const bad = Array.from({ length: 3000 }, (_, i) => ({ name: `not a dos name ${i}`, bytes: bytes('') }));
  assert.throws(() => driveFilesOf(bad), (e) => e.message.length < 200);
});

test("a picture's size is read from its header, before it is decoded", () => {
  const be32 = (n) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
  const le16 = (n) => [n & 255, (n >> 8) & 255], le24 = (n) => [n & 255, (n >> 8) & 255, (n >> 16) & 255];
  const le32 = (n) => [...le16(n & 0xffff), ...le16((n >>> 16) & 0xffff)];
  const ascii = (t) => [...t].map((c) => c.charCodeAt(0));
  const png = [0x89, ...ascii('PNG\r\n\x1a\n'), 0, 0, 0, 13, ...ascii('IHDR'), ...be32(20000), ...be32(20000), 8, 6, 0, 0, 0];
  const gif = [...ascii('GIF89a'), ...le16(300), ...le16(200), 0, 0, 0];
  const bmp = [...ascii('BM'), ...new Array(16).fill(0), ...le32(640), ...le32(-400 >>> 0), 1, 0];
  // A JPEG with an APP0 segment before its frame header.
  const jpeg = [0xff, 0xd8, 0xff, 0xe0, 0, 16, ...ascii('JFIF\0'), ...new Array(9).fill(0),
                0xff, 0xc2, 0, 17, 8, ...[0x4e, 0x20], ...[0x75, 0x30], 3, 0, 0, 0, 0, 0, 0, 0, 0, 0];
  const webp = (chunk, body) => [...ascii('RIFF'), 0, 0, 0, 0, ...ascii('WEBP'), ...ascii(chunk), 0, 0, 0, 0, ...body];
  const vp8x = webp('VP8X', [0, 0, 0, 0, ...le24(4999), ...le24(2999)]);
  const vp8l = webp('VP8L', [0x2f, ...le32(((1023) | (767 << 14)) >>> 0)]);
  const vp8 = webp('VP8 ', [0, 0, 0, 0x9d, 0x01, 0x2a, ...le16(360), ...le16(240)]);
  const table = [
    [png, { type: 'PNG', width: 20000, height: 20000 }], [gif, { type: 'GIF', width: 300, height: 200 }],
    [bmp, { type: 'BMP', width: 640, height: 400 }], [jpeg, { type: 'JPEG', width: 30000, height: 20000 }],
    [vp8x, { type: 'WebP', width: 5000, height: 3000 }], [vp8l, { type: 'WebP', width: 1024, height: 768 }],
    [vp8, { type: 'WebP', width: 360, height: 240 }],
    [ascii('just some text, no picture at all'), null], [png.slice(0, 12), null],
  ];
  for (const [b, want] of table) assert.deepEqual(pictureSize(Uint8Array.from(b)), want, JSON.stringify(want));
});
