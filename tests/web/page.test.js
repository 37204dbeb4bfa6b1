// The page as a person meets it: what it says before anything runs, its icon and its policy,
// and the picture's edge in a screenshot, where a focus ring would show over it.
'use strict';
const path = require('path');
const { browserName, run, until, check, expectedFrame, untilFrame, sourceDir } = require('./browser');

const sample = path.join(sourceDir, 'samples/demo.pcx');

// A screenshot of the graphics canvas as RGBA, decoded by the browser.
async function screenshotOfCanvas(page) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('graphics').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const shot = await page.screenshot({ clip: box, encoding: 'base64' });
  const pixels = await page.evaluate(async (png) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + png;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return { width: canvas.width, height: canvas.height,
             data: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data) };
  }, shot);
  return pixels;
}

run(async (page, base) => {
  const failures = [];
  const asked = [];
  page.on('request', (r) => asked.push(new URL(r.url()).pathname));
  page.on('response', (r) => { if (r.status() >= 400) failures.push(`${r.status()} ${r.url()}`); });
  // A request the browser drops itself (ERR_ABORTED, as when the service worker takes the
  // page over while the picture arrives) is no missing file.
  page.on('requestfailed', (r) => {
    if (r.failure()?.errorText !== 'net::ERR_ABORTED') failures.push(`failed ${r.url()}`);
  });
  // Which elements had the focus, from the page's start.
  await page.evaluateOnNewDocument(() => {
    window.focused = [];
    document.addEventListener('focusin', (e) => window.focused.push(e.target.id), true);
  });
  await page.setViewport({ width: 1000, height: 1000 });
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');
  // On its way to the graphics screen a start with a picture passes the text screen, whose
  // field never gets the focus: a field that had it once costs the browser work at every frame.
  const focused = await page.evaluate(() => window.focused);
  check(!focused.includes('typing') && focused.includes('graphics'),
        'the focus goes straight to the graphics screen: ' + focused.join(', '));
  await untilFrame(page, expectedFrame(sample, 160, 100, 0), 'the first frame');

  // What a newcomer reads around the screen.
  const seen = await page.evaluate(() => document.body.innerText);
  for (const words of ['pcxlens', '320x200', '256 couleurs', 'Échap ou clic : quitter', '+ / - : zoom', 'Plein écran'])
    check(seen.includes(words), `the page shows "${words}": ${JSON.stringify(seen)}`);
  check(failures.length === 0, 'every file the page asks for is there (its icon too): ' + failures.join(', '));
  // The sample is the picture: its bytes come over the network once, and every part of the
  // program once, on a first load.
  const twice = asked.filter((p, i) => asked.indexOf(p) !== i);
  check(twice.length === 0, 'no file is fetched twice on the first load: ' + twice.join(', '));
  for (const part of ['/pcxlens.wasm', '/demo.pcx'])
    check(asked.includes(part), `${part} is fetched: ${asked.join(', ')}`);
  // The page's style and scripts come inside it, with its first answer.
  const apart = asked.filter((p) => /\.(js|css)$/.test(p) && p !== '/sw.js');
  check(apart.length === 0, 'the page\'s style and scripts come inside it: ' + apart.join(', '));

  // Only the site's own scripts run: one put into the page is refused.
  const csp = await page.evaluate(async () => {
    const seen = [];
    document.addEventListener('securitypolicyviolation', (e) => seen.push(e.violatedDirective));
    const script = document.createElement('script');
    script.textContent = 'window.injected = true;';
    document.body.appendChild(script);
    await new Promise((resolve) => setTimeout(resolve, 100));
    return { ran: window.injected === true, seen };
  });
  check(!csp.ran && csp.seen.some((d) => d.startsWith('script-src')), 'an inline script is refused: ' + JSON.stringify(csp));

  // The picture's edge is the picture's, in what the screen shows; the focus ring stands
  // outside it, and is there.
  check(await page.evaluate(() => document.activeElement === document.getElementById('graphics')),
        'the graphics screen has the focus');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('screens')).outlineStyle !== 'none'),
        'the focused screen shows a focus ring');
  const frame = expectedFrame(sample, 160, 100, 0);
  const shot = await screenshotOfCanvas(page);
  let differing = 0, compared = 0;
  const near = (v) => Math.abs(v - Math.round(v)) < 0.15;  // close to a picture pixel's border
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) {
      if (x > 1 && x < shot.width - 2 && y > 1 && y < shot.height - 2) continue;  // the edge alone
      const px = (x + 0.5) * 320 / shot.width, py = (y + 0.5) * 200 / shot.height;
      if ((near(px) && px > 1 && px < 319) || (near(py) && py > 1 && py < 199)) continue;
      const i = (y * shot.width + x) * 4, j = (Math.floor(py) * 320 + Math.floor(px)) * 4;
      ++compared;
      if ([0, 1, 2].some((c) => Math.abs(shot.data[i + c] - frame[j + c]) > 2)) ++differing;
    }
  }
  check(compared > 2000 && differing === 0, `${differing} of ${compared} edge pixels of the screenshot are not the picture's`);
}, null, { expected: /Content-Security-Policy/ });  // Firefox reports the refused script as an error

// Without JavaScript the page says what it needs (Firefox's driver cannot turn it off).
if (browserName === 'chromium') run(async (page, base) => {
  await page.setJavaScriptEnabled(false);
  await page.goto(base);
  const seen = await page.evaluate(() => document.body.innerText);
  check(seen.includes('besoin de JavaScript'), 'a page without JavaScript says so: ' + JSON.stringify(seen));
}, null, { quiet: true });
