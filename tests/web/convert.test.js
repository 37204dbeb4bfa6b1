// Pictures that are not PCX files, chosen, dropped or named in the address, converted in the
// page as pcxlens-convert converts them (fitted at 4:3 on black, 256 colours) and shown under
// the name NAME.pcx; a file named .pcx is never converted.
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

  // A PNG named .pcx goes to the program as it is, which refuses it.
  await page.goto(base + '?picture=extra/named.pcx');
  await until(page, () => pcxlens.state === 'ended', null, 'named.pcx');
  check(await page.evaluate(() => pcxlens.exitCode === 1 && document.getElementById('note').hidden),
        'a file named .pcx is not converted and is refused');
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
