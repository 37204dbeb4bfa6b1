// The peer of the page's lens frame in plain JavaScript: a 320x200 picture of palette
// indices, an 80x80 lens drawn into a copy of it at the pointer (each lens pixel read from
// the picture through an offset table, as the viewer's lens reads), the changed lines
// through the 256 colours into RGBA, and those lines put on the canvas.
'use strict';
const canvas = document.getElementById('graphics');
const context = canvas.getContext('2d');
const image = context.createImageData(320, 200);
const pixels = new Uint32Array(image.data.buffer);
const colours = new Uint32Array(256);
for (let i = 0; i < 256; ++i) colours[i] = 0xFF000000 | (i * 0x010101);
const picture = new Uint8Array(64000), screen = new Uint8Array(64000);
for (let i = 0; i < picture.length; ++i) picture[i] = (i * 7 + (i >> 8)) & 255;
screen.set(picture);
// The lens: where each of its 80x80 pixels reads from, relative to its corner (a sphere at
// zoom 2).
const lens = new Int32Array(80 * 80);
for (let y = 0; y < 80; ++y) {
  for (let x = 0; x < 80; ++x) {
    const dx = x - 40, dy = y - 40, r = Math.hypot(dx, dy);
    const k = r < 40 ? 0.5 + 0.5 * (r / 40) * (r / 40) : 1;
    lens[y * 80 + x] = Math.round(40 + dy * k) * 320 + Math.round(40 + dx * k);
  }
}
let last = null;
window.presented = null;

function drawLines(first, count) {
  for (let i = first * 320, end = (first + count) * 320; i < end; ++i) pixels[i] = colours[screen[i]];
  context.putImageData(image, 0, 0, 0, first, 320, count);
}
drawLines(0, 200);

canvas.addEventListener('mousemove', (e) => {
  const box = canvas.getBoundingClientRect();
  const px = Math.floor((e.clientX - box.left) * 320 / box.width), py = Math.floor((e.clientY - box.top) * 200 / box.height);
  const x = Math.max(0, Math.min(240, px - 40)), y = Math.max(0, Math.min(120, py - 40));
  // The old lens goes, the new one comes; the lines both cover change.
  if (last) for (let r = 0; r < 80; ++r) screen.set(picture.subarray((last.y + r) * 320 + last.x, (last.y + r) * 320 + last.x + 80), (last.y + r) * 320 + last.x);
  const corner = y * 320 + x;
  for (let r = 0; r < 80; ++r) for (let c = 0; c < 80; ++c) screen[corner + r * 320 + c] = picture[corner + lens[r * 80 + c]];
  const first = last ? Math.min(last.y, y) : y, end = last ? Math.max(last.y, y) + 80 : y + 80;
  last = { x, y };
  drawLines(first, end - first);
  if (window.presented) window.presented();
});
