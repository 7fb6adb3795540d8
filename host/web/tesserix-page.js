// The page around the machine: the canvas and its scale, fullscreen, the screenshot,
// sound through Web Audio, drive A in the browser's IndexedDB, its download and upload
// as a zip, and pictures dropped on the screen made into puzzles. The machine's own
// host (host/web/web-host.cpp) takes the keys and the mouse.
(function () {
  'use strict';
  const W = 640, H = 400;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const screen2d = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  const params = new URLSearchParams(location.search);

  function say(text, bad) {
    statusLine.textContent = text;
    statusLine.classList.toggle('bad', !!bad);
  }

  // ---- the canvas: the largest whole scale that fits ----
  function fit() {
    const full = document.fullscreenElement === stage;
    const chrome = full ? 0 : stage.getBoundingClientRect().top + 80;
    const w = full ? window.innerWidth : document.documentElement.clientWidth;
    const h = window.innerHeight - chrome;
    const scale = Math.max(1, Math.min(Math.floor(w / W), Math.floor(h / H)));
    canvas.style.width = W * scale + 'px';
    canvas.style.height = H * scale + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => say('Fullscreen was refused.', true));
  }
  // Alt+Enter before the machine sees the keys.
  window.addEventListener('keydown', (e) => {
    if (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggleFullscreen();
    }
  }, true);
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // Keys reach the machine wherever the focus is; text from an input method needs a field
  // to compose in, so the screen keeps this one focused.
  const ime = document.getElementById('ime');
  const focusIme = () => ime.focus({ preventScroll: true });
  canvas.addEventListener('mousedown', () => setTimeout(focusIme, 0));
  let composed = null;
  function typeText(text) {
    if (!running || !text) return;
    const n = Module.lengthBytesUTF8(text) + 1;
    const p = Module._malloc(n);
    if (!p) return;
    Module.stringToUTF8(text, p, n);
    Module._tx_web_type_text(p);
    Module._free(p);
  }
  ime.addEventListener('compositionend', (e) => {
    composed = e.data;
    typeText(e.data);
    ime.value = '';
  });
  ime.addEventListener('input', (e) => {
    // Browsers that report the committed text once more after compositionend.
    if (!e.isComposing && e.data && e.data !== composed) typeText(e.data);
    if (!e.isComposing) {
      composed = null;
      ime.value = '';
    }
  });
  // The page's buttons never keep the keyboard from the machine.
  for (const b of document.querySelectorAll('header button, header select'))
    b.addEventListener(b.tagName === 'SELECT' ? 'change' : 'click', () => {
      b.blur();
      focusIme();
    });

  function stamp() {
    const d = new Date(), p = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}-${p(d.getHours())}${p(d.getMinutes())}${p(d.getSeconds())}`;
  }
  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // ---- sound: Web Audio may start only after the player's first click or key ----
  let audio = null, gain = null, audioAt = 0;
  let soundsQueued = 0;  // samples (one in 16) of sound, not silence, handed to Web Audio
  function startAudio() {
    if (!audio) {
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      audio = new Ctx();
      gain = audio.createGain();
      gain.connect(audio.destination);
    }
    if (audio.state === 'suspended') audio.resume();
  }
  document.addEventListener('pointerdown', startAudio, true);
  document.addEventListener('keydown', startAudio, true);

  // ---- drive A ----
  const STORED = '/drive', FRESH = '/tmp/page';
  let driveDir = STORED + '/A';
  let syncing = null, syncAgain = false, ownsDrive = true;
  // Writes the drive's changes to IndexedDB; resolves once they are there.
  function syncDrive() {
    if (driveDir !== STORED + '/A' || !ownsDrive) return Promise.resolve();
    if (syncing) {
      syncAgain = true;
      return syncing.then(() => syncDrive());
    }
    syncing = new Promise((resolve) => {
      Module.FS.syncfs(false, (err) => {
        syncing = null;
        if (err) say('Drive A could not be saved in this browser (its storage is full or refused): ' + err, true);
        resolve();
      });
    });
    return syncing;
  }

  function driveFiles() {
    const FS = Module.FS, out = [];
    for (const name of FS.readdir(driveDir)) {
      if (name.startsWith('.') || !TxZip.dosName(name)) continue;
      const path = driveDir + '/' + name;
      if (!FS.isFile(FS.stat(path).mode)) continue;
      out.push({ name: name.toUpperCase(), bytes: FS.readFile(path) });
    }
    out.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    return out;
  }

  function writeDriveFiles(files) {
    const FS = Module.FS;
    for (const f of files) {
      // Written beside and renamed, so a failed write leaves the old file.
      const tmp = driveDir + '/.upload.tmp';
      FS.writeFile(tmp, f.bytes);
      FS.rename(tmp, driveDir + '/' + f.name);
    }
  }

  async function filesOf(list) {
    const out = [];
    for (const file of list) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b) {
        try {
          out.push(...(await TxZip.readZip(bytes)));
        } catch (e) {
          throw new Error(file.name + ': ' + e.message);
        }
      } else {
        out.push({ name: file.name, bytes });
      }
    }
    return TxZip.driveFilesOf(out);
  }

  async function upload(list) {
    let files;
    try {
      files = await filesOf(list);
    } catch (e) {
      say('Nothing was written to drive A: ' + e.message, true);
      return;
    }
    if (!files.length) {
      say('Nothing to write to drive A: no files.', true);
      return;
    }
    try {
      writeDriveFiles(files);
    } catch (e) {
      say('Drive A could not take the files: ' + e, true);
      return;
    }
    await syncDrive();
    say('Written to drive A: ' + TxZip.summary(files.map((f) => f.name)));
  }

  async function importPicture(file) {
    let bitmap;
    const size = TxZip.pictureSize(new Uint8Array(await file.slice(0, 1 << 20).arrayBuffer()));
    if (!size || size.width * size.height > 40e6) {
      say(file.name + (size ? ' is too large a picture (more than 40 million pixels).' : ' is not a PNG, JPEG, GIF, BMP or WebP picture.'), true);
      return;
    }
    try {
      // As the desktop importer reads a picture: no colour profile applied.
      bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    } catch (e) {
      say(file.name + ' is not a picture this browser can read.', true);
      return;
    }
    // The page's memory holds the picture twice over while it is imported.
    if (bitmap.width * bitmap.height > 40e6) {
      say(file.name + ' is too large a picture (more than 40 million pixels).', true);
      return;
    }
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const rgba = g.getImageData(0, 0, c.width, c.height).data;
    const ptr = Module._malloc(rgba.length);
    const nameLen = Module.lengthBytesUTF8(file.name) + 1;
    const namePtr = Module._malloc(nameLen);
    let answer;
    try {
      if (!ptr || !namePtr) {
        say(file.name + ' is too large a picture for this page\'s memory.', true);
        return;
      }
      Module.HEAPU8.set(rgba, ptr);
      Module.stringToUTF8(file.name, namePtr, nameLen);
      const dither = Number(document.getElementById('dither').value);
      answer = Module.UTF8ToString(Module._tx_web_import(ptr, c.width, c.height, dither, namePtr));
    } finally {
      Module._free(ptr);
      Module._free(namePtr);
    }
    if (answer.startsWith('made ')) {
      await syncDrive();
      say(file.name + ': ' + answer + ' on drive A (a new game lists it).');
    } else {
      say(file.name + ': ' + answer, true);
    }
  }

  async function dropped(list) {
    const pictures = [], others = [];
    for (const f of list) (f.type.startsWith('image/') ? pictures : others).push(f);
    for (const p of pictures) await importPicture(p);
    if (others.length) await upload(others);
  }

  stage.addEventListener('dragover', (e) => {
    e.preventDefault();
    stage.classList.add('dropping');
  });
  stage.addEventListener('dragleave', () => stage.classList.remove('dropping'));
  stage.addEventListener('drop', (e) => {
    e.preventDefault();
    stage.classList.remove('dropping');
    if (running) dropped(Array.from(e.dataTransfer.files));
  });

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('screenshot').addEventListener('click', () => {
    canvas.toBlob((b) => download(b, `tesserix-${stamp()}.png`), 'image/png');
  });
  document.getElementById('download').addEventListener('click', () => {
    if (!running) return;
    download(new Blob([TxZip.writeZip(driveFiles())], { type: 'application/zip' }), 'tesserix-drive-A.zip');
  });
  const uploadFile = document.getElementById('upload-file');
  document.getElementById('upload').addEventListener('click', () => uploadFile.click());
  uploadFile.addEventListener('change', () => {
    if (running) upload(Array.from(uploadFile.files));
    uploadFile.value = '';
  });

  // ---- the machine ----
  let running = false, stopped = null;
  const Module = (window.Module = {
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    txPresent(ptr, w, h, first, count) {
      const image = new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, ptr, w * h * 4), w, h);
      screen2d.putImageData(image, 0, 0, 0, first, w, count);
    },
    txAudio(ptr, count, rate) {
      if (!audio || audio.state !== 'running') return;
      const buf = audio.createBuffer(1, count, rate);
      const samples = Module.HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
      buf.copyToChannel(samples, 0);
      for (let i = 0; i < count; i += 16) if (samples[i] !== 0) soundsQueued++;
      const src = audio.createBufferSource();
      src.buffer = buf;
      src.connect(gain);
      const now = audio.currentTime;
      // Back to back; after a gap (or far ahead) start again a little ahead of now.
      if (audioAt < now + 0.005 || audioAt > now + 0.3) audioAt = now + 0.04;
      src.start(audioAt);
      audioAt += count / rate;
    },
    txLockChanged(locked) {
      say(locked ? 'The mouse is held by the game: Esc lets it go.' : '');
    },
    txStopped(code, why) {
      running = false;
      stopped = { code, why };
      syncDrive();
      say(why ? 'The machine stopped: ' + why : 'The machine is switched off. Reload the page to start it again.', !!why);
      document.body.dataset.state = 'stopped';
    },
    onRuntimeInitialized() {
      start().catch((e) => {
        say('Tesserix could not start: ' + e.message, true);
        document.body.dataset.state = 'failed';
      });
    },
  });

  function mountStored() {
    const FS = Module.FS;
    FS.mkdir(STORED);
    FS.mount(FS.filesystems.IDBFS, {}, STORED);
    return new Promise((resolve, reject) =>
      FS.syncfs(true, (err) => (err ? reject(new Error('drive A could not be read from this browser: ' + err)) : resolve())));
  }

  async function start() {
    const args = [];
    const script = params.get('script');
    if (script) {
      // A test run: a script from this page's own site, on a fresh default drive at a
      // fixed clock, as the headless runner plays one.
      const url = new URL(script, location.href);
      if (url.origin !== location.origin) throw new Error('a script comes from this page\'s own site');
      const text = await (await fetch(url)).text();
      Module.FS.mkdirTree(FRESH);
      Module.FS.writeFile(FRESH + '/run.script', text);
      driveDir = FRESH + '/A';
      const clock = params.get('clock') || '2026-12-23 10:00:00';
      if (!/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/.test(clock)) throw new Error('clock wants YYYY-MM-DD HH:MM:SS');
      args.push('--script', FRESH + '/run.script', '--drive', 'A=' + driveDir, '--no-medium', 'B', '--clock', clock);
    } else {
      // One tab owns drive A (drive-owner.js): this one waits until it does.
      await TxDriveOwner.claimOnPage({ say, line: statusLine, flush: syncDrive, stop: () => (ownsDrive = false) });
      try {
        await mountStored();
      } catch (e) {
        // Private windows and refused storage: the game runs on a drive in memory.
        say('Drive A cannot be kept in this browser (' + e.message + '): what the game writes is gone when the page closes.', true);
        driveDir = FRESH + '/A';
        args.push('--drive', 'A=' + driveDir);
      }
      // Whatever the game writes reaches IndexedDB within a second, and when the page goes.
      setInterval(syncDrive, 1000);
      document.addEventListener('visibilitychange', () => document.hidden && syncDrive());
      window.addEventListener('pagehide', syncDrive);
    }
    running = true;
    document.body.dataset.state = 'running';
    if (driveDir === STORED + '/A') say('Drive A is kept in this browser. Click the screen or press a key for sound.');
    focusIme();
    Module.callMain(args);
  }

  // For the page's tests and the curious: the text screen, and the drive's save.
  window.tesserix = {
    screenText: () => (running || stopped ? Module.UTF8ToString(Module._tx_web_screen_text()) : ''),
    syncDrive,
    driveFiles: () => driveFiles().map((f) => f.name),
    stopped: () => stopped,
    audioState: () => (audio ? audio.state : 'not started'),
    soundsQueued: () => soundsQueued,
    idlePolls: () => (running ? Module._tx_web_idle_polls() : -1),
  };
})();
