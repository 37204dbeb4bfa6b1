// The page without a picture: the French prompt on the text canvas; a name typed with
// Backspace and Enter opens the sample, Escape ends with 0 and leaves the prompt shown.
'use strict';
const { run, until, check, screenText } = require('./browser');

const prompt = 'Entrez le nom d\'une image au format PCX v5.0 en 320x200 pixels et 256 couleurs :';

run(async (page, base) => {
  await page.goto(base);
  await until(page, (p) => document.getElementById('screen-text').textContent.includes(p), prompt, 'the prompt');
  await page.keyboard.type('demx');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('o');
  await until(page, () => document.getElementById('screen-text').textContent.split('\n')[1].startsWith('demo'),
              null, 'the typed name');
  // The cursor after the name blinks over the canvas, which holds the cells alone.
  const cursor = await page.evaluate(() => {
    const c = document.getElementById('cursor'), box = c.getBoundingClientRect();
    const screen = document.getElementById('text').getBoundingClientRect();
    const cell = document.getElementById('text').getContext('2d').getImageData(4 * 8, 16, 8, 16).data;
    return { shown: !c.hidden, column: Math.round((box.left - screen.left) / screen.width * 80),
             row: Math.floor((box.top - screen.top) / screen.height * 25),
             blinking: c.getAnimations().some((a) => a.playState === 'running' && a.effect.getTiming().iterations === Infinity),
             lit: cell.some((v, i) => v !== cell[i % 4]) };
  });
  check(cursor.shown && cursor.column === 4 && cursor.row === 1 && cursor.blinking && !cursor.lit,
        'a blinking cursor after the typed name, over an empty cell: ' + JSON.stringify(cursor));
  await page.keyboard.press('Enter');
  await until(page, () => !document.getElementById('graphics').hidden && pcxlens.firstFrameAt !== null, null,
              'the picture after Enter');
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by Escape');

  await page.goto(base);
  await until(page, (p) => document.getElementById('screen-text').textContent.includes(p), prompt, 'the prompt again');
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended', null, 'the end at the prompt');
  check(await page.evaluate(() => pcxlens.exitCode) === 0, 'Escape at the prompt ends with 0');
  check((await screenText(page)).startsWith(prompt), 'the prompt stays on the text canvas');
  check(await page.evaluate(() => !document.getElementById('text').hidden && !document.getElementById('again').hidden),
        'the text screen and the offer to start again are shown');
  // The canvas itself shows the prompt: its first row holds white pixels (attribute 15).
  const white = await page.evaluate(() => {
    const d = document.getElementById('text').getContext('2d').getImageData(0, 0, 640, 16).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255) ++n;
    return n;
  });
  check(white > 500, `the prompt's row on the canvas has ${white} white pixels`);
});
