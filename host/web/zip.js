// Drive A as a zip file: a store-only writer and a reader of stored and deflated
// entries (deflate through the browser's DecompressionStream), for carrying saves
// between the desktop and the browser. Used by the page and by node's tests.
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

  async function inflateRaw(bytes) {
    if (typeof DecompressionStream === 'undefined') throw new Error('this browser cannot unpack compressed zip entries');
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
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
      if (full.endsWith('/')) continue;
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
      else if (method === 8) bytes = await inflateRaw(raw);
      else throw new Error(full + ' is packed in a way this page cannot read');
      if (bytes.length !== size || crc32(bytes) !== crc) throw new Error('the zip is damaged (' + full + ' fails its check)');
      out.push({ name: full.split('/').pop(), bytes });
    }
    return out;
  }

  const api = { crc32, dosName, writeZip, readZip };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.TxZip = api;
})(this);
