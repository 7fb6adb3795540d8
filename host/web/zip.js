// Drive A as a zip file: a store-only writer and a reader of stored and deflated
// entries (deflate through the browser's DecompressionStream), for carrying saves
// between the desktop and the browser; and what an upload or a dropped picture is
// judged by before anything is written or decoded. Used by the page and by node's tests.
(function (root) {
  'use strict';

  const CRC_TABLE = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();

  function crc32(bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  }

  // DOS 8.3 names as the machine's drives take them: letters, digits and the symbols
  // DOS allows, a base of 1 to 8 and an extension of up to 3.
  const DOS_NAME = /^[A-Z0-9!#$%&'()\-@^_`{}~]{1,8}(\.[A-Z0-9!#$%&'()\-@^_`{}~]{1,3})?$/;
  function dosName(name) {
    const upper = String(name).toUpperCase();
    return DOS_NAME.test(upper) ? upper : null;
  }

  // Dates in a zip are DOS dates; a fixed one keeps a download of the same drive the same.
  const DOS_TIME = 0, DOS_DATE = ((2000 - 1980) << 9) | (1 << 5) | 1;

  // files: [{name, bytes: Uint8Array}] -> Uint8Array of a zip, every entry stored.
  function writeZip(files) {
    const enc = new TextEncoder();
    const parts = [], central = [];
    let offset = 0;
    for (const f of files) {
      const name = enc.encode(f.name);
      const crc = crc32(f.bytes);
      const local = new DataView(new ArrayBuffer(30));
      local.setUint32(0, 0x04034b50, true);
      local.setUint16(4, 20, true);
      local.setUint16(6, 0, true);
      local.setUint16(8, 0, true);  // stored
      local.setUint16(10, DOS_TIME, true);
      local.setUint16(12, DOS_DATE, true);
      local.setUint32(14, crc, true);
      local.setUint32(18, f.bytes.length, true);
      local.setUint32(22, f.bytes.length, true);
      local.setUint16(26, name.length, true);
      local.setUint16(28, 0, true);
      parts.push(new Uint8Array(local.buffer), name, f.bytes);
      const c = new DataView(new ArrayBuffer(46));
      c.setUint32(0, 0x02014b50, true);
      c.setUint16(4, 20, true);
      c.setUint16(6, 20, true);
      c.setUint16(8, 0, true);
      c.setUint16(10, 0, true);
      c.setUint16(12, DOS_TIME, true);
      c.setUint16(14, DOS_DATE, true);
      c.setUint32(16, crc, true);
      c.setUint32(20, f.bytes.length, true);
      c.setUint32(24, f.bytes.length, true);
      c.setUint16(28, name.length, true);
      c.setUint32(42, offset, true);
      central.push(new Uint8Array(c.buffer), name);
      offset += 30 + name.length + f.bytes.length;
    }
    let centralSize = 0;
    for (const p of central) centralSize += p.length;
    const end = new DataView(new ArrayBuffer(22));
    end.setUint32(0, 0x06054b50, true);
    end.setUint16(8, files.length, true);
    end.setUint16(10, files.length, true);
    end.setUint32(12, centralSize, true);
    end.setUint32(16, offset, true);
    const all = parts.concat(central, [new Uint8Array(end.buffer)]);
    let size = 0;
    for (const p of all) size += p.length;
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of all) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  // Unpacks as it streams and stops past `limit` bytes, so an entry that unpacks to far
  // more than it says (a zip bomb) costs no more memory than the size it claims.
  async function inflateRaw(bytes, limit, name) {
    if (typeof DecompressionStream === 'undefined') throw new Error('this browser cannot unpack compressed zip entries');
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const out = new Uint8Array(limit);
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (got + value.length > limit) {
        await reader.cancel().catch(() => {});
        throw new Error(name + ' unpacks to more than the zip says it holds');
      }
      out.set(value, got);
      got += value.length;
    }
    return out.subarray(0, got);
  }

  // The desktop's own files in its drive folder: the marker that says the folder was
  // filled, and work files of a save cut short. They are no drive files: left out.
  function desktopsOwn(name) {
    return name === '.tesserix-drive' || name.startsWith('.tesserix-new.');
  }

  // Uint8Array of a zip -> [{name, bytes}], through the central directory. Folders in
  // the names are dropped (a zip of the folder A holds A/BACKUP.XXX); folders themselves
  // are skipped. Throws an Error saying what is wrong with a damaged or unreadable zip.
  async function readZip(data, limits = {}) {
    const maxFile = limits.maxFile || 4 << 20, maxTotal = limits.maxTotal || 32 << 20;
    const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
    let end = -1;
    for (let i = data.length - 22; i >= Math.max(0, data.length - 22 - 65535); i--) {
      if (view.getUint32(i, true) === 0x06054b50) {
        end = i;
        break;
      }
    }
    if (end < 0) throw new Error('not a zip file');
    const count = view.getUint16(end + 10, true);
    let at = view.getUint32(end + 16, true);
    const dec = new TextDecoder();
    const out = [];
    let total = 0;
    for (let k = 0; k < count; k++) {
      if (at + 46 > data.length || view.getUint32(at, true) !== 0x02014b50) throw new Error('the zip is damaged (its directory)');
      const flags = view.getUint16(at + 8, true);
      const method = view.getUint16(at + 10, true);
      const crc = view.getUint32(at + 16, true);
      const packed = view.getUint32(at + 20, true);
      const size = view.getUint32(at + 24, true);
      const nameLen = view.getUint16(at + 28, true);
      const extraLen = view.getUint16(at + 30, true);
      const commentLen = view.getUint16(at + 32, true);
      const localAt = view.getUint32(at + 42, true);
      if (at + 46 + nameLen > data.length) throw new Error('the zip is damaged (a name)');
      const full = dec.decode(data.subarray(at + 46, at + 46 + nameLen));
      at += 46 + nameLen + extraLen + commentLen;
      if (full.endsWith('/') || desktopsOwn(full.split('/').pop())) continue;
      if (flags & 1) throw new Error(full + ' is encrypted');
      if (size > maxFile) throw new Error(full + ' is too large for a drive file');
      total += size;
      if (total > maxTotal) throw new Error('the zip holds more than a drive does');
      if (localAt + 30 > data.length || view.getUint32(localAt, true) !== 0x04034b50)
        throw new Error('the zip is damaged (' + full + ')');
      const start = localAt + 30 + view.getUint16(localAt + 26, true) + view.getUint16(localAt + 28, true);
      if (start + packed > data.length) throw new Error('the zip is cut short (' + full + ')');
      const raw = data.subarray(start, start + packed);
      let bytes;
      if (method === 0) bytes = raw.slice();
      else if (method === 8) bytes = await inflateRaw(raw, size, full);
      else throw new Error(full + ' is packed in a way this page cannot read');
      if (bytes.length !== size || crc32(bytes) !== crc) throw new Error('the zip is damaged (' + full + ' fails its check)');
      out.push({ name: full.split('/').pop(), path: full, bytes });
    }
    return out;
  }

  // The files of an upload as drive A takes them: [{name, path?, bytes}] -> the same
  // with DOS names, or an Error where any name is no DOS name or two take one name (A/DUP.TXT
  // and B/DUP.TXT, or dup.txt and DUP.TXT), so that nothing is written then.
  function driveFilesOf(files) {
    const bad = files.filter((f) => !dosName(f.name)).map((f) => f.path || f.name);
    if (bad.length) throw new Error('not DOS file names: ' + summary(bad));
    const taken = new Map(), twice = [];
    for (const f of files) {
      const name = dosName(f.name);
      if (taken.has(name)) twice.push(taken.get(name) + ' and ' + (f.path || f.name) + ' are both ' + name);
      else taken.set(name, f.path || f.name);
    }
    if (twice.length) throw new Error(summary(twice));
    return files.map((f) => ({ name: dosName(f.name), bytes: f.bytes }));
  }

  // A list for one line: the first few, then how many more.
  function summary(items, most = 5) {
    if (items.length <= most) return items.join(', ');
    return items.slice(0, most).join(', ') + ' and ' + (items.length - most).toLocaleString('en') + ' more';
  }

  // A picture's size from its first bytes (PNG, JPEG, GIF, BMP, WebP), before anything
  // decodes it: {type, width, height}, or null for bytes of none of these.
  function pictureSize(b) {
    const u16 = (i) => b[i] | (b[i + 1] << 8), u16be = (i) => (b[i] << 8) | b[i + 1];
    const u32be = (i) => ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
    const i32 = (i) => b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24);
    const is = (at, text) => [...text].every((c, k) => b[at + k] === c.charCodeAt(0));
    if (b.length >= 24 && b[0] === 0x89 && is(1, 'PNG') && is(12, 'IHDR')) return { type: 'PNG', width: u32be(16), height: u32be(20) };
    if (b.length >= 10 && is(0, 'GIF8')) return { type: 'GIF', width: u16(6), height: u16(8) };
    if (b.length >= 26 && is(0, 'BM')) return { type: 'BMP', width: Math.abs(i32(18)), height: Math.abs(i32(22)) };
    if (b.length >= 16 && is(0, 'RIFF') && is(8, 'WEBP')) {
      if (b.length < 30 && !(is(12, 'VP8L') && b.length >= 25)) return null;
      if (is(12, 'VP8 ')) return { type: 'WebP', width: u16(26) & 0x3fff, height: u16(28) & 0x3fff };
      if (is(12, 'VP8L')) {
        const v = (b[21] | (b[22] << 8) | (b[23] << 16) | (b[24] << 24)) >>> 0;
        return { type: 'WebP', width: (v & 0x3fff) + 1, height: ((v >>> 14) & 0x3fff) + 1 };
      }
      if (is(12, 'VP8X')) return { type: 'WebP', width: (b[24] | (b[25] << 8) | (b[26] << 16)) + 1, height: (b[27] | (b[28] << 8) | (b[29] << 16)) + 1 };
      return null;
    }
    if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) {
      for (let at = 2; at + 9 < b.length;) {
        if (b[at] !== 0xff) return null;
        const marker = b[at + 1];
        if (marker === 0xff) {
          at++;
          continue;
        }
        if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc)
          return { type: 'JPEG', width: u16be(at + 7), height: u16be(at + 5) };
        if (marker === 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker === 0x01) {
          at += 2;
          continue;
        }
        at += 2 + u16be(at + 2);
      }
      return null;
    }
    return null;
  }

  const api = { crc32, dosName, writeZip, readZip, driveFilesOf, summary, pictureSize };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.TxZip = api;
})(this);
