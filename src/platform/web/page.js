// The page around the viewer: it loads the program once, hands it its picture, carries the
// keyboard, the mouse and the fingers to it, puts its screens on the canvases, and says what
// happened when something fails or the program ends.
'use strict';

const $ = (id) => document.getElementById(id);
const screens = $('screens');
const textCanvas = $('text');
const typing = $('typing');
const cursor = $('cursor');
const graphicsCanvas = $('graphics');
const screenText = $('screen-text');
const loading = $('loading');
const message = $('message');
const note = $('note');
const messageText = $('message-text');
const retryButton = $('retry');
const fileInput = $('file');
const endLine = $('end');
const againButton = $('again');
const zoomIn = $('zoom-in');
const zoomOut = $('zoom-out');
const fullscreenButton = $('fullscreen');
const hintText = $('hint-text');
const hintGraphics = $('hint-graphics');
const contexts = [textCanvas.getContext('2d'), graphicsCanvas.getContext('2d')];

// What the page knows of the run, for a look from outside (tests, benchmarks).
const pcxlens = window.pcxlens = { state: 'loading', exitCode: null, frames: 0, firstFrameAt: null,
                                   onPresent: null, start: null };

// No 320x200 PCX needs more: a larger file is refused before it is read.
const MaxPictureBytes = 64 * 1024 * 1024;
const Key = 1, Pointer = 2, ButtonDown = 3, ButtonUp = 4;

let current = null;      // the page side of the program that runs now
let lastPicture = null;  // what the last start was given, for Recommencer: a name and a Blob
let starts = 0;          // counts starts, so that a slower earlier one gives way
let retryAction = null;

function showMessage(text, retry) {
  messageText.textContent = text;
  message.hidden = false;
  retryAction = retry || null;
  retryButton.hidden = !retry;
}
function clearMessage() {
  message.hidden = true;
  messageText.textContent = '';
  retryAction = null;
}
retryButton.addEventListener('click', () => { if (retryAction) retryAction(); });

function failed(text, retry) {
  current = null;
  pcxlens.state = 'failed';
  loading.hidden = true;
  showMessage(text, retry);
}

// The program: its script comes with the page, before this one; its WebAssembly, compiled
// once, and its data file are asked for as soon as the page runs and kept for every later
// start, which so needs no network.
let program = null;
async function fetched(src) {
  const response = await fetch(src);
  if (!response.ok) throw new Error(`${src}: HTTP ${response.status}`);
  return response;
}
async function compileWasm(src) {
  const response = await fetched(src);
  // A server that does not call it application/wasm still gets it compiled, from the bytes.
  const copy = response.clone();
  try {
    return await WebAssembly.compileStreaming(response);
  } catch (e) {
    return WebAssembly.compile(await copy.arrayBuffer());
  }
}
// The sample the prompt opens as "demo" is the site's demo.pcx, fetched once: the program's
// file system gets it at every start, and ?picture=demo.pcx takes the same bytes.
const SampleName = 'demo.pcx';
const sampleAddress = new URL(SampleName, location.href);
let sample = null;
function loadSample() {
  if (!sample) {
    sample = fetched(SampleName).then((r) => r.arrayBuffer());
    sample.catch(() => { sample = null; });
  }
  return sample;
}
function loadProgram() {
  if (!program) {
    program = Promise.all([compileWasm('pcxlens.wasm'), loadSample()]).then(([wasm, sample]) => ({ wasm, sample }));
    program.catch(() => { program = null; });  // tried again at the next start
  }
  return program;
}

// The reader's view of the screens: one line per text row, of which only those that change
// are announced; on the graphics screen, what it shows.
const rows = [];
for (let i = 0; i < 25; ++i) rows.push(screenText.appendChild(document.createElement('span')));
const description = screenText.appendChild(document.createElement('span'));

function describe(page) {
  description.textContent = `Image ${page.name} sous la loupe, zoom ${page.zoom} fois. ` +
    'Déplacez la souris pour promener la loupe ; plus et moins changent le zoom ; Échap ou un clic quitte.';
}

function makePage(picture) {
  const page = {
    events: [],
    wake: null,
    graphics: false,
    name: picture ? picture.name : '',
    zoom: 1,
    images: [null, null],
    push(values, name) {
      page.events.push({ values, name });
      if (page.wake) { const wake = page.wake; page.wake = null; wake(); }
    },
    showScreen(graphics) {
      if (page !== current) return;
      page.graphics = !!graphics;
      graphicsCanvas.hidden = zoomIn.hidden = zoomOut.hidden = hintGraphics.hidden = !graphics;
      textCanvas.hidden = typing.hidden = hintText.hidden = !!graphics;
      if (graphics) cursor.hidden = true;
      if (graphics) {
        // A name typed at the prompt is the last line written before the switch.
        if (!page.name) page.name = rows.map((r) => r.textContent.trim()).filter((t) => t).pop() || '';
        for (const row of rows) row.textContent = '';
        page.zoom = 1;
        describe(page);
      } else {
        description.textContent = '';
      }
      // The focus goes to the screen shown when the program waits: a start with a picture
      // passes through the text screen on its way to the graphics one, and a text field
      // that had the focus once costs the browser style and layout work at every frame.
      page.focusWanted = true;
    },
    // The program waits for input.
    paused() {
      if (page !== current || !page.focusWanted) return;
      page.focusWanted = false;
      (page.graphics ? graphicsCanvas : typing).focus({ preventScroll: true });
    },
    putPixels(graphics, bytes, width, height, first, lines) {
      if (page !== current) return;
      // The program's pixels where they lie in its memory, without a copy; seen anew when
      // its memory grows into a new buffer.
      let image = page.images[graphics];
      if (!image || image.data.buffer !== bytes.buffer || image.data.byteOffset !== bytes.byteOffset) {
        image = new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length), width, height);
        page.images[graphics] = image;
      }
      contexts[graphics].putImageData(image, 0, 0, 0, first, width, lines);
      ++pcxlens.frames;
      if (graphics && pcxlens.firstFrameAt === null) pcxlens.firstFrameAt = performance.now();
      if (pcxlens.onPresent) pcxlens.onPresent(graphics);
    },
    textRows(text) {
      if (page !== current || page.graphics) return;
      const lines = text.split('\n');
      for (let i = 0; i < rows.length; ++i) {
        const line = (lines[i] || '') + '\n';
        if (rows[i].textContent !== line) rows[i].textContent = line;
      }
    },
    textCursor(column, row, firstLine, lines, rgb) {
      if (page !== current) return;
      cursor.hidden = column < 0;
      if (column < 0) return;
      cursor.style.left = (column * 100 / 80) + '%';
      cursor.style.top = ((row * 16 + firstLine) * 100 / 400) + '%';
      cursor.style.width = (100 / 80) + '%';
      cursor.style.height = (lines * 100 / 400) + '%';
      cursor.style.background = '#' + rgb.toString(16).padStart(6, '0');
    },
    writeOut(text) { console.log(text); },
    ended(code) {
      if (page !== current) return;
      pcxlens.state = 'ended';
      pcxlens.exitCode = code;
      endLine.textContent = 'Fin du programme, code de sortie ' + code;
      endLine.hidden = againButton.hidden = false;
      againButton.focus({ preventScroll: true });
    },
  };
  return page;
}

// Starts the program with a picture ({ name, blob }) put into its file system under its
// name, or with no argument when picture is null; a null blob leaves the named file missing.
// The bytes live only in that run's file system: the page keeps the Blob alone.
async function start(picture, notice) {
  const run = ++starts;
  lastPicture = picture;
  current = null;
  cursor.hidden = true;
  note.hidden = true;
  if (notice) showMessage(notice); else clearMessage();
  pcxlens.state = 'loading';
  pcxlens.exitCode = null;
  endLine.hidden = againButton.hidden = true;
  loading.hidden = false;
  let parts, bytes;
  try {
    [parts, picture] = await Promise.all([loadProgram(), converted(picture)]);
    if (run === starts) bytes = picture && picture.blob ? await picture.blob.arrayBuffer() : null;
  } catch (e) {
    if (run === starts)
      failed('Le programme n\'a pas pu être chargé (pcxlens.wasm, demo.pcx) : ' +
             'la connexion est peut-être coupée. Vérifiez-la, puis réessayez.', () => start(lastPicture));
    return;
  }
  if (run !== starts) return;  // a later start took over
  lastPicture = picture;  // converted once, for every Recommencer
  if (picture && picture.from) {
    note.textContent = `${picture.from} a été converti en ${picture.name} : 320x200 pixels, 256 couleurs.`;
    note.hidden = false;
  }
  loading.hidden = true;
  const page = makePage(picture);
  current = page;
  pcxlens.state = 'running';
  page.showScreen(0);
  const broken = (e) => {
    if (page !== current) return;
    console.error(e);
    failed('Le programme s\'est arrêté sur une erreur inattendue (' + String(e && e.message || e) +
           '). Rechargez la page pour le relancer.', () => location.reload());
  };
  PcxLens({
    page,
    arguments: picture ? [picture.name] : [],
    // The compiled program, instantiated again for this run.
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(parts.wasm, imports).then((instance) => receive(instance, parts.wasm), broken);
      return {};
    },
    preRun: [(module) => {
      module.FS.writeFile('/' + SampleName, new Uint8Array(parts.sample));
      if (!picture) return;
      // Pictures handed over stand in a folder of their own, beside nothing else.
      module.FS.mkdir('/pictures');
      if (bytes) module.FS.writeFile('/pictures/' + picture.name, new Uint8Array(bytes));
      bytes = null;
      module.FS.chdir('/pictures');
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: broken,
  }).catch(broken);
}
pcxlens.start = start;

// A picture that is not a PCX file, named so or starting as one, is converted when the
// browser can decode it; anything else goes to the program as it is, to its refusals.
async function converted(picture) {
  if (!picture || !picture.blob || /\.pcx$/i.test(picture.given)) return picture;
  const first = new Uint8Array(await picture.blob.slice(0, 1).arrayBuffer());
  if (first[0] === 10) return picture;  // the PCX signature
  const { convert } = await import('./convert.js');
  const pcx = await convert(picture.blob);
  if (!pcx) return picture;
  return { name: entryName(picture.name.replace(/\.[^.]*$/, '') + '.pcx'), given: picture.given, blob: pcx,
           from: picture.name };
}

// A file name the file system can hold as one entry (the program takes "\\" for a separator
// too), under which the program opens it: a name without an extension gets the one it adds.
function entryName(name) {
  name = name.split(/[\/\\]/).pop();
  if (name === '' || name === '.' || name === '..') return 'image.pcx';
  return name.includes('.') ? name : name + '.pcx';
}

const megabytes = (n) => (n / 1048576).toFixed(n < 10 * 1048576 ? 1 : 0).replace('.', ',') + ' Mo';
const tooLarge = (name, size) =>
  `${name} fait ${megabytes(size)} : c'est trop pour une image de 320x200 (64 Mo au plus). ` +
  'Choisissez une image plus petite.';

function startWithFile(file) {
  const name = entryName(file.name);
  if (file.size > MaxPictureBytes) {
    ++starts;  // an earlier start still on its way does not come after this refusal
    showMessage(tooLarge(name, file.size));
    return;
  }
  start({ name, given: file.name, blob: file });
}

// Reads a response's body, giving up past the limit.
async function boundedBytes(response) {
  const reader = response.body.getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > MaxPictureBytes) {
      reader.cancel();
      return { size };
    }
    parts.push(value);
  }
  return { size, blob: new Blob(parts) };
}

// ?picture=URL: a picture of this site, fetched and handed over; one that is not there
// reaches the program as a missing file. An empty value is no picture.
async function startFromAddress() {
  const wanted = new URLSearchParams(location.search).get('picture');
  if (wanted === null || wanted === '') return start(null);
  let url;
  try { url = new URL(wanted, location.href); } catch (e) { url = null; }
  if (url === null || url.origin !== location.origin)
    return start(null, 'Seules les images de ce site s\'ouvrent par l\'adresse : choisissez ou déposez ' +
                       'celle-ci, ou tapez le nom d\'une image à l\'invite.');
  let name;
  try { name = entryName(decodeURIComponent(url.pathname)); } catch (e) { name = entryName(url.pathname); }
  const run = ++starts;
  pcxlens.state = 'loading';
  loading.hidden = false;
  loadProgram().catch(() => {});  // the program arrives beside the picture
  let blob = null;
  if (url.pathname === sampleAddress.pathname && url.search === '') {
    blob = await loadSample().then((bytes) => new Blob([bytes]), () => null);
  } else {
    try {
      // A redirect could lead elsewhere: the picture comes from this site or not at all.
      const response = await fetch(url, { credentials: 'same-origin', mode: 'same-origin', redirect: 'error' });
      if (response.ok) {
        const body = await boundedBytes(response);
        if (!body.blob) {
          if (run === starts) { loading.hidden = true; pcxlens.state = 'idle'; showMessage(tooLarge(name, body.size)); }
          return;
        }
        blob = body.blob;
      }
    } catch (e) { blob = null; }
  }
  if (run === starts) start({ name, given: url.pathname, blob });
}

// Keys go to the program only while its screen has the focus, and only those it can use: on
// the text screen what the line editor takes, on the graphics screen Escape, + and -. The
// browser keeps Tab, the function keys and its shortcuts with Alt, Ctrl or Meta.
const editKeys = new Set(['Enter', 'Escape', 'Backspace', 'Delete', 'Insert', 'Home', 'End',
                          'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);
const lensKeys = new Set(['Escape', '+', '-']);
function programTakes(e) {
  if (!current || pcxlens.state !== 'running' || e.isComposing) return false;
  if (e.target !== (current.graphics ? graphicsCanvas : typing)) return false;
  // Ctrl with Alt is AltGr on some systems, and types.
  const altGr = e.getModifierState('AltGraph') || (e.ctrlKey && e.altKey);
  if (e.metaKey || (!altGr && (e.ctrlKey || e.altKey))) return false;
  if (current.graphics) return lensKeys.has(e.key);
  return editKeys.has(e.key) || [...e.key].length === 1;
}
function typeKey(name, shift) {
  current.push([Key, shift ? 1 : 0, 0, 0, 0, 0], name);
  if (current.graphics && (name === '+' || name === '-')) {
    // The zoom as the program keeps it: one step per key, from 1 to 9.
    current.zoom = Math.min(9, Math.max(1, current.zoom + (name === '+' ? 1 : -1)));
    describe(current);
  }
}
window.addEventListener('keydown', (e) => {
  if (!programTakes(e)) return;
  e.preventDefault();
  typeKey(e.key, e.shiftKey);
});

// Text from an on-screen keyboard or an input method arrives as input, not as keys.
typing.addEventListener('beforeinput', (e) => {
  if (!current || pcxlens.state !== 'running' || current.graphics || e.isComposing) return;
  if (e.inputType === 'insertText' || e.inputType === 'insertReplacementText') {
    e.preventDefault();
    for (const c of e.data || '') typeKey(c === '\n' ? 'Enter' : c, false);
  } else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
    e.preventDefault();
    typeKey('Enter', false);
  } else if (e.inputType === 'deleteContentBackward') {
    e.preventDefault();
    typeKey('Backspace', false);
  }
});
// Text that came in without a beforeinput the page could take (an editing command) is
// taken from the field afterwards.
typing.addEventListener('input', (e) => {
  if (e.isComposing || typing.value === '') return;
  const text = typing.value;
  typing.value = '';
  if (!current || pcxlens.state !== 'running' || current.graphics) return;
  for (const c of text) typeKey(c === '\n' ? 'Enter' : c, false);
});
typing.addEventListener('compositionend', (e) => {
  typing.value = '';
  if (!current || pcxlens.state !== 'running' || current.graphics) return;
  for (const c of e.data || '') typeKey(c, false);
});

function pointerValues(kind, e, bit) {
  const box = graphicsCanvas.getBoundingClientRect();
  // In 1/256 of a CSS pixel, so that the program maps the pointer to the picture by the same
  // ratio as the native window, whatever the canvas's size and place.
  const unit = (v) => Math.floor(v * 256);
  return [kind, unit(e.clientX - box.left), unit(e.clientY - box.top),
          Math.round(box.width * 256), Math.round(box.height * 256), bit];
}
const buttonBit = (button) => (button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0);
const running = () => current && pcxlens.state === 'running';

graphicsCanvas.addEventListener('mousemove', (e) => {
  if (running()) current.push(pointerValues(Pointer, e, 0));
});
graphicsCanvas.addEventListener('mousedown', (e) => {
  e.preventDefault();
  graphicsCanvas.focus({ preventScroll: true });
  if (running()) current.push(pointerValues(ButtonDown, e, buttonBit(e.button)));
});
window.addEventListener('mouseup', (e) => {
  if (running() && current.graphics) current.push(pointerValues(ButtonUp, e, buttonBit(e.button)));
});
graphicsCanvas.addEventListener('contextmenu', (e) => e.preventDefault());

// A finger or a pen moves the lens while it touches; a short tap in one place is a click;
// two fingers moving apart or together zoom in or out, one step each time their distance
// changes by a quarter.
const touches = new Map();
let tap = null;
let pinch = null;
const fingerGap = () => {
  const [a, b] = [...touches.values()];
  return Math.hypot(a.x - b.x, a.y - b.y);
};
graphicsCanvas.addEventListener('pointerdown', (e) => {
  if (e.pointerType === 'mouse' || !running()) return;
  graphicsCanvas.setPointerCapture(e.pointerId);
  touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (touches.size === 1) {
    tap = { x: e.clientX, y: e.clientY, at: performance.now() };
    current.push(pointerValues(Pointer, e, 0));
  } else {
    tap = null;
    if (touches.size === 2) pinch = { gap: fingerGap() };
  }
});
graphicsCanvas.addEventListener('pointermove', (e) => {
  if (e.pointerType === 'mouse' || !running() || !touches.has(e.pointerId)) return;
  touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (pinch && touches.size === 2) {
    const gap = fingerGap();
    if (gap > pinch.gap * 1.25 || gap < pinch.gap * 0.8) {
      typeKey(gap > pinch.gap ? '+' : '-', false);
      pinch.gap = gap;
    }
    return;
  }
  if (pinch) return;
  if (tap && Math.hypot(e.clientX - tap.x, e.clientY - tap.y) > 8) tap.moved = true;
  current.push(pointerValues(Pointer, e, 0));
});
function fingerUp(e, cancelled) {
  if (!touches.delete(e.pointerId)) return;
  if (touches.size === 0) pinch = null;
  const click = !cancelled && tap && !tap.moved && performance.now() - tap.at < 300;
  tap = null;
  if (click && running()) {
    current.push(pointerValues(ButtonDown, e, 1));
    current.push(pointerValues(ButtonUp, e, 1));
  }
}
graphicsCanvas.addEventListener('pointerup', (e) => { if (e.pointerType !== 'mouse') fingerUp(e, false); });
graphicsCanvas.addEventListener('pointercancel', (e) => fingerUp(e, true));

// The on-screen zoom buttons type + and -, and leave the focus on the picture.
for (const [button, key] of [[zoomIn, '+'], [zoomOut, '-']]) {
  button.addEventListener('pointerdown', (e) => e.preventDefault());
  button.addEventListener('mousedown', (e) => e.preventDefault());
  button.addEventListener('click', () => {
    if (running() && current.graphics) typeKey(key, false);
    graphicsCanvas.focus({ preventScroll: true });
  });
}

// The screens alone, as large as the display allows; F11 would enlarge the whole page.
fullscreenButton.hidden = !document.fullscreenEnabled;
fullscreenButton.addEventListener('click', () => {
  const target = current && current.graphics ? graphicsCanvas : typing;
  const done = () => target.focus({ preventScroll: true });
  if (document.fullscreenElement) document.exitFullscreen().then(done, done);
  else screens.requestFullscreen().then(done, done);
});

fileInput.addEventListener('change', () => {
  if (fileInput.files.length) startWithFile(fileInput.files[0]);
  fileInput.value = '';
});
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  if (e.dataTransfer.files.length) startWithFile(e.dataTransfer.files[0]);
});
againButton.addEventListener('click', () => start(lastPicture));

// Opened as a file, the browser lets the page load none of the program's parts.
if (location.protocol === 'file:') {
  failed('Cette page doit venir d\'un serveur web : ouverte comme fichier (file://), le navigateur ' +
         'ne lui laisse pas charger le programme. Servez son dossier, par exemple avec ' +
         '« python3 -m http.server », puis ouvrez http://localhost:8000/.');
} else {
  loadProgram().catch(() => {});
  startFromAddress();
  // Offline, the site comes from what the service worker kept.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}
