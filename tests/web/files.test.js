// A picture dropped anywhere on the page, pasted, or chosen with "Ouvrir une image" opens as
// one named in the address does: under its own name, to the native program's first frame;
// the sample is one click away, and ?picture=demo names it as the prompt does. What cannot
// open (a link, the second of two files) is said.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { browserName, run, until, check, expectedFrame, untilFrame, sourceDir } = require('./browser');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pcxlens-web-'));
for (const name of ['dropped.pcx', 'chosen.pcx', 'pasted.pcx', 'first.pcx', 'second.pcx', 'demo.pcx'])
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

  // The page's own button opens the browser's file chooser (Firefox's driver has none to take).
  if (browserName === 'chromium') {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
    await chooser.accept([path.join(dir, 'dropped.pcx')]);
    await opened(page, 'dropped.pcx');
  }

  // Pasted, then two files dropped on the picture itself: the first opens, the page says so.
  const give = (kind, names, target) => page.evaluate(async (kind, names, target) => {
    const data = new DataTransfer();
    for (const name of names) data.items.add(new File([await (await fetch('extra/' + name)).arrayBuffer()], name));
    if (kind === 'paste') document.getElementById(target).dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    else document.getElementById(target).dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  }, kind, names, target);
  // A paste event a page makes carries files in Chromium alone.
  if (browserName === 'chromium') {
    await give('paste', ['pasted.pcx'], 'graphics');
    await opened(page, 'pasted.pcx');
  }
  await give('drop', ['first.pcx', 'second.pcx'], 'graphics');
  await opened(page, 'first.pcx');
  const said = await page.evaluate(() => document.getElementById('note').innerText);
  check(said.includes('2 fichiers') && said.includes('first.pcx'), 'two files dropped: the page says which opened: ' + said);

  // A link dropped is no file: the page says what to do instead.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/uri-list', 'https://example.org/photo.jpg');
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await until(page, () => !document.getElementById('message').hidden, null, 'the word on a dropped link');
  check((await page.evaluate(() => document.getElementById('message').innerText)).includes('enregistrez l\'image'),
        'a dropped link: the page says to save the picture');

  // The sample, one click away.
  await page.click('#sample');
  await opened(page, 'demo.pcx');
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

  // The sample named in the address as the prompt takes it, without its extension.
  await page.goto(base + '?picture=demo');
  await opened(page, 'demo.pcx');
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
