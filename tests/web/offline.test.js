// Once loaded, the site works with the server gone: the service worker answers with the
// page, the program and the sample it kept.
'use strict';
const path = require('path');
const { run, until, check, expectedFrame, untilFrame, sourceDir } = require('./browser');

run(async (page, base, server) => {
  await page.goto(base);
  await until(page, () => pcxlens.state === 'running', null, 'the prompt');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
  await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
  const down = await new Promise((resolve) => require('http').get(base, () => resolve(false)).on('error', () => resolve(true)));
  check(down, 'the server is gone');

  await page.goto(base + '?picture=demo.pcx');
  await untilFrame(page, expectedFrame(path.join(sourceDir, 'samples/demo.pcx'), 160, 100, 0), 'the sample offline');
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end offline');
  await page.click('#again');
  await until(page, () => pcxlens.state === 'running' && pcxlens.firstFrameAt !== null, null, 'Recommencer offline');
});
