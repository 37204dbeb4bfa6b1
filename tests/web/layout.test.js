// The page fits the screen it is shown on, from a small phone to a large monitor, upright or
// sideways: nothing to scroll, every control inside the view, the picture as large as the
// rest leaves it, the ways to open a picture in the first view; after an end, the end line,
// the plain line and Recommencer in view too. On a phone the page does not offer to drop.
'use strict';
const { browserName, run, until, check } = require('./browser');

const screens = [
  { width: 1280, height: 800 }, { width: 1366, height: 768 }, { width: 2560, height: 1440 },
  { width: 390, height: 844, phone: true }, { width: 360, height: 640, phone: true },
  { width: 844, height: 390, phone: true }, { width: 640, height: 360, phone: true },
];

// What the page shows, as boxes in the view.
const layout = (page, ids) => page.evaluate((ids) => {
  const boxes = {};
  for (const id of ids) {
    const e = document.getElementById(id), r = e.getBoundingClientRect();
    boxes[id] = { shown: r.width > 0 && r.height > 0, left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                  width: r.width, height: r.height };
  }
  return { boxes, view: { width: innerWidth, height: innerHeight },
           scroll: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight,
                     y: scrollY } };
}, ids);

function checkInView(what, seen, ids) {
  const { boxes, view, scroll } = seen;
  check(scroll.width <= view.width && scroll.height <= view.height && scroll.y === 0,
        `${what}: the page scrolls (${scroll.width}x${scroll.height} in ${view.width}x${view.height}, at ${scroll.y})`);
  for (const id of ids) {
    const b = boxes[id];
    check(b.shown && b.left >= 0 && b.top >= 0 && b.right <= view.width && b.bottom <= view.height,
          `${what}: #${id} is not inside the view: ${JSON.stringify(b)}`);
    if (/^(open|sample|fullscreen|quit|again|zoom-in|zoom-out)$/.test(id))
      check(b.height >= 24 && b.width >= 24, `${what}: #${id} is too small for a finger: ${JSON.stringify(b)}`);
  }
}

run(async (page, base) => {
  for (const s of screens) {
    const what = `${s.width}x${s.height}`;
    await page.setViewport({ width: s.width, height: s.height, isMobile: !!s.phone, hasTouch: !!s.phone });
    await page.goto(base + '?picture=demo.pcx');
    await until(page, () => pcxlens.firstFrameAt !== null, null, what + ': the first frame');
    const running = ['open', 'sample', 'graphics', 'fullscreen', 'quit', 'zoom-in', 'zoom-out'];
    const seen = await layout(page, [...running, 'drop-hint']);
    checkInView(what, seen, running);
    // The picture as large as fits: the whole width held upright, most of the height sideways.
    const g = seen.boxes.graphics;
    const large = s.height > s.width ? g.width >= s.width - 40 : g.height >= s.height * 0.6;
    check(large, `${what}: the picture is ${g.width}x${g.height}, smaller than the screen allows`);
    check(Math.abs(g.width / g.height - 4 / 3) < 0.01, `${what}: the picture is not at 4:3: ${g.width}x${g.height}`);
    // Firefox's driver does not make a phone's screen one without a mouse.
    if (browserName === 'chromium' || !s.phone)
      check(seen.boxes['drop-hint'].shown === !s.phone, `${what}: the offer to drop is ${s.phone ? '' : 'not '}shown`);

    // An end after a failure: its lines and Recommencer are in view, and so is the focus.
    await page.goto(base + '?picture=extra/absent.pcx');
    await until(page, () => pcxlens.state === 'ended', null, what + ': the end');
    const ended = ['open', 'sample', 'text', 'end', 'advice', 'again'];
    checkInView(what + ' at the end', await layout(page, ended), ended);
    check(await page.evaluate(() => document.activeElement.id) === 'again', `${what}: the focus is on Recommencer`);
  }
});
