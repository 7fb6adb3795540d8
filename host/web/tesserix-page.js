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
  // The game's language, kept by the browser: a change starts the machine again in it.
  const languageChoice = document.getElementById('language');
  // Storage may be refused (file://, private modes): the choice then lasts for this visit.
  let storedLanguage = null;
  try { storedLanguage = localStorage.getItem('tesserix-language'); } catch (e) { /* refused */ }
  languageChoice.value = storedLanguage === 'en' ? 'en' : 'ja';
  languageChoice.addEventListener('change', () => {
    try { localStorage.setItem('tesserix-language', languageChoice.value); } catch (e) { /* refused */ }
    location.reload();
  });

  function say(text, bad) {
    statusLine.textContent = text;
    statusLine.classList.toggle('bad', !!bad);
  }

  // ---- the screen: the largest whole scale that fits, or below one the largest that does ----
  const root = document.body;
  const small = window.matchMedia('(max-width: 720px), (max-height: 560px)');
  const coarse = window.matchMedia('(pointer: coarse)');
  let scale = 1;
  function layout() {
    root.classList.toggle('small', small.matches);
    root.classList.toggle('wide', small.matches && window.innerWidth > window.innerHeight);
    root.classList.toggle('coarse', coarse.matches);
    fit();
  }
  function fit() {
    const w = stage.clientWidth, h = stage.clientHeight;
    if (!w || !h) return;
    const fits = Math.min(w / W, h / H);
    // Below one, a size of whole device pixels, so the averaging is the same on every row.
    const dpr = window.devicePixelRatio || 1;
    scale = fits >= 1 ? Math.floor(fits) : Math.floor(fits * W * dpr) / (W * dpr);
    canvas.style.width = W * scale + 'px';
    canvas.style.height = H * scale + 'px';
    canvas.classList.toggle('smooth', scale < 1);
  }
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  small.addEventListener('change', layout);
  coarse.addEventListener('change', layout);
  document.addEventListener('fullscreenchange', fit);
  layout();

  // The menu button: on small screens the tools and the help open over the screen.
  const menu = document.getElementById('menu');
  function openMenu(open) {
    root.classList.toggle('menu-open', open);
    menu.setAttribute('aria-expanded', String(open));
  }
  menu.addEventListener('click', () => openMenu(!root.classList.contains('menu-open')));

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
  stage.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- the keys: the game's while it has the focus; Ctrl+F10 hands them to the page ----
  // Keys reach the machine wherever the focus is but on the page's own controls; text from
  // an input method needs a field to compose in, so the screen keeps this one focused (a
  // touch screen its canvas, or the device's keyboard would open).
  const ime = document.getElementById('ime');
  let typing = false;  // the device's keyboard is asked for (the key strip's ⌨)
  let pageKeys = false;
  const focusIme = () => ime.focus({ preventScroll: true });
  function focusGame() {
    if (pageKeys) return;
    if (typing || !coarse.matches) focusIme();
    else canvas.focus({ preventScroll: true });
  }
  const gameFocused = () => {
    const a = document.activeElement;
    return !a || a === document.body || a === document.documentElement || a === canvas || a === ime;
  };
  window.addEventListener('keydown', (e) => {
    if (e.ctrlKey && e.code === 'F10') {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) handKeysToPage();
    } else if (!gameFocused()) {
      // The page's own: Tab between its controls, Enter or Space on a button.
      e.stopImmediatePropagation();
    }
  }, true);
  function handKeysToPage() {
    pageKeys = true;
    if (small.matches) openMenu(true);
    (small.matches ? menu : document.getElementById('fullscreen')).focus();
    say('The keys are the page\'s: Tab reaches its buttons; the screen (a click, or Tab to it) takes them back.');
  }
  for (const el of [canvas, ime]) el.addEventListener('focus', () => {
    if (!pageKeys) return;
    pageKeys = false;
    say('The keys are the game\'s (Ctrl+F10 hands them to the page).');
  });
  canvas.addEventListener('mousedown', () => {
    pageKeys = false;
    setTimeout(focusGame, 0);
  });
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
  ime.addEventListener('blur', () => {
    if (typing) setTyping(false);
  });
  // The page's buttons, used with the pointer, never keep the keyboard from the machine.
  for (const b of document.querySelectorAll('#tools button, #tools select'))
    b.addEventListener(b.tagName === 'SELECT' ? 'change' : 'click', (e) => {
      if (small.matches && b.tagName !== 'SELECT') openMenu(false);
      if (pageKeys && e.detail === 0) return;
      pageKeys = false;
      b.blur();
      focusGame();
    });

  // ---- touch: a finger is the mouse ----
  // A tap clicks where the finger is; a finger slid drags with the left button; a long
  // press, or a tap of two fingers, is the right button. The pointer goes to the finger
  // first: the press follows once the game's pointer is there (the machine sees to it).
  const LONG_MS = 500, SLOP_PX = 10, TWO_FINGER_MS = 400;
  let finger = null;
  function atScreen(t) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor(((t.clientX - r.left) * W) / r.width), Math.floor(((t.clientY - r.top) * H) / r.height)];
  }
  function touchOut(kind, xy, button) {
    if (running) Module._tx_web_touch(kind, xy[0], xy[1], button);
  }
  function rightClick(xy) {
    touchOut(2, xy, 2);
    touchOut(3, xy, 2);
  }
  function ownTouch(e) {
    e.preventDefault();
    startAudio();
    if (!typing) focusGame();
  }
  stage.addEventListener('touchstart', (e) => {
    ownTouch(e);
    const t = e.changedTouches[0];
    if (!finger) {
      const xy = atScreen(t);
      finger = { id: t.identifier, x: t.clientX, y: t.clientY, xy, at: Date.now(), pressed: false, done: false,
                 two: false, timer: 0 };
      const f = finger;
      touchOut(0, xy, 0);
      f.timer = setTimeout(() => {
        if (finger !== f || f.pressed || f.two) return;
        f.done = true;
        rightClick(f.xy);
      }, LONG_MS);
    } else if (!finger.pressed && !finger.done && Date.now() - finger.at < TWO_FINGER_MS) {
      finger.two = true;
      clearTimeout(finger.timer);
    }
  }, { passive: false });
  stage.addEventListener('touchmove', (e) => {
    ownTouch(e);
    if (!finger || finger.done || finger.two) return;
    const t = Array.from(e.changedTouches).find((c) => c.identifier === finger.id);
    if (!t) return;
    if (!finger.pressed) {
      if (Math.hypot(t.clientX - finger.x, t.clientY - finger.y) < SLOP_PX) return;
      clearTimeout(finger.timer);
      finger.pressed = true;
      touchOut(2, finger.xy, 0);
    }
    finger.xy = atScreen(t);
    touchOut(1, finger.xy, 0);
  }, { passive: false });
  function touchEnds(e) {
    ownTouch(e);
    if (!finger) return;
    const ended = Array.from(e.changedTouches).some((c) => c.identifier === finger.id);
    if (e.touches.length && !ended) return;
    if (e.touches.length && finger.two) return;  // the right button once both are off
    const f = finger;
    finger = null;
    clearTimeout(f.timer);
    if (f.done) return;
    if (f.two) rightClick(f.xy);
    else if (f.pressed) touchOut(3, f.xy, 0);
    else if (e.type === 'touchend') {
      touchOut(2, f.xy, 0);
      touchOut(3, f.xy, 0);
    }
  }
  stage.addEventListener('touchend', touchEnds, { passive: false });
  stage.addEventListener('touchcancel', touchEnds, { passive: false });
  // Safari's pinch.
  stage.addEventListener('gesturestart', (e) => e.preventDefault());

  // ---- the key strip: the PC-98's keys a touch screen lacks ----
  const strip = document.getElementById('keys');
  const keysToggle = document.getElementById('keys-toggle');
  const STRIP = [
    ['ESC', 'ESC', 0x00], ['f·1', 'f·1', 0x62], ['f·2', 'f·2', 0x63], ['f·3', 'f·3', 0x64], ['f·4', 'f·4', 0x65],
    ['f·5', 'f·5', 0x66], ['f·6', 'f·6', 0x67], ['f·7', 'f·7', 0x68], ['f·8', 'f·8', 0x69], ['f·9', 'f·9', 0x6a],
    ['f·10', 'f·10', 0x6b], ['HELP', 'HELP', 0x3f], ['R.UP', 'ROLL UP', 0x36], ['R.DN', 'ROLL DOWN', 0x37],
    ['BS', 'BS', 0x0e], ['DEL', 'DEL', 0x39], ['SHIFT', 'SHIFT', 'shift'], ['←', 'left', 0x3b], ['↑', 'up', 0x3a],
    ['↓', 'down', 0x3d], ['→', 'right', 0x3c], ['RET', 'RETURN', 0x1c], ['⌨', 'type', 'type'],
    ['✕', 'hide the keys', 'hide'],
  ];
  const SHIFT = 0x70, REPEAT_DELAY_MS = 500, REPEAT_EVERY_MS = 50;
  let shiftLatched = false, shiftButton = null;
  function keyOut(scan, down, repeat) {
    if (running) Module._tx_web_key(scan, down ? 1 : 0, repeat ? 1 : 0);
  }
  function latchShift(on) {
    shiftLatched = on;
    shiftButton.classList.toggle('latched', on);
    shiftButton.setAttribute('aria-pressed', String(on));
  }
  function setTyping(on) {
    typing = on;
    strip.querySelector('[data-key="type"]').setAttribute('aria-pressed', String(on));
    if (on) focusIme();
    else if (document.activeElement === ime) ime.blur();
  }
  function showKeys(on, remember) {
    strip.hidden = !on;
    keysToggle.setAttribute('aria-pressed', String(on));
    if (remember) {
      try {
        localStorage.setItem('tesserix.keys', on ? '1' : '0');
      } catch (e) {
        // No storage: the choice lasts this visit.
      }
    }
    fit();
  }
  for (const [label, name, what] of STRIP) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.dataset.key = typeof what === 'number' ? name : what;
    b.setAttribute('aria-label', name);
    b.tabIndex = -1;
    strip.appendChild(b);
    if (what === 'shift') {
      shiftButton = b;
      b.setAttribute('aria-pressed', 'false');
      b.addEventListener('click', () => latchShift(!shiftLatched));
      continue;
    }
    if (what === 'type') {
      b.setAttribute('aria-pressed', 'false');
      // Focus in the same gesture, or the device's keyboard stays closed.
      b.addEventListener('pointerdown', (e) => e.preventDefault());
      b.addEventListener('click', () => setTyping(!typing));
      continue;
    }
    if (what === 'hide') {
      b.addEventListener('click', () => showKeys(false, true));
      continue;
    }
    // Held, a key repeats as a keyboard's does; SHIFT latched goes down with it.
    let timer = 0, held = false, shifted = false;
    const press = (e) => {
      e.preventDefault();
      if (held) return;
      held = true;
      b.classList.add('down');
      startAudio();
      if (b.setPointerCapture && e.pointerId !== undefined) b.setPointerCapture(e.pointerId);
      shifted = shiftLatched;
      if (shifted) keyOut(SHIFT, true, false);
      keyOut(what, true, false);
      timer = setTimeout(function again() {
        keyOut(what, true, true);
        timer = setTimeout(again, REPEAT_EVERY_MS);
      }, REPEAT_DELAY_MS);
    };
    const release = () => {
      if (!held) return;
      held = false;
      clearTimeout(timer);
      b.classList.remove('down');
      keyOut(what, false, false);
      if (shifted) {
        keyOut(SHIFT, false, false);
        latchShift(false);
      }
    };
    b.addEventListener('pointerdown', press);
    b.addEventListener('pointerup', release);
    b.addEventListener('pointercancel', release);
    b.addEventListener('lostpointercapture', release);
    // Enter or Space on the button (the keys handed to the page): one press.
    b.addEventListener('click', (e) => {
      if (e.detail !== 0) return;
      keyOut(what, true, false);
      keyOut(what, false, false);
    });
  }
  keysToggle.addEventListener('click', () => showKeys(strip.hidden, true));
  {
    let stored = null;
    try {
      stored = localStorage.getItem('tesserix.keys');
    } catch (e) {
      // No storage: the default.
    }
    showKeys(stored === null ? coarse.matches : stored === '1', false);
  }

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
  let drawing = null, driveDrawnMs = null;  // drive A's drawing: under way, and how long it took
  let soundsQueued = 0;  // samples (one in 16) of sound, not silence, handed to Web Audio
  const QUIET_REST_S = 0.5;
  let quietFor = 0;  // seconds of silence in a row
  let resting = false;  // suspended by the page while silent, not by the browser
  function startAudio() {
    if (!audio) {
      const Ctx = window.AudioContext || window.webkitAudioContext;
      if (!Ctx) return;
      audio = new Ctx();
      gain = audio.createGain();
      gain.connect(audio.destination);
    }
    if (audio.state === 'suspended' && !resting) audio.resume();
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

  let lastPuzzle = '';
  async function importPicture(file) {
    let bitmap;
    const size = TxZip.pictureSize(new Uint8Array(await file.slice(0, 1 << 20).arrayBuffer()));
    if (!size || size.width * size.height > 40e6) {
      say(file.name + (size ? ' is too large a picture (more than 40 million pixels).' : ' is not a PNG, JPEG, GIF, BMP or WebP picture.'), true);
      return;
    }
    try {
      // As the desktop importer reads a picture: upright as its EXIF orientation says, no
      // colour profile applied.
      bitmap = await createImageBitmap(file, { imageOrientation: 'from-image', colorSpaceConversion: 'none',
                                               premultiplyAlpha: 'none' });
    } catch (e) {
      say(file.name + ' is not a picture this browser can read' + (file.type ? ' (' + file.type + ')' : '') +
          ': save it as PNG or JPEG first.', true);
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
      lastPuzzle = answer.slice(5);
      say(file.name + ': ' + answer + ' on drive A: a new game (f·1) lists it.');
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
  // A phone cannot drop a file: its photo picker, or its camera, does the same.
  for (const [button, input] of [['photo', 'photo-file'], ['camera', 'camera-file']]) {
    const file = document.getElementById(input);
    document.getElementById(button).addEventListener('click', () => file.click());
    file.addEventListener('change', () => {
      if (running && file.files.length) dropped(Array.from(file.files));
      file.value = '';
    });
  }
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
      if (!audio || audio.state === 'closed') return;
      const samples = Module.HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
      let loud = false;
      for (let i = 0; i < count && !loud; i++) loud = samples[i] !== 0;
      // A context that plays nothing still wakes the audio service and its thread every
      // few milliseconds: after a while of silence it rests until the next sound. Silence
      // between tones is queued, so their timing stands.
      const waking = loud && resting;
      if (loud) {
        quietFor = 0;
        if (waking) {
          resting = false;
          audio.resume();
        }
      } else if ((quietFor += count / rate) > QUIET_REST_S || resting) {
        if (!resting && audio.state === 'running' && audioAt <= audio.currentTime) {
          resting = true;
          audio.suspend();
        }
        return;
      }
      if (audio.state !== 'running' && !waking) return;
      const buf = audio.createBuffer(1, count, rate);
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
    // Drive A is being drawn (true: its pictures take seconds on a slow phone), or is drawn.
    // Said in the status line and where the screen will be, which is black till then.
    txDrawing(on) {
      if (on) {
        drawing = { since: performance.now(), before: statusLine.textContent };
        say('Drawing the pictures of drive A…');
        message.textContent = statusLine.textContent;
        message.classList.add('note');
        message.setAttribute('aria-hidden', 'true');  // the status line says it already
        message.hidden = false;
      } else if (drawing) {
        driveDrawnMs = Math.round(performance.now() - drawing.since);
        console.info('tesserix: drive A drawn in ' + driveDrawnMs + ' ms');
        say(drawing.before);
        drawing = null;
        endNote();
      }
    },
    txLockChanged(locked) {
      say(locked ? 'The mouse is held by the game: Esc lets it go.' : '');
    },
    onAbort(what) {
      fail('The game stopped on an error.', 'Reload the page to start it again. (' + what + ')');
    },
    // The program's own fetch, so that a file that cannot be had is said plainly.
    instantiateWasm(imports, done) {
      (async () => {
        let answer;
        try {
          answer = await fetch('tesserix.wasm', { credentials: 'same-origin' });
        } catch (e) {
          throw new Error('tesserix.wasm could not be loaded: the network failed (' + e.message + ').');
        }
        if (!answer.ok) throw new Error(`tesserix.wasm could not be loaded: the server answered ${answer.status} ${answer.statusText}.`);
        const bytes = await answer.arrayBuffer();
        let made;
        try {
          made = await WebAssembly.instantiate(bytes, imports);
        } catch (e) {
          throw new Error('tesserix.wasm is damaged or from another build (' + e.message + ').');
        }
        done(made.instance, made.module);
      })().catch((e) => fail(e.message, 'Reload the page. If it happens again, the site is missing the file or has half of a new build: reload once it is complete.'));
      return {};
    },
    txStopped(code, why) {
      running = false;
      endNote();
      stopped = { code, why };
      syncDrive();
      say(why ? 'The machine stopped: ' + why : 'The machine is switched off. Reload the page to start it again.', !!why);
      document.body.dataset.state = 'stopped';
    },
    onRuntimeInitialized() {
      start().catch((e) => fail('Tesserix could not start: ' + e.message, 'Reload the page to try again.'));
      keepOffline();
    },
  });

  // ---- what stops the page, said where the screen would be ----
  const message = document.getElementById('message');
  // The note over the screen while drive A is drawn, gone.
  function endNote() {
    if (!message.classList.contains('note')) return;
    message.hidden = true;
    message.classList.remove('note');
    message.removeAttribute('aria-hidden');
    message.textContent = '';
  }
  function fail(what, todo) {
    if (document.body.dataset.state === 'failed') return;
    endNote();
    running = false;
    document.body.dataset.state = 'failed';
    message.textContent = '';
    const head = document.createElement('strong');
    head.textContent = what;
    const p = document.createElement('span');
    p.textContent = todo;
    message.append(head, p);
    message.hidden = false;
    say(what, true);
  }

  function load() {
    if (location.protocol === 'file:') {
      return fail('This page was opened as a file.',
                  'A browser keeps no storage and no offline copy for a page opened from a file, so the game cannot ' +
                  'start. Serve the folder over http (make serve-web) and open http://127.0.0.1:8000/.');
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      return fail('This browser runs no WebAssembly.',
                  'The game is WebAssembly: open the page in a browser that runs it (every current one does), or ' +
                  'turn WebAssembly back on in this one\'s settings.');
    }
    const s = document.createElement('script');
    s.src = 'tesserix.js';
    s.onerror = () => fail('tesserix.js could not be loaded.',
                           'Reload the page. If it happens again, the site is missing the file.');
    document.body.appendChild(s);
  }

  // ---- installed and offline: the service worker keeps this build's files ----
  let worker = null;
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    worker = navigator.serviceWorker.register('sw.js').then((reg) => {
      // A new build's worker takes over once this page has all it needs of the old one;
      // the next visit runs the new build.
      const take = (w) => w && w.postMessage('take-over');
      take(reg.waiting);
      reg.addEventListener('updatefound', () => {
        const w = reg.installing;
        if (w) w.addEventListener('statechange', () => w.state === 'installed' && take(w));
      });
      return reg;
    }).catch((e) => {
      console.warn('tesserix: no offline copy: ' + e.message);
      return null;
    });
  }

  function mountStored() {
    const FS = Module.FS;
    FS.mkdir(STORED);
    FS.mount(FS.filesystems.IDBFS, {}, STORED);
    return new Promise((resolve, reject) =>
      FS.syncfs(true, (err) => {
        if (err) return reject(new Error('drive A could not be read from this browser: ' + err));
        resolve();
      }));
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
    if (driveDir === STORED + '/A')
      say(coarse.matches ? 'Drive A is kept in this browser. ☰ opens the menu.'
                         : 'Drive A is kept in this browser. Click the screen or press a key for sound.');
    focusGame();
    Module.callMain(args.concat('--language', languageChoice.value));
  }

  // For the page's tests and the curious: the text screen, and the drive's save.
  window.tesserix = {
    screenText: () => (running || stopped ? Module.UTF8ToString(Module._tx_web_screen_text()) : ''),
    syncDrive,
    driveFiles: () => driveFiles().map((f) => f.name),
    stopped: () => stopped,
    audioState: () => (!audio ? 'not started' : resting ? 'resting' : audio.state),
    soundsQueued: () => soundsQueued,
    idlePolls: () => (running ? Module._tx_web_idle_polls() : -1),
    lastPuzzle: () => lastPuzzle,
    driveDrawnMs: () => driveDrawnMs,
    // Resolves once this build's files are kept for offline use (false: they are not).
    offlineReady: async () => {
      const reg = worker && (await worker);
      if (!reg) return false;
      await navigator.serviceWorker.ready;
      return !!(await caches.keys()).length && !!reg.active;
    },
  };
  load();
})();
