// The sample opened from the address: the canvas holds the native program's frame for each
// lens place and zoom, the keys and the wheel changing it.
'use strict';
const path = require('path');
const { run, until, check, expectedFrame, untilFrame, pixelPoint, sourceDir } = require('./browser');

const sample = path.join(sourceDir, 'samples/demo.pcx');

run(async (page, base) => {
  await page.setViewport({ width: 1000, height: 900 });
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');
  await untilFrame(page, expectedFrame(sample, 160, 100, 0), 'the first frame');

  const at = await pixelPoint(page, 140, 90);
  await page.mouse.move(at.x, at.y);
  await untilFrame(page, expectedFrame(sample, 140, 90, 0), 'the pointer at (140, 90)');

  await page.keyboard.press('+');
  await page.keyboard.press('+');
  await untilFrame(page, expectedFrame(sample, 140, 90, 2), 'zoom 3 at (140, 90)');

  // The wheel zooms, a notch a step, and the page does not scroll.
  await page.evaluate(() => {
    window.wheels = [];
    window.addEventListener('wheel', (e) => window.wheels.push(e.defaultPrevented));
  });
  await page.mouse.wheel({ deltaY: -100 });
  await untilFrame(page, expectedFrame(sample, 140, 90, 3), 'zoom 4 by the wheel');
  await page.mouse.wheel({ deltaY: 100 });
  await untilFrame(page, expectedFrame(sample, 140, 90, 2), 'zoom 3 by the wheel');
  const wheels = await page.evaluate(() => window.wheels);
  check(wheels.length > 0 && wheels.every((taken) => taken), 'the wheel was left to scroll the page: ' + JSON.stringify(wheels));

  // The bottom right corner: the lens stops 40 pixels from the edges. The last whole pixel
  // of the page inside the canvas, as Firefox moves the pointer by whole pixels.
  await page.mouse.move(Math.ceil(at.box.left + at.box.width) - 1, Math.ceil(at.box.top + at.box.height) - 1);
  await untilFrame(page, expectedFrame(sample, 319, 199, 2), 'zoom 3 at the bottom right corner');

  await page.mouse.down();
  await page.mouse.up();
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by a click');
});
