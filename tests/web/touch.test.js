// A finger on the graphics canvas: the lens follows it while it touches, and a tap quits.
'use strict';
const path = require('path');
const { run, until, expectedFrame, untilFrame, pixelPoint, sourceDir } = require('./browser');

const sample = path.join(sourceDir, 'samples/demo.pcx');

run(async (page, base) => {
  await page.setViewport({ width: 1000, height: 900, hasTouch: true });
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');
  const from = await pixelPoint(page, 200, 150);
  const to = await pixelPoint(page, 140, 90);
  await page.touchscreen.touchStart(from.x, from.y);
  await page.touchscreen.touchMove(to.x, to.y);
  await untilFrame(page, expectedFrame(sample, 140, 90, 0), 'the finger at (140, 90)');
  await page.touchscreen.touchEnd();
  await until(page, () => pcxlens.state === 'running', null, 'still running after a drag');
  await page.touchscreen.tap(to.x, to.y);
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by a tap');
});
