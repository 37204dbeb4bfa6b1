// The lens under the pointer on a canvas of odd, fractional size at a fractional place: the
// page maps the pointer to the picture as the native window does, not to whole CSS pixels.
'use strict';
const path = require('path');
const { run, until, expectedFrame, untilFrame, sourceDir } = require('./browser');

const sample = path.join(sourceDir, 'samples/demo.pcx');

run(async (page, base) => {
  await page.setViewport({ width: 1000, height: 900 });
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');
  await untilFrame(page, expectedFrame(sample, 160, 100, 0), 'the first frame');
  const box = await page.evaluate(() => {
    const screens = document.getElementById('screens');
    // At the stage's corner, not in its middle: the places below depend on the fractions.
    document.getElementById('stage').style.placeContent = document.getElementById('stage').style.placeItems = 'start';
    screens.style.width = '643.5px';
    screens.style.marginLeft = '0.25px';
    const r = document.getElementById('graphics').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });

  // Whole page pixels, which every browser can move to; the picture pixel of each by the
  // exact ratio, and by whole CSS pixels as a floored mapping would take it.
  const exact = (X, Y) => [Math.floor((X - box.left) * 320 / box.width), Math.floor((Y - box.top) * 200 / box.height)];
  const floored = (X, Y) => [Math.floor(Math.floor(X - box.left) * 320 / Math.round(box.width)),
                             Math.floor(Math.floor(Y - box.top) * 200 / Math.round(box.height))];
  const nearEdge = (X, Y) => {
    const fx = (X - box.left) * 320 / box.width, fy = (Y - box.top) * 200 / box.height;
    return fx - Math.floor(fx) < 0.02 || fy - Math.floor(fy) < 0.02;
  };
  const places = [];
  for (let X = Math.ceil(box.left + box.width * 0.2); X < box.left + box.width * 0.8 && places.length < 4; X += 7) {
    const Y = Math.round(box.top + box.height / 2) + (places.length % 2) * 13;
    if (nearEdge(X, Y)) continue;
    const [x, y] = exact(X, Y);
    const [fx, fy] = floored(X, Y);
    if (x !== fx || y !== fy) places.push({ X, Y, x, y });
  }
  if (places.length < 4) throw new Error(`only ${places.length} places where a floored mapping errs: the layout changed`);
  for (const { X, Y, x, y } of places) {
    await page.mouse.move(X, Y);
    await untilFrame(page, expectedFrame(sample, x, y, 0), `the page point (${X}, ${Y}) on picture pixel (${x}, ${y})`);
  }
});
