// A finger on the graphics canvas: a tap puts the lens where it touched, a drag takes it
// along, and neither ends the program; the Quitter button does, and a mouse click still does.
// Whatever ends the program ends the full screen with it.
'use strict';
const path = require('path');
const { run, until, check, expectedFrame, untilFrame, pixelPoint, sourceDir } = require('./browser');

const sample = path.join(sourceDir, 'samples/demo.pcx');
const fullscreen = (page) => page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);

run(async (page, base) => {
  await page.setViewport({ width: 1000, height: 800, hasTouch: true });
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');

  // Each step's frame is waited for: had a tap been a click, the program would have ended
  // before the next frame came.
  const steps = [['tap', 200, 150], ['tap', 60, 170], ['drag', 140, 90], ['tap', 300, 20]];
  let at = await pixelPoint(page, 160, 100);
  for (const [how, x, y] of steps) {
    const to = await pixelPoint(page, x, y);
    if (how === 'tap') {
      await page.touchscreen.tap(to.x, to.y);
    } else {
      await page.touchscreen.touchStart(at.x, at.y);
      await page.touchscreen.touchMove((at.x + to.x) / 2, (at.y + to.y) / 2);
      await page.touchscreen.touchMove(to.x, to.y);
      await page.touchscreen.touchEnd();
    }
    await untilFrame(page, expectedFrame(sample, x, y, 0), `the lens after a ${how} at (${x}, ${y})`);
    at = to;
  }
  check(await page.evaluate(() => pcxlens.state) === 'running', 'taps and drags leave the program running');

  // Full screen, then Quitter, on a finger: the program ends with 0, the full screen with it,
  // and the focus is on Recommencer.
  await page.tap('#fullscreen');
  await until(page, () => document.fullscreenElement !== null, null, 'the full screen');
  const inside = await page.evaluate(() => ['quit', 'zoom-in', 'zoom-out', 'fullscreen'].map((id) => {
    const b = document.getElementById(id).getBoundingClientRect();
    return b.width > 0 && b.top >= 0 && b.bottom <= innerHeight && b.left >= 0 && b.right <= innerWidth &&
           document.fullscreenElement.contains(document.getElementById(id));
  }));
  check(inside.every((v) => v), 'the controls are shown in the full screen: ' + JSON.stringify(inside));
  await page.tap('#quit');
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by Quitter');
  await until(page, () => document.fullscreenElement === null, null, 'the full screen left at the end');
  check(await page.evaluate(() => document.activeElement === document.getElementById('again')),
        'Recommencer has the focus after the end');

  // The mouse still quits by a click, in the full screen too.
  await page.click('#again');
  await until(page, () => pcxlens.state === 'running' && !document.getElementById('graphics').hidden, null, 'again');
  await page.click('#fullscreen');
  await until(page, () => document.fullscreenElement !== null, null, 'the full screen for the mouse');
  const middle = await pixelPoint(page, 160, 100);
  await page.mouse.click(middle.x, middle.y);
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by a click');
  await until(page, () => document.fullscreenElement === null, null, 'the full screen left after a click');
  check(await fullscreen(page) === null, 'no full screen after the end');
});
