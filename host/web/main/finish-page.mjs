// Build tool: finish-page.mjs DIR SW_TEMPLATE FILE...: the page's service worker, DIR/sw.js,
// written from its template with this build's digest and the files it keeps, then every
// file but the PNGs (sw.js too) compressed beside itself as FILE.br and FILE.gz.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [dir, template, ...files] = process.argv.slice(2);
if (!dir || !template || !files.length) {
  console.error('usage: finish-page.mjs DIR SW_TEMPLATE FILE...');
  process.exit(2);
}
const digest = crypto.createHash('sha256');
for (const f of files) {
  digest.update(f + '\0');
  digest.update(fs.readFileSync(path.join(dir, f)));
}
const build = digest.digest('hex').slice(0, 16);
const sw = fs.readFileSync(template, 'utf8')
  .replace("'@BUILD@'", JSON.stringify(build))
  .replace('@FILES@', JSON.stringify(['./', ...files]));
const write = (name, bytes) => {
  const tmp = path.join(dir, name + '.tmp');
  fs.writeFileSync(tmp, bytes);
  fs.renameSync(tmp, path.join(dir, name));
};
write('sw.js', sw);
for (const f of [...files, 'sw.js'].filter((f) => !f.endsWith('.png'))) {
  const bytes = fs.readFileSync(path.join(dir, f));
  write(f + '.br', zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
              [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  write(f + '.gz', zlib.gzipSync(bytes, { level: 9 }));
}
