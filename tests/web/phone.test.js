// The page on a phone (375x667 at twice the pixels, touch): the picture fits the width, the
// on-screen + and - change the zoom, two fingers moving apart zoom in, a tap moves the lens
// and Quitter quits.
'use strict';
const path = require('path');
const { run, until, check, expectedFrame, untilFrame, pixelPoint, sourceDir } = require('./browser');

const sample = path.join(sourceDir, 'samples/demo.pcx');

run(async (page, base) => {
  await page.setViewport({ width: 375, height: 667, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');
  const layout = await page.evaluate(() => ({
    screen: document.getElementById('graphics').getBoundingClientRect().width,
    page: document.documentElement.scrollWidth,
    buttons: ['zoom-in', 'zoom-out'].map((id) => {
      const b = document.getElementById(id).getBoundingClientRect();
      return b.width >= 40 && b.height >= 40;
    }),
  }));
  check(layout.page <= 375 && layout.screen > 300 && layout.buttons.every((b) => b),
        'the screen fits the phone and the zoom buttons are large enough for a finger: ' + JSON.stringify(layout));

  await page.tap('#zoom-in');
  await page.tap('#zoom-in');
  await untilFrame(page, expectedFrame(sample, 160, 100, 2), 'zoom 3 by the + button');
  await page.tap('#zoom-out');
  await untilFrame(page, expectedFrame(sample, 160, 100, 1), 'zoom 2 by the - button');
  check(await page.evaluate(() => document.activeElement === document.getElementById('graphics')),
        'the buttons leave the focus on the picture');

  // Two fingers on the picture, moving apart: one step of zoom per quarter of their distance.
  const a = await pixelPoint(page, 140, 100), b = await pixelPoint(page, 180, 100);
  const first = await page.touchscreen.touchStart(a.x, a.y);
  const second = await page.touchscreen.touchStart(b.x, b.y);
  const wide = await pixelPoint(page, 200, 100);
  await second.move(wide.x, wide.y);  // 40 picture pixels apart, then 60: half as far again
  await first.end();
  await second.end();
  // The first finger took the lens along.
  await untilFrame(page, expectedFrame(sample, 140, 100, 2), 'zoom 3 by a pinch');
  check(await page.evaluate(() => pcxlens.state === 'running'), 'a pinch is no tap');

  // A tap moves the lens; the Quitter button ends the program.
  const at = await pixelPoint(page, 60, 60);
  await page.touchscreen.tap(at.x, at.y);
  await untilFrame(page, expectedFrame(sample, 60, 60, 2), 'the lens where the tap was');
  await page.tap('#quit');
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by Quitter');
});
