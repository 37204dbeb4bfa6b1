// What the page does with the pictures it is given: the last one given wins, a name from the
// address is stored where the program looks for it, a file too large is refused with a
// message, and no picture is kept past its run.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run, until, check, expectedFrame, untilFrame, sourceDir } = require('./browser');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pcxlens-web-'));
const demo = fs.readFileSync(path.join(sourceDir, 'samples/demo.pcx'));
fs.writeFileSync(path.join(dir, 'quick.pcx'), demo);
fs.writeFileSync(path.join(dir, 'noext'), demo);
fs.writeFileSync(path.join(dir, 'noext.pcx'), demo);  // the name the program draws for it
// A picture with 40 MB of padding after its palette, which the program never reads.
const padded = Buffer.concat([demo.subarray(0, demo.length - 769), Buffer.alloc(40 << 20), demo.subarray(demo.length - 769)]);
fs.writeFileSync(path.join(dir, 'heavy.pcx'), padded);

run(async (page, base) => {
  // Two drops in a row: a large one that takes long to read, then the sample under another
  // name. The second is shown, whichever finished reading first.
  await page.goto(base);
  await until(page, () => pcxlens.state === 'running', null, 'the prompt');
  await page.evaluate(async () => {
    const sample = await (await fetch('extra/quick.pcx')).arrayBuffer();
    const slow = new File([new Uint8Array(60 << 20)], 'slow.pcx');
    for (const file of [slow, new File([sample], 'quick.pcx')]) {
      const data = new DataTransfer();
      data.items.add(file);
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }
  });
  await untilFrame(page, expectedFrame(path.join(dir, 'quick.pcx'), 160, 100, 0), 'the last drop');
  await new Promise((resolve) => setTimeout(resolve, 500));
  check(await page.evaluate(() => pcxlens.state === 'running'), 'the earlier drop never takes over');
  await untilFrame(page, expectedFrame(path.join(dir, 'quick.pcx'), 160, 100, 0), 'still the last drop');

  // A file over 64 MB is refused before it is read, and says so.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(65 << 20)], 'huge.pcx'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await until(page, () => !document.getElementById('message').hidden, null, 'the refusal of a huge file');
  const refusal = await page.evaluate(() => document.getElementById('message').innerText);
  check(refusal.includes('huge.pcx') && refusal.includes('64 Mo'), 'the refusal names the file and the limit: ' + refusal);

  // Names from the address: one without an extension opens; an empty one is no picture.
  await page.goto(base + '?picture=extra/noext');
  await untilFrame(page, expectedFrame(path.join(dir, 'noext.pcx'), 160, 100, 0), 'a name without an extension');
  const asked = [];
  page.on('request', (r) => asked.push(r.url()));
  await page.goto(base + '?picture=');
  await until(page, () => document.getElementById('screen-text').textContent.includes('Entrez'), null, 'the prompt for an empty name');
  check(asked.filter((u) => new URL(u).pathname === '/').length === 1, 'an empty name fetches nothing more: ' + asked.join(', '));

  // No picture stays in the page once its run is over: after a heavy one, started twice, the
  // memory behind the page's buffers is back near what a run without a picture needs.
  const session = await page.createCDPSession();
  const buffersHeld = async () => {
    await session.send('HeapProfiler.collectGarbage');
    return (await session.send('Runtime.getHeapUsage')).backingStorageSize;
  };
  await page.goto(base);
  await until(page, () => pcxlens.state === 'running', null, 'a run without a picture');
  const before = await buffersHeld();
  check(before !== undefined, 'the browser tells the memory behind buffers');
  await page.goto(base + '?picture=extra/heavy.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the heavy picture');
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended', null, 'the end of the heavy picture');
  await page.click('#again');
  await until(page, () => pcxlens.state === 'running' && !document.getElementById('graphics').hidden, null,
              'the heavy picture again');
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended', null, 'its second end');
  const after = await buffersHeld();
  check(after - before < (20 << 20), `${((after - before) / 1048576).toFixed(1)} MB more stay in buffers after the heavy picture's runs`);
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
