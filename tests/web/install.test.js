// The site as an installed app: a manifest with its name, icons and colours (Chromium's own
// check finds nothing missing), a description and a touch icon; its service worker answers
// at once from what it kept when the network accepts and never answers, and a published
// change arrives in the background, for a later load.
'use strict';
const fs = require('fs');
const { browserName, run, until, check, siteDir } = require('./browser');

run(async (page, base, server) => {
  await page.goto(base);
  await until(page, () => pcxlens.state === 'running', null, 'the prompt');
  const head = await page.evaluate(async () => {
    const link = (rel) => document.querySelector(`link[rel="${rel}"]`);
    const manifest = await (await fetch(link('manifest').href)).json();
    const icons = [];
    for (const icon of [...manifest.icons, { src: link('apple-touch-icon').getAttribute('href'), sizes: '180x180' }]) {
      const image = new Image();
      image.src = new URL(icon.src, link('manifest').href).href;
      await image.decode().catch(() => {});
      icons.push({ sizes: icon.sizes, got: `${image.naturalWidth}x${image.naturalHeight}` });
    }
    return { manifest, icons, theme: document.querySelector('meta[name="theme-color"]')?.content,
             description: document.querySelector('meta[name="description"]')?.content };
  });
  check(head.manifest.name === 'pcxlens' && head.manifest.display === 'standalone' && head.manifest.start_url &&
        head.manifest.theme_color && head.theme && head.description && head.description.includes('320x200'),
        'the manifest and the page say what the app is: ' + JSON.stringify(head));
  check(head.icons.length >= 3 && head.icons.every((i) => i.sizes === i.got), 'every icon is there at its size: ' +
        JSON.stringify(head.icons));
  if (browserName === 'chromium') {
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, 'Chromium finds the site not installable: ' + JSON.stringify(installabilityErrors));
  }
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });

  // A network that takes every request and never answers: the page still starts.
  const held = [];
  server.answer = (req, res) => { held.push(res); return true; };
  await page.goto(base + '?picture=demo.pcx', { waitUntil: 'domcontentloaded' });
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the sample with a network that never answers');
  server.answer = null;
  for (const res of held) res.destroy();

  // A new version published: the loads go on from what was kept, the new page comes later.
  const page2 = fs.readFileSync(siteDir + '/index.html', 'utf8').replace('<title>', '<meta name="version" content="next"><title>');
  const worker2 = fs.readFileSync(siteDir + '/sw.js', 'utf8').replace(/const Version = '[^']*'/, "const Version = 'next'");
  server.answer = (req, res) => {
    const name = new URL(req.url, 'http://localhost').pathname;
    if (name !== '/' && name !== '/index.html' && name !== '/sw.js') return false;
    res.writeHead(200, { 'Content-Type': name === '/sw.js' ? 'text/javascript' : 'text/html; charset=utf-8',
                         'Cache-Control': 'no-store' });
    res.end(name === '/sw.js' ? worker2 : page2);
    return true;
  };
  const version = () => page.evaluate(() => document.querySelector('meta[name="version"]')?.content || null);
  await page.goto(base);
  check(await version() === null, 'the first load after a change is answered from what was kept');
  for (let i = 0; i < 100 && await version() !== 'next'; ++i) {
    // The browser looks for a new worker at loads; asked now too, as a page may ask.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update()).catch(() => {}));
    await new Promise((resolve) => setTimeout(resolve, 300));
    await page.goto(base);
  }
  check(await version() === 'next', 'the new version never arrived');
  await until(page, () => pcxlens.state === 'running', null, 'the new version runs');
});
