// The page's input where the browser meets it: F11 stays the browser's (full screen) while
// the program's keys are taken from it; a press and its release that reach the program
// together, with nothing after them, still end it: the page does not go idle with the
// click's release unread; a button pressed on the picture and let go elsewhere ends it too.
'use strict';
const { run, until, check, pixelPoint } = require('./browser');

run(async (page, base) => {
  await page.setViewport({ width: 1000, height: 900 });
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');

  // Heard after the page's own handlers, wherever on the way they listen.
  await page.evaluate(() => {
    window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push({ key: e.key, taken: e.defaultPrevented }));
  });
  for (const key of ['F11', '+']) await page.keyboard.press(key);
  const seen = await page.evaluate(() => window.keysSeen);
  check(seen.length === 2, `keys seen: ${JSON.stringify(seen)}`);
  check(!seen[0].taken, 'F11 was taken from the browser');
  check(seen[1].taken, '+, a key of the program, was left to the browser');
  check(await page.evaluate(() => pcxlens.state) === 'running', 'the keys ended the program');

  // Both events in one task, as a tap brings them; nothing comes after.
  const at = await pixelPoint(page, 160, 100);
  await page.evaluate(({ x, y }) => {
    const canvas = document.getElementById('graphics');
    const init = { bubbles: true, cancelable: true, clientX: x, clientY: y, button: 0 };
    canvas.dispatchEvent(new MouseEvent('mousedown', { ...init, buttons: 1 }));
    canvas.dispatchEvent(new MouseEvent('mouseup', { ...init, buttons: 0 }));
  }, { x: at.x, y: at.y });
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null,
              'the end by a quick click with no event after it');

  // Pressed on the picture, let go over the page's title: the program sees the release.
  await page.click('#again');
  await until(page, () => pcxlens.state === 'running' && pcxlens.firstFrameAt !== null &&
                          !document.getElementById('graphics').hidden, null, 'the picture again');
  const title = await page.evaluate(() => {
    const r = document.querySelector('h1').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(title.x, title.y, { steps: 4 });
  await page.mouse.up();
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by a release outside');
});
