// What the page says when it cannot run the program: a part of it blocked, the network gone
// before Recommencer, the page opened as a file, a picture from elsewhere. Each time a
// visible message says what happened and what to do.
'use strict';
const { run, until, check, siteDir } = require('./browser');

const messageShown = () => page => page.evaluate(() => {
  const m = document.getElementById('message');
  return m.hidden ? null : m.innerText;
});

run(async (page, base) => {
  // The program's WebAssembly, then the sample it needs, blocked: a message with a way to
  // try again, which works once the file comes through. No service worker stands between
  // the page and the server here: these are the page's own answers.
  let blocked = null;
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const name = new URL(request.url()).pathname.slice(1);
    if (name === blocked) request.abort();
    else request.continue();
  });
  for (const part of ['pcxlens.wasm', 'demo.pcx']) {
    blocked = part;
    await page.goto(base);
    await until(page, () => pcxlens.state === 'failed', null, part + ' blocked');
    const text = await messageShown()(page);
    check(text && text.includes('n\'a pas pu être chargé') && text.includes('Réessayer'),
          `${part} blocked: the message says so and offers to try again: ${JSON.stringify(text)}`);
    blocked = null;
    await page.click('#retry');
    await until(page, () => pcxlens.state === 'running', null, part + ' again');
    check(await messageShown()(page) === null, `${part}: the message goes once the program runs`);
  }

  // Offline after a run: Recommencer needs no network.
  await page.goto(base + '?picture=extra/absent.pcx');
  await until(page, () => pcxlens.state === 'ended', null, 'the first run');
  await page.setOfflineMode(true);
  await page.click('#again');
  await until(page, () => pcxlens.state === 'ended' || pcxlens.state === 'failed', null, 'the run offline');
  check(await page.evaluate(() => pcxlens.state === 'ended' && pcxlens.exitCode === 2 &&
                                  !document.getElementById('again').hidden),
        'offline, Recommencer runs the program again to its report and offers another start');
  await page.setOfflineMode(false);

  // A picture from another site: the refusal stays in view while the prompt runs.
  await page.goto(base + '?picture=' + encodeURIComponent('http://elsewhere.invalid/a.pcx'));
  await until(page, () => pcxlens.state === 'running', null, 'the prompt after a refusal');
  await until(page, () => document.getElementById('screen-text').textContent.includes('Entrez'), null, 'the prompt');
  const refusal = await messageShown()(page);
  check(refusal && refusal.includes('Seules les images de ce site'), 'the refusal is seen: ' + JSON.stringify(refusal));

  // Opened as a file: the page says to serve it over HTTP.
  await page.goto('file://' + siteDir + '/index.html');
  await until(page, () => pcxlens.state === 'failed', null, 'the page as a file');
  const asFile = await messageShown()(page);
  check(asFile && asFile.includes('serveur web') && asFile.includes('http.server'),
        'a page opened as a file says to serve it: ' + JSON.stringify(asFile));
});
