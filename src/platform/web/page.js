// The page around the viewer: it hands the program its picture, carries the keyboard and
// the mouse to it, puts its screens on the canvases, and offers a new start at its end.
'use strict';

const textCanvas = document.getElementById('text');
const graphicsCanvas = document.getElementById('graphics');
const screenText = document.getElementById('screen-text');
const fileInput = document.getElementById('file');
const endLine = document.getElementById('end');
const againButton = document.getElementById('again');
const contexts = [textCanvas.getContext('2d'), graphicsCanvas.getContext('2d')];
const images = [contexts[0].createImageData(640, 400), contexts[1].createImageData(320, 200)];

// What the page knows of the run, for a look from outside (tests, benchmarks).
const pcxlens = window.pcxlens = { state: 'idle', exitCode: null, frames: 0, firstFrameAt: null,
                                   onPresent: null, start: null };

let current = null;  // the page side of the program that runs now
let lastStart = null;

const Key = 1, Pointer = 2, ButtonDown = 3, ButtonUp = 4;

function makePage() {
  const page = {
    events: [],
    wake: null,
    push(values, name) {
      page.events.push({ values, name });
      if (page.wake) { const wake = page.wake; page.wake = null; wake(); }
    },
    showScreen(graphics) {
      if (page !== current) return;
      graphicsCanvas.hidden = !graphics;
      textCanvas.hidden = !!graphics;
      (graphics ? graphicsCanvas : textCanvas).focus({ preventScroll: true });
    },
    putPixels(graphics, bytes, width, height, first, lines) {
      if (page !== current) return;
      const image = images[graphics];
      const from = first * width * 4, to = (first + lines) * width * 4;
      image.data.set(bytes.subarray(from, to), from);
      contexts[graphics].putImageData(image, 0, 0, 0, first, width, lines);
      ++pcxlens.frames;
      if (graphics && pcxlens.firstFrameAt === null) pcxlens.firstFrameAt = performance.now();
      if (pcxlens.onPresent) pcxlens.onPresent(graphics);
    },
    textRows(text) { if (page === current) screenText.textContent = text; },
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

// Starts the program with a picture put into the file system under its own name, or with
// no argument when name is null; bytes null leaves the named file missing.
function start(name, bytes) {
  lastStart = { name, bytes };
  const page = makePage();
  current = page;
  pcxlens.state = 'running';
  pcxlens.exitCode = null;
  endLine.hidden = againButton.hidden = true;
  page.showScreen(0);
  return PcxLens({
    page,
    arguments: name === null ? [] : [name],
    preRun: [(module) => {
      if (name === null) return;
      // Pictures handed over stand in a folder of their own, beside nothing else.
      module.FS.mkdir('/pictures');
      if (bytes) module.FS.writeFile('/pictures/' + name, bytes);
      module.FS.chdir('/pictures');
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
}
pcxlens.start = start;

// A file name the file system can hold as one entry: the program takes "\\" for a
// separator too.
function entryName(name) {
  name = name.split(/[\/\\]/).pop();
  return name === '' || name === '.' || name === '..' ? 'image.pcx' : name;
}

function startWithFile(file) {
  file.arrayBuffer().then((buffer) => start(entryName(file.name), new Uint8Array(buffer)));
}

// ?picture=URL: a picture of this site, fetched and handed over; one that is not there
// reaches the program as a missing file.
async function startFromAddress() {
  const wanted = new URLSearchParams(location.search).get('picture');
  if (wanted === null) return start(null, null);
  let url;
  try { url = new URL(wanted, location.href); } catch (e) { url = null; }
  if (url === null || url.origin !== location.origin) {
    endLine.textContent = 'Seules les images de ce site s\'ouvrent par l\'adresse.';
    endLine.hidden = false;
    return start(null, null);
  }
  let name;
  try { name = entryName(decodeURIComponent(url.pathname)); } catch (e) { name = entryName(url.pathname); }
  let bytes = null;
  try {
    const response = await fetch(url, { credentials: 'same-origin', mode: 'same-origin' });
    if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
  } catch (e) { bytes = null; }
  return start(name, bytes);
}

// Keys go to the program while it runs; the browser keeps its own shortcuts.
window.addEventListener('keydown', (e) => {
  if (!current || pcxlens.state !== 'running' || e.isComposing) return;
  if (e.target === fileInput) return;
  const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  if ((e.ctrlKey && !e.altKey) || e.metaKey || /^F1[1-9]$/.test(e.key)) return;
  e.preventDefault();
  current.push([Key, mods, 0, 0, 0, 0], e.key);
});

function pointerValues(kind, e, bit) {
  const box = graphicsCanvas.getBoundingClientRect();
  return [kind, Math.floor(e.clientX - box.left), Math.floor(e.clientY - box.top),
          Math.round(box.width), Math.round(box.height), bit];
}
const buttonBit = (button) => (button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0);

graphicsCanvas.addEventListener('mousemove', (e) => {
  if (current && pcxlens.state === 'running') current.push(pointerValues(Pointer, e, 0));
});
graphicsCanvas.addEventListener('mousedown', (e) => {
  e.preventDefault();
  if (current && pcxlens.state === 'running') current.push(pointerValues(ButtonDown, e, buttonBit(e.button)));
});
window.addEventListener('mouseup', (e) => {
  if (current && pcxlens.state === 'running') current.push(pointerValues(ButtonUp, e, buttonBit(e.button)));
});
graphicsCanvas.addEventListener('contextmenu', (e) => e.preventDefault());

// A finger or a pen moves the lens while it touches; a short tap in one place is a click.
let tap = null;
graphicsCanvas.addEventListener('pointerdown', (e) => {
  if (e.pointerType === 'mouse' || !current || pcxlens.state !== 'running') return;
  graphicsCanvas.setPointerCapture(e.pointerId);
  tap = { x: e.clientX, y: e.clientY, at: performance.now() };
  current.push(pointerValues(Pointer, e, 0));
});
graphicsCanvas.addEventListener('pointermove', (e) => {
  if (e.pointerType === 'mouse' || !current || pcxlens.state !== 'running' || !tap) return;
  if (Math.hypot(e.clientX - tap.x, e.clientY - tap.y) > 8) tap.moved = true;
  current.push(pointerValues(Pointer, e, 0));
});
graphicsCanvas.addEventListener('pointerup', (e) => {
  if (e.pointerType === 'mouse' || !current || pcxlens.state !== 'running' || !tap) return;
  const click = !tap.moved && performance.now() - tap.at < 300;
  tap = null;
  if (click) {
    current.push(pointerValues(ButtonDown, e, 1));
    current.push(pointerValues(ButtonUp, e, 1));
  }
});
graphicsCanvas.addEventListener('pointercancel', () => { tap = null; });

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
againButton.addEventListener('click', () => start(lastStart.name, lastStart.bytes));

window.addEventListener('load', startFromAddress);
