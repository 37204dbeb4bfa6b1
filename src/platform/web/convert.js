// A picture the browser can decode (PNG, JPEG, GIF, BMP, WebP) made into the PCX the viewer
// takes, as pcxlens-convert makes it: fitted at 4:3 on black, 320x200, 256 colours with
// Floyd-Steinberg dithering, a version 5 run-length PCX with its palette in RGB order.
import * as iq from './image-q.js';

const Width = 320, Height = 200;

// The picture's pixels as the screen shows them: the viewer shows 320x200 at 4:3, as a VGA
// monitor did, so the picture is fitted into 320x240 square pixels, centred on black, and
// that square-pixel screen squeezed into 200 rows (one resampling, not two).
function fitted(bitmap) {
  const canvas = new OffscreenCanvas(Width, Height);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.fillStyle = '#000';
  context.fillRect(0, 0, Width, Height);
  const shownHeight = Width * 3 / 4;
  const scale = Math.min(Width / bitmap.width, shownHeight / bitmap.height);
  const w = bitmap.width * scale, h = bitmap.height * scale;
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'high';
  const squeeze = Height / shownHeight;
  context.drawImage(bitmap, (Width - w) / 2, (shownHeight - h) / 2 * squeeze, w, h * squeeze);
  return context.getImageData(0, 0, Width, Height).data;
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

// The PCX for the picture in blob, or null when the browser cannot decode it.
export async function convert(blob) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(blob, { imageOrientation: 'from-image' });
  } catch (e) {
    return null;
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
