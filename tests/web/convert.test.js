// Pictures that are not PCX files, chosen, dropped or named in the address, converted in the
// page as pcxlens-convert converts them (fitted at 4:3 on black, 256 colours, an SVG through
// the browser's own drawing) and shown under the name NAME.pcx; a file named .pcx is never
// converted. The PCX the page makes reads back as a whole picture.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run, until, check } = require('./browser');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pcxlens-web-'));
const magick = (...args) => childProcess.execFileSync('convert', args);
// A wide white picture in each format: black bars above and below once fitted at 4:3.
const formats = ['png', 'jpg', 'gif', 'bmp', 'webp'];
for (const f of formats) magick('-size', '800x450', 'xc:white', path.join(dir, `wide.${f}`));
fs.writeFileSync(path.join(dir, 'wide.svg'), '<svg xmlns="http://www.w3.org/2000/svg" width="800" height="450">' +
                                             '<rect width="800" height="450" fill="#fff"/></svg>');
formats.push('svg');
// A tall white picture: black on both sides, the picture in the middle.
magick('-size', '300x800', 'xc:white', path.join(dir, 'tall.png'));
// Every colour of a cube of 64 levels: 256 colours dithered, so lone pixels of every index.
magick('hald:8', '-resize', '400x300', path.join(dir, 'colours.png'));
// Red on the left, blue on the right, 4:3: the whole screen, each half in its colour.
magick('-size', '200x300', 'xc:#ff0000', '-size', '200x300', 'xc:#0000ff', '+append', path.join(dir, 'halves.png'));
fs.copyFileSync(path.join(dir, 'halves.png'), path.join(dir, 'named.pcx'));

// The colour of a picture pixel on the graphics canvas, away from the lens and the texts.
const colourAt = (page, x, y) => page.evaluate((x, y) =>
  Array.from(document.getElementById('graphics').getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)), x, y);
const near = (got, want) => got.every((v, i) => Math.abs(v - want[i]) <= 24);

async function shown(page, name, expected) {
  await until(page, (n) => pcxlens.firstFrameAt !== null && !document.getElementById('note').hidden &&
                           document.getElementById('note').textContent.includes(n), name, name + ' converted');
  for (const [x, y, colour] of expected) {
    const got = await colourAt(page, x, y);
    check(near(got, colour), `${name}: (${x}, ${y}) is ${got}, not near ${colour}`);
  }
}
const bars = [[300, 12, [0, 0, 0]], [300, 100, [255, 255, 255]], [300, 186, [0, 0, 0]], [20, 100, [255, 255, 255]]];

run(async (page, base) => {
  for (const f of formats) {
    await page.goto(base + `?picture=extra/wide.${f}`);
    await shown(page, `wide.${f}`, bars);
    const described = await page.evaluate(() => document.getElementById('note').textContent);
    check(described.includes('wide.pcx'), `wide.${f}: opened as wide.pcx: ${described}`);
    await page.keyboard.press('Escape');
    await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, `wide.${f}: the end`);
  }

  // Chosen with the file field, then dropped.
  await page.goto(base);
  await until(page, () => pcxlens.state === 'running', null, 'the prompt');
  await (await page.$('#file')).uploadFile(path.join(dir, 'halves.png'));
  const halves = [[20, 100, [255, 0, 0]], [300, 100, [0, 0, 255]], [40, 20, [255, 0, 0]], [280, 170, [0, 0, 255]]];
  await shown(page, 'halves.png', halves);
  await page.evaluate(async () => {
    const bytes = await (await fetch('extra/wide.webp')).arrayBuffer();
    const data = new DataTransfer();
    data.items.add(new File([bytes], 'dropped.webp', { type: 'image/webp' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await shown(page, 'dropped.webp', bars);
  // Recommencer shows the converted picture again.
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended', null, 'the end of the dropped picture');
  await page.click('#again');
  await shown(page, 'dropped.webp', bars);

  await page.goto(base + '?picture=extra/tall.png');
  await shown(page, 'tall.png', [[160, 100, [255, 255, 255]], [20, 100, [0, 0, 0]], [300, 100, [0, 0, 0]],
                                 [130, 60, [255, 255, 255]], [190, 140, [255, 255, 255]]]);

  // Run-length coding as a reader reads it: a byte with its two top bits set counts the
  // byte after it, so a pixel of index 192 or more is always written as a run; the rows end
  // exactly where the palette's mark stands.
  const pcx = Buffer.from(await page.evaluate(async () => {
    const { convert } = await import('./convert.js');
    const bytes = new Uint8Array(await (await convert(await (await fetch('extra/colours.png')).blob())).arrayBuffer());
    return btoa(String.fromCharCode(...bytes));
  }), 'base64');
  const pixels = [];
  let at = 128;
  while (pixels.length < 320 * 200 && at < pcx.length) {
    const b = pcx[at++];
    if (b >= 0xC0) for (let n = b & 0x3F, v = pcx[at++]; n > 0; --n) pixels.push(v);
    else pixels.push(b);
  }
  check(pixels.length === 320 * 200 && at === pcx.length - 769 && pcx[at] === 12,
        `colours.png: the rows take ${pixels.length} pixels and end at ${at}, the palette's mark at ${pcx.length - 769}`);
  const lone = pixels.some((v, i) => v >= 0xC0 && i % 320 > 0 && i % 320 < 319 && pixels[i - 1] !== v && pixels[i + 1] !== v);
  check(lone, 'colours.png: no lone pixel of index 192 or more to check the coding with');

  // A PNG named .pcx goes to the program as it is, which refuses it.
  await page.goto(base + '?picture=extra/named.pcx');
  await until(page, () => pcxlens.state === 'ended', null, 'named.pcx');
  check(await page.evaluate(() => pcxlens.exitCode === 1 && document.getElementById('note').hidden),
        'a file named .pcx is not converted and is refused');
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
