// Once loaded, the site works with the server gone: the service worker answers with the
// page, the program and the sample it kept, and the conversion of a picture with its worker
// and quantiser.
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

  // A picture made in the page, dropped: converted with no network.
  await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(64, 48);
    const context = canvas.getContext('2d');
    context.fillStyle = '#f00';
    context.fillRect(0, 0, 64, 48);
    const data = new DataTransfer();
    data.items.add(new File([await canvas.convertToBlob({ type: 'image/png' })], 'red.png', { type: 'image/png' }));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await until(page, () => pcxlens.state === 'failed' || (document.getElementById('note').textContent.includes('red.pcx') &&
                          pcxlens.state === 'running' && !document.getElementById('graphics').hidden), null, 'red.png offline');
  check(await page.evaluate(() => pcxlens.state === 'running'), 'a conversion offline fails: ' +
        await page.evaluate(() => document.getElementById('message').innerText));
});
