// The page around the viewer: it loads the program once, hands it its picture, carries the
// keyboard, the mouse and the fingers to it, puts its screens on the canvases, and says what
// happened when something fails or the program ends. Its words are in words.js (say).

const $ = (id) => document.getElementById(id);
const screens = $('screens');
const textCanvas = $('text');
const typing = $('typing');
const cursor = $('cursor');
const graphicsCanvas = $('graphics');
const screenText = $('screen-text');
const loading = $('loading');
const loadingText = $('loading-text');
const cancelButton = $('cancel');
const message = $('message');
const note = $('note');
const advice = $('advice');
const messageText = $('message-text');
const retryButton = $('retry');
const fileInput = $('file');
const openButton = $('open');
const sampleButton = $('sample');
const quitButton = $('quit');
const endLine = $('end');
const againButton = $('again');
const zoomIn = $('zoom-in');
const zoomOut = $('zoom-out');
const fullscreenButton = $('fullscreen');
const hintText = $('hint-text');
const hintGraphics = $('hint-graphics');
const hintTouch = $('hint-touch');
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
let conversion = null;   // the worker converting a picture now, with its start's number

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
function showNote(text) {
  note.textContent = text;
  note.hidden = false;
}
function showAdvice(text) {
  advice.textContent = text || '';
  advice.hidden = !text;
}
retryButton.addEventListener('click', () => { if (retryAction) retryAction(); });

function failed(text, retry) {
  current = null;
  pcxlens.state = 'failed';
  loading.hidden = true;
  showMessage(text, retry);
  leaveFullscreen();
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
  description.textContent = say.describe(page.name, page.zoom);
}

function makePage(picture) {
  const page = {
    events: [],
    wake: null,
    graphics: false,
    name: picture ? picture.name : '',
    picture,
    zoom: 1,
    images: [null, null],
    push(values, name) {
      page.events.push({ values, name });
      if (page.wake) { const wake = page.wake; page.wake = null; wake(); }
    },
    showScreen(graphics) {
      if (page !== current) return;
      page.graphics = !!graphics;
      graphicsCanvas.hidden = zoomIn.hidden = zoomOut.hidden = hintGraphics.hidden = hintTouch.hidden = !graphics;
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
      quitButton.hidden = true;
      endLine.textContent = say.ended(code);
      endLine.hidden = againButton.hidden = false;
      showAdvice(code === 0 ? null : adviceFor(page.picture, code));
      // The end line and Recommencer are the page's, outside the full screen.
      leaveFullscreen();
      againButton.focus({ preventScroll: true });
    },
  };
  return page;
}

// Starts the program with a picture ({ name, blob }) put into its file system under its
// name, or with no argument when picture is null; a null blob leaves the named file missing,
// and { sample: true } stands for the site's sample. The bytes live only in that run's file
// system: the page keeps the Blob alone. A notice is shown as a message, a remark as a note.
async function start(picture, notice, remark) {
  const run = ++starts;
  stopConversion();
  lastPicture = picture;
  current = null;
  cursor.hidden = true;
  note.hidden = true;
  showAdvice(null);
  if (notice) showMessage(notice); else clearMessage();
  pcxlens.state = 'loading';
  pcxlens.exitCode = null;
  endLine.hidden = againButton.hidden = quitButton.hidden = true;
  showLoading(say.loading, false);
  let parts, bytes;
  try {
    [parts, picture] = await Promise.all([loadProgram(), converted(picture, run)]);
    if (run === starts) {
      if (picture && picture.sample) bytes = parts.sample;
      else bytes = picture && picture.blob ? await picture.blob.arrayBuffer() : null;
    }
  } catch (e) {
    if (run === starts && e !== Cancelled) failed(say.notLoaded, () => start(lastPicture, null, remark));
    return;
  }
  if (run !== starts) return;  // a later start took over
  lastPicture = picture;  // converted once, for every Recommencer
  const remarks = [remark, picture && picture.from ? say.converted(picture.from, picture.name) : null];
  if (remarks.some((r) => r)) showNote(remarks.filter((r) => r).join(' '));
  loading.hidden = true;
  const page = makePage(picture);
  current = page;
  pcxlens.state = 'running';
  quitButton.hidden = false;
  page.showScreen(0);
  const broken = (e) => {
    if (page !== current) return;
    console.error(e);
    failed(say.broken(String(e && e.message || e)), () => location.reload());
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

function showLoading(text, cancellable) {
  loadingText.textContent = text;
  cancelButton.hidden = !cancellable;
  loading.hidden = false;
}

// What a file is, from its first bytes, whatever its name says.
function kindOf(head) {
  const text = (from, to) => String.fromCharCode(...head.subarray(from, to));
  if (head.length === 0) return null;
  if (head[0] === 10) return 'PCX';
  if (text(0, 4) === '\x89PNG') return 'PNG';
  if (head[0] === 0xFF && head[1] === 0xD8 && head[2] === 0xFF) return 'JPEG';
  if (text(0, 4) === 'GIF8') return 'GIF';
  if (text(0, 2) === 'BM') return 'BMP';
  if (text(0, 4) === 'RIFF' && text(8, 12) === 'WEBP') return 'WebP';
  if (text(0, 4) === 'II*\0' || text(0, 4) === 'MM\0*') return 'TIFF';
  if (text(4, 8) === 'ftyp') {
    const brand = text(8, 12);
    if (brand === 'avif' || brand === 'avis') return 'AVIF';
    if (/^(hei[cxms]|hev[cxms]|mif1|msf1)$/.test(brand)) return 'HEIC';
  }
  if (/<svg[\s>]/.test(new TextDecoder().decode(head))) return 'SVG';
  return null;
}
const Decodable = new Set(['PNG', 'JPEG', 'GIF', 'BMP', 'WebP', 'SVG']);

// A picture that is not a PCX file, named so or starting as one, is converted when the
// browser can decode it, in a worker, so that the page goes on answering meanwhile;
// anything else goes to the program as it is, to its refusals.
const Cancelled = new Error('cancelled');
async function converted(picture, run) {
  if (!picture || !picture.blob) return picture;
  const head = new Uint8Array(await picture.blob.slice(0, 1024).arrayBuffer());
  picture.kind = kindOf(head);
  picture.size = picture.blob.size;
  if (/\.pcx$/i.test(picture.given) || picture.kind === 'PCX' || picture.size === 0) return picture;
  if (run !== starts) return picture;
  pcxlens.state = 'converting';
  showLoading(say.converting(picture.name), true);
  // The browser draws an SVG only in a page: the worker gets it as pixels.
  const source = picture.kind === 'SVG' ? await svgPixels(picture.blob) : picture.blob;
  const pcx = source ? await convertInWorker(source, picture.name) : null;
  if (run === starts) {
    pcxlens.state = 'loading';
    showLoading(say.loading, false);
  }
  if (!pcx) return picture;
  return { name: entryName(picture.name.replace(/\.[^.]*$/, '') + '.pcx'), given: picture.given, blob: pcx,
           from: picture.name, size: pcx.size, kind: 'PCX' };
}

function convertInWorker(source, name) {
  return new Promise((resolve, reject) => {
    const worker = new Worker('convert.js', { type: 'module' });
    const done = () => {
      worker.terminate();
      if (conversion && conversion.worker === worker) conversion = null;
    };
    conversion = { worker, name, reject };
    worker.addEventListener('message', (e) => {
      done();
      resolve(e.data.pcx || null);
    });
    // The worker's script or its quantiser could not be had.
    worker.addEventListener('error', (e) => {
      e.preventDefault();
      done();
      reject(new Error('convert.js: ' + (e.message || 'not loaded')));
    });
    worker.postMessage({ source }, source instanceof ImageBitmap ? [source] : []);
  });
}
function stopConversion() {
  if (!conversion) return;
  conversion.worker.terminate();
  conversion.reject(Cancelled);
  conversion = null;
}
cancelButton.addEventListener('click', () => {
  if (!conversion) return;
  const name = conversion.name;
  start(null);
  showNote(say.cancelled(name));
});

// An SVG drawn at a size that leaves the conversion enough detail, at its own proportions
// (4:3 when it gives none); null when the browser cannot draw it.
async function svgPixels(blob) {
  const url = URL.createObjectURL(new Blob([blob], { type: 'image/svg+xml' }));
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    const w = image.naturalWidth || 1280, h = image.naturalHeight || 960;
    const scale = Math.min(1280 / w, 960 / h);
    const canvas = new OffscreenCanvas(Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale)));
    canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
    return canvas.transferToImageBitmap();
  } catch (e) {
    return null;
  } finally {
    URL.revokeObjectURL(url);
  }
}

// The plain line beside the program's report: what was wrong with the file the page gave
// it, and what to do. The report itself stays as the program wrote it.
function adviceFor(picture, code) {
  if (!picture) return code === 2 ? say.typed : null;
  if (picture.from || picture.sample) return null;
  const name = picture.name;
  if (!picture.blob) return say.absent(name);
  if (picture.size === 0) return say.empty(name);
  if (picture.kind === 'PCX') return code === 1 ? say.otherPcx(name) : code === 100 ? say.damaged(name) : null;
  if (picture.kind && /\.pcx$/i.test(picture.given) && Decodable.has(picture.kind)) return say.misnamed(name, picture.kind);
  if (picture.kind && !Decodable.has(picture.kind)) return say.undecodable(name, picture.kind);
  return say.notPicture(name);
}

// A file name the file system can hold as one entry (the program takes "\\" for a separator
// too), under which the program opens it: a name without an extension gets the one it adds.
function entryName(name) {
  name = name.split(/[\/\\]/).pop();
  if (name === '' || name === '.' || name === '..') return 'image.pcx';
  return name.includes('.') ? name : name + '.pcx';
}

const megabytes = (n) => say.megabytes((n / 1048576).toFixed(n < 10 * 1048576 ? 1 : 0));
const tooLarge = (name, size) => say.tooLarge(name, megabytes(size));

function startWithFile(file, remark) {
  const name = entryName(file.name);
  if (file.size > MaxPictureBytes) {
    ++starts;  // an earlier start still on its way does not come after this refusal
    stopConversion();
    showMessage(tooLarge(name, file.size));
    return;
  }
  start({ name, given: file.name, blob: file }, null, remark);
}

// What was dropped or pasted: the first file opens, and the page says when others were left;
// a link or a text is no picture the page can have.
function openGiven(data) {
  const files = [...data.files];
  if (files.length) {
    startWithFile(files[0], files.length > 1 ? say.several(files.length, entryName(files[0].name)) : null);
    return;
  }
  const types = [...data.types];
  showMessage(types.includes('text/uri-list') || types.includes('text/html') ? say.link : say.nothing);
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
// reaches the program as a missing file. A name without an extension is looked for with
// .pcx too, as the program looks for it. An empty value is no picture.
async function startFromAddress() {
  const wanted = new URLSearchParams(location.search).get('picture');
  if (wanted === null || wanted === '') return start(null);
  let url;
  try { url = new URL(wanted, location.href); } catch (e) { url = null; }
  if (url === null || url.origin !== location.origin) return start(null, say.otherSite);
  let name;
  try { name = entryName(decodeURIComponent(url.pathname)); } catch (e) { name = entryName(url.pathname); }
  const run = ++starts;
  pcxlens.state = 'loading';
  showLoading(say.loading, false);
  loadProgram().catch(() => {});  // the program arrives beside the picture
  const bare = !/\.[^\/.]*$/.test(url.pathname);
  if (url.search === '' && (url.pathname === sampleAddress.pathname ||
                            (bare && url.pathname + '.pcx' === sampleAddress.pathname))) {
    if (run === starts) start({ name: SampleName, given: url.pathname, sample: true });
    return;
  }
  let blob = null;
  for (const path of bare ? [url.pathname, url.pathname + '.pcx'] : [url.pathname]) {
    try {
      // A redirect could lead elsewhere: the picture comes from this site or not at all.
      const response = await fetch(new URL(path + url.search, url),
                                   { credentials: 'same-origin', mode: 'same-origin', redirect: 'error' });
      if (!response.ok) continue;
      const body = await boundedBytes(response);
      if (!body.blob) {
        if (run === starts) { loading.hidden = true; pcxlens.state = 'idle'; showMessage(tooLarge(name, body.size)); }
        return;
      }
      blob = body.blob;
      break;
    } catch (e) { blob = null; }
  }
  if (run === starts) start({ name, given: url.pathname, blob });
}

// Keys go to the program only while its screen has the focus, and only those it can use: on
// the text screen what the line editor takes, on the graphics screen Escape, + and - (and q,
// which quits as in the window). The browser keeps Tab, the function keys and its shortcuts
// with Alt, Ctrl or Meta.
const editKeys = new Set(['Enter', 'Escape', 'Backspace', 'Delete', 'Insert', 'Home', 'End',
                          'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown']);
const lensKeys = new Set(['Escape', '+', '-', 'q', 'Q']);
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
  if (current.graphics && (e.key === 'q' || e.key === 'Q')) typeKey('Escape', false);
  else typeKey(e.key, e.shiftKey);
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

// A browser may follow a touch with mouse events of its own; those are no click of a mouse.
const fromTouch = (e) => (e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents) || e.mozInputSource === 5;

graphicsCanvas.addEventListener('mousemove', (e) => {
  if (running() && !fromTouch(e)) current.push(pointerValues(Pointer, e, 0));
});
graphicsCanvas.addEventListener('mousedown', (e) => {
  e.preventDefault();
  graphicsCanvas.focus({ preventScroll: true });
  if (running() && !fromTouch(e)) current.push(pointerValues(ButtonDown, e, buttonBit(e.button)));
});
// A button let go anywhere, over the canvas or not, is a release.
window.addEventListener('mouseup', (e) => {
  if (running() && current.graphics && !fromTouch(e)) current.push(pointerValues(ButtonUp, e, buttonBit(e.button)));
});
graphicsCanvas.addEventListener('contextmenu', (e) => e.preventDefault());

// The hints follow what the person uses: a finger or a pen, or a mouse.
const touchScreen = matchMedia('(pointer: coarse)').matches;
document.body.classList.toggle('touch', touchScreen);
window.addEventListener('pointerdown', (e) => document.body.classList.toggle('touch', e.pointerType !== 'mouse'), true);

// A finger or a pen puts the lens where it touches and takes it along while it moves; it
// never quits, as a click does: a tap is how a finger points. The lens's middle stays under
// the finger, as under the mouse: the lens is wider than a fingertip, so its rim shows around
// it, and the lens is seen whole once the finger lifts. Two fingers moving apart or together
// zoom in or out, one step each time their distance changes by a quarter.
const touches = new Map();
let pinch = null;
const fingerGap = () => {
  const [a, b] = [...touches.values()];
  return Math.hypot(a.x - b.x, a.y - b.y);
};
graphicsCanvas.addEventListener('pointerdown', (e) => {
  if (e.pointerType === 'mouse') return;
  // No mouse events after it, and the focus stays on the picture.
  e.preventDefault();
  graphicsCanvas.focus({ preventScroll: true });
  if (!running()) return;
  graphicsCanvas.setPointerCapture(e.pointerId);
  touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
  if (touches.size === 1) current.push(pointerValues(Pointer, e, 0));
  else if (touches.size === 2) pinch = { gap: fingerGap() };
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
  current.push(pointerValues(Pointer, e, 0));
});
function fingerUp(e) {
  if (e.pointerType === 'mouse') return;
  if (!touches.delete(e.pointerId)) return;
  if (touches.size === 0) pinch = null;
}
graphicsCanvas.addEventListener('pointerup', fingerUp);
graphicsCanvas.addEventListener('pointercancel', fingerUp);

// The wheel zooms, one step per notch (a touchpad's small steps add up to one), instead of
// scrolling the page; with Ctrl it stays the browser's.
let wheeled = 0;
graphicsCanvas.addEventListener('wheel', (e) => {
  if (!running() || !current.graphics || e.ctrlKey) return;
  e.preventDefault();
  wheeled += e.deltaMode !== 0 ? Math.sign(e.deltaY) * 100 : Math.max(-100, Math.min(100, e.deltaY));
  if (Math.abs(wheeled) < 100) return;
  typeKey(wheeled < 0 ? '+' : '-', false);
  wheeled = 0;
}, { passive: false });

// The on-screen zoom buttons type + and -, Quitter types Escape, and they leave the focus on
// the picture.
for (const [button, key] of [[zoomIn, '+'], [zoomOut, '-'], [quitButton, 'Escape']]) {
  button.addEventListener('pointerdown', (e) => e.preventDefault());
  button.addEventListener('mousedown', (e) => e.preventDefault());
  button.addEventListener('click', () => {
    if (!running()) return;
    if (key !== 'Escape' && !current.graphics) return;
    typeKey(key, false);
    (current.graphics ? graphicsCanvas : typing).focus({ preventScroll: true });
  });
}

// The screens alone with their controls, as large as the display allows; F11 would enlarge
// the whole page. A phone held upright turns the picture sideways where it can.
const viewer = $('viewer');
fullscreenButton.hidden = !document.fullscreenEnabled;
function leaveFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
}
fullscreenButton.addEventListener('click', () => {
  const target = current && current.graphics ? graphicsCanvas : current ? typing : againButton;
  const done = () => { if (!target.hidden) target.focus({ preventScroll: true }); };
  if (document.fullscreenElement) {
    document.exitFullscreen().then(done, done);
    return;
  }
  viewer.requestFullscreen().then(() => {
    done();
    if (document.body.classList.contains('touch') && matchMedia('(orientation: portrait)').matches &&
        screen.orientation && screen.orientation.lock)
      screen.orientation.lock('landscape').catch(() => {});
  }, done);
});
document.addEventListener('fullscreenchange', () => {
  fullscreenButton.textContent = document.fullscreenElement ? say.leaveFullscreen : say.fullscreen;
});

openButton.addEventListener('click', () => fileInput.click());
sampleButton.addEventListener('click', () => start({ name: SampleName, given: SampleName, sample: true }));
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
  openGiven(e.dataTransfer);
});
// A picture pasted anywhere opens; text pasted at the prompt is typed there.
document.addEventListener('paste', (e) => {
  const data = e.clipboardData;
  if (!data || (e.target === typing && data.files.length === 0)) return;
  e.preventDefault();
  openGiven(data);
});
againButton.addEventListener('click', () => start(lastPicture));

// Opened as a file, the browser lets the page load none of the program's parts.
if (location.protocol === 'file:') {
  failed(say.asFile);
} else {
  loadProgram().catch(() => {});
  startFromAddress();
  // Offline, the site comes from what the service worker kept.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
}
