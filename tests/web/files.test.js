// A picture dropped on the page or chosen with the file field opens as one named in the
// address does: under its own name, to the native program's first frame.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run, until, expectedFrame, untilFrame, sourceDir } = require('./browser');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pcxlens-web-'));
for (const name of ['dropped.pcx', 'chosen.pcx'])
  fs.copyFileSync(path.join(sourceDir, 'samples/demo.pcx'), path.join(dir, name));

async function opened(page, name) {
  await until(page, () => !document.getElementById('graphics').hidden, null, name + ' shown');
  // The name is drawn into the picture, so the frame tells which name the program was given.
  await untilFrame(page, expectedFrame(path.join(dir, name), 160, 100, 0), name);
}

run(async (page, base) => {
  await page.goto(base);
  await until(page, () => pcxlens.state === 'running', null, 'the prompt');
  await page.evaluate(async () => {
    const bytes = await (await fetch('extra/dropped.pcx')).arrayBuffer();
    const data = new DataTransfer();
    data.items.add(new File([bytes], 'dropped.pcx'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await opened(page, 'dropped.pcx');

  // Chosen while a picture is shown: the new run takes the page over.
  const field = await page.$('#file');
  await field.uploadFile(path.join(dir, 'chosen.pcx'));
  await opened(page, 'chosen.pcx');
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by Escape');

  // A name with a backslash stays one entry of its own: five bytes are no picture (run-time
  // error 100), where "..\\demo.pcx" taken as a path would open the sample.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array([1, 2, 3, 4, 5])], '..\\demo.pcx'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 100, null, 'run-time error 100');
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
