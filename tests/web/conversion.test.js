// A large photo converts off the page's own thread: the page says "Conversion…" meanwhile,
// runs no long task of its own (Chromium tells them), and a conversion can be cancelled,
// after which the picture never takes the page over.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { browserName, run, until, check } = require('./browser');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pcxlens-web-'));
childProcess.execFileSync('convert', ['-size', '3000x4000', 'gradient:red-blue', '-rotate', '90', '-quality', '90',
                                      path.join(dir, 'big.jpg')]);

const drop = (page, name) => page.evaluate(async (name) => {
  const bytes = await (await fetch('extra/big.jpg')).arrayBuffer();
  const data = new DataTransfer();
  data.items.add(new File([bytes], name, { type: 'image/jpeg' }));
  document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
}, name);
const converting = (name) => (page) => until(page, (name) => pcxlens.state === 'converting' &&
  document.getElementById('loading-text').textContent.includes(name) && !document.getElementById('cancel').hidden,
  name, name + ' converting');

run(async (page, base) => {
  await page.goto(base);
  await until(page, () => pcxlens.state === 'running', null, 'the prompt');
  // The page's long tasks, and when it was converting, as its frames saw it.
  await page.evaluate(() => {
    window.longTasks = [];
    if (PerformanceObserver.supportedEntryTypes.includes('longtask'))
      new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => [e.startTime, e.duration])))
        .observe({ type: 'longtask' });
    window.converting = [];
    const watch = () => {
      const now = performance.now();
      if (pcxlens.state === 'converting') {
        if (!window.converting.length || window.converting[window.converting.length - 1][1] !== null)
          window.converting.push([now, null]);
      } else if (window.converting.length && window.converting[window.converting.length - 1][1] === null) {
        window.converting[window.converting.length - 1][1] = now;
      }
      requestAnimationFrame(watch);
    };
    watch();
  });

  await drop(page, 'big.jpg');
  await converting('big.jpg')(page);
  await until(page, () => pcxlens.firstFrameAt !== null && document.getElementById('note').textContent.includes('big.pcx'),
              null, 'big.jpg shown');
  if (browserName === 'chromium') {
    const seen = await page.evaluate(() => ({ tasks: window.longTasks, converting: window.converting }));
    const [from, to] = seen.converting[0];
    const during = seen.tasks.filter(([start, length]) => start < to && start + length > from);
    check(during.length === 0, `long tasks of the page while converting (${from}-${to}): ${JSON.stringify(during)}`);
  }

  // Cancelled: the prompt comes back and says so; the sample opened after it is what shows.
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended', null, 'the end of big.jpg');
  await drop(page, 'second.jpg');
  await converting('second.jpg')(page);
  await page.click('#cancel');
  await until(page, () => pcxlens.state === 'running' && document.getElementById('note').textContent.includes('annulée') &&
                          document.getElementById('screen-text').textContent.includes('Entrez'), null, 'the prompt after Annuler');
  await page.click('#sample');
  await until(page, () => pcxlens.firstFrameAt !== null && !document.getElementById('graphics').hidden &&
                          document.getElementById('screen-text').textContent.includes('demo.pcx'), null, 'the sample');
  check(await page.evaluate(() => !document.getElementById('note').textContent.includes('second.pcx')),
        'the cancelled picture was not converted after all');
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
