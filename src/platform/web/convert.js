// A picture the browser can decode (PNG, JPEG, GIF, BMP, WebP, or an SVG the page drew) made
// into the PCX the viewer takes, as pcxlens-convert makes it: fitted at 4:3 on black, 320x200,
// 256 colours with Floyd-Steinberg dithering, a version 5 run-length PCX with its palette in
// RGB order. The page runs it as a worker, so that a large photo never holds the page up.
import * as iq from './image-q.js';

const Width = 320, Height = 200;

// Lanczos, three lobes: the filter ImageMagick's -resize takes to make a picture smaller.
function lanczos(x) {
  if (x === 0) return 1;
  if (x <= -3 || x >= 3) return 0;
  const p = Math.PI * x;
  return 3 * Math.sin(p) * Math.sin(p / 3) / (p * p);
}

// One pass of a resize along rows (step 1) or columns: from `from` values to `to` of each
// line, as ImageMagick filters, the filter widened by the reduction, clipped at the edges.
// A line starts at line * srcAcross in src and line * dstAcross in dst.
function resampleLines(src, dst, lines, from, to, along, srcAcross, dstAcross) {
  const factor = to / from, scale = Math.max(1 / factor, 1), support = 3 * scale;
  for (let t = 0; t < to; ++t) {
    const centre = (t + 0.5) / factor;
    const start = Math.max(Math.floor(centre - support + 0.5), 0);
    const stop = Math.min(Math.floor(centre + support + 0.5), from);
    const weights = [];
    let sum = 0;
    for (let f = start; f < stop; ++f) {
      const w = lanczos((f - centre + 0.5) / scale);
      weights.push(w);
      sum += w;
    }
    for (let k = 0; k < weights.length; ++k) weights[k] /= sum;
    for (let line = 0; line < lines; ++line) {
      for (let c = 0; c < 3; ++c) {
        let v = 0;
        for (let k = 0; k < weights.length; ++k) v += weights[k] * src[((start + k) * along + line * srcAcross) * 3 + c];
        dst[(t * along + line * dstAcross) * 3 + c] = v;
      }
    }
  }
}

function resize(rgb, width, height, toWidth, toHeight) {
  let out = rgb;
  if (toWidth !== width) {
    const next = new Float32Array(toWidth * height * 3);
    resampleLines(out, next, height, width, toWidth, 1, width, toWidth);
    out = next;
  }
  if (toHeight !== height) {
    const next = new Float32Array(toWidth * toHeight * 3);
    resampleLines(out, next, toWidth, height, toHeight, toWidth, 1, 1);
    out = next;
  }
  return out;
}

// The picture's pixels as the screen shows them, in the converter's steps: the viewer shows
// 320x200 at 4:3, as a VGA monitor did, so the picture is fitted into 320x240 square pixels
// (its size rounded as ImageMagick rounds it), centred on black, and that square-pixel
// screen squeezed into 200 rows. Transparent parts are black.
function fitted(bitmap) {
  const shownHeight = Width * 3 / 4;
  const scale = Math.min(Width / bitmap.width, shownHeight / bitmap.height);
  const w = Math.max(1, Math.round(bitmap.width * scale)), h = Math.max(1, Math.round(bitmap.height * scale));
  // A large photo is first brought down by the browser to four times the size it gets, which
  // keeps the filter's work and memory small; the last steps are the converter's.
  const first = bitmap.width > 4 * w || bitmap.height > 4 * h;
  const sw = first ? 4 * w : bitmap.width, sh = first ? 4 * h : bitmap.height;
  const canvas = new OffscreenCanvas(sw, sh);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.fillStyle = '#000';
  context.fillRect(0, 0, sw, sh);
  context.imageSmoothingQuality = 'high';
  context.drawImage(bitmap, 0, 0, sw, sh);
  const rgba = context.getImageData(0, 0, sw, sh).data;
  const rgb = new Float32Array(sw * sh * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  const small = resize(rgb, sw, sh, w, h);
  const screen = new Float32Array(Width * shownHeight * 3);
  // Centred as ImageMagick centres, a half pixel to the right and down.
  const left = Math.ceil((Width - w) / 2), top = Math.ceil((shownHeight - h) / 2);
  for (let y = 0; y < h; ++y) screen.set(small.subarray(y * w * 3, (y + 1) * w * 3), ((top + y) * Width + left) * 3);
  const squeezed = resize(screen, Width, shownHeight, Width, Height);
  const out = new Uint8ClampedArray(Width * Height * 4);
  for (let i = 0, j = 0; j < squeezed.length; i += 4, j += 3) {
    out[i] = Math.round(squeezed[j]);
    out[i + 1] = Math.round(squeezed[j + 1]);
    out[i + 2] = Math.round(squeezed[j + 2]);
    out[i + 3] = 255;
  }
  return out;
}

// PCX run-length coding: a byte with its top two bits set counts 0 to 63 of the byte after
// it, so a single pixel of 192 or more is written as a run of one; runs stay in their row.
function encodeRow(row, out) {
  for (let i = 0; i < row.length;) {
    const v = row[i];
    let run = 1;
    while (i + run < row.length && run < 63 && row[i + run] === v) ++run;
    if (run === 1 && v < 0xC0) out.push(v);
    else out.push(0xC0 | run, v);
    i += run;
  }
}

function pcxBytes(rgb) {
  // The colours used, in RGB order (so black, when there is black, is colour 0).
  const codes = new Uint32Array(Width * Height);
  for (let i = 0; i < codes.length; ++i) codes[i] = rgb[i * 4] << 16 | rgb[i * 4 + 1] << 8 | rgb[i * 4 + 2];
  const colours = [...new Set(codes)].sort((a, b) => a - b);
  const index = new Map(colours.map((c, i) => [c, i]));
  const palette = new Uint8Array(768);
  colours.forEach((c, i) => palette.set([c >> 16, (c >> 8) & 255, c & 255], i * 3));

  const header = new Uint8Array(128);
  const view = new DataView(header.buffer);
  header.set([10, 5, 1, 8]);  // ZSoft, version 5 (a 256-colour palette at the end), RLE, 8 bits
  view.setUint16(8, Width - 1, true);
  view.setUint16(10, Height - 1, true);
  view.setUint16(12, 72, true);
  view.setUint16(14, 72, true);
  header.set(palette.subarray(0, 48), 16);  // the 16-colour map, for readers that look only there
  header[65] = 1;  // planes
  view.setUint16(66, Width, true);  // bytes per line
  view.setUint16(68, 1, true);  // colour
  const data = [];
  const row = new Uint8Array(Width);
  for (let y = 0; y < Height; ++y) {
    for (let x = 0; x < Width; ++x) row[x] = index.get(codes[y * Width + x]);
    encodeRow(row, data);
  }
  return new Blob([header, new Uint8Array(data), new Uint8Array([12]), palette]);
}

// The PCX for the picture (a Blob, or an ImageBitmap already drawn), or null when the browser
// cannot decode it.
export async function convert(picture) {
  let bitmap = picture;
  if (!(picture instanceof ImageBitmap)) {
    try {
      bitmap = await createImageBitmap(picture, { imageOrientation: 'from-image' });
    } catch (e) {
      return null;
    }
  }
  const pixels = fitted(bitmap);
  bitmap.close();
  const points = iq.utils.PointContainer.fromUint8Array(pixels, Width, Height);
  const palette = iq.buildPaletteSync([points], { colors: 256, paletteQuantization: 'wuquant',
                                                  colorDistanceFormula: 'euclidean-bt709-noalpha' });
  const quantised = iq.applyPaletteSync(points, palette, { imageQuantization: 'floyd-steinberg',
                                                           colorDistanceFormula: 'euclidean-bt709-noalpha' });
  return pcxBytes(quantised.toUint8Array());
}

// As a worker: one picture in, its PCX (or null) out.
if (typeof WorkerGlobalScope !== 'undefined' && self instanceof WorkerGlobalScope) {
  self.addEventListener('message', async (e) => {
    let pcx = null;
    try {
      pcx = await convert(e.data.source);
    } catch (error) {
      pcx = null;
    }
    self.postMessage({ pcx });
  });
}
