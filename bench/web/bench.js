// The web page's figures in headless Chromium, each beside the native program's figure for
// the same work, as one markdown table.
//   node bench/web/bench.js   (bench/web/run builds what it needs first)
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { run, until, pixelPoint, siteDir, sourceDir } = require('../../tests/web/browser');

const native = JSON.parse(childProcess.execFileSync(process.env.PCX_BENCH_NATIVE,
                                                     [path.join(sourceDir, 'samples/demo.pcx')]).toString());
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const gzipped = (files) => files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(f), { level: 9 }).length, 0);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The native viewer's CPU while it sits with the sample in its window under an X server of
// its own, nothing happening, over the same 5 s.
async function nativeIdleCpu() {
  const display = await new Promise((resolve, reject) => {
    const xvfb = childProcess.spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                                    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve({ xvfb, name: ':' + text.trim() });
    });
    xvfb.on('error', reject);
  });
  const viewer = childProcess.spawn(process.env.PCX_BENCH_VIEWER, [path.join(sourceDir, 'samples/demo.pcx')],
                                    { env: { ...process.env, DISPLAY: display.name }, stdio: ['pipe', 'ignore', 'ignore'] });
  const ticks = () => {
    const fields = fs.readFileSync(`/proc/${viewer.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    if (fields[0] === 'Z') throw new Error('the native viewer ended before it was measured');
    return Number(fields[11]) + Number(fields[12]);
  };
  await sleep(2000);  // started and drawn
  const before = ticks();
  await sleep(5000);
  const used = (ticks() - before) / 100;  // clock ticks of 10 ms
  viewer.kill('SIGTERM');
  display.xvfb.kill('SIGTERM');
  return used / 5;
}

run(async (page, base) => {
  await page.setViewport({ width: 1000, height: 820 });

  // Page load to the first frame of the sample, on fresh loads (the server forbids caching).
  const loads = [];
  for (let i = 0; i < 9; ++i) {
    await page.goto(base + '?picture=demo.pcx');
    await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');
    loads.push(await page.evaluate(() => pcxlens.firstFrameAt));
  }

  // The page with nothing happening: the CPU its main thread took over 5 s.
  const busy = async () => (await page.metrics()).TaskDuration;
  await sleep(500);
  const idleBefore = await busy();
  await sleep(5000);
  const idleCpu = (await busy() - idleBefore) / 5;

  // One lens frame: a pointer movement to the frame on the canvas (DrawLens, the changed
  // lines through the colours, the canvas update).
  const at = await pixelPoint(page, 100, 100);
  const frames = await page.evaluate(async (box) => {
    const canvas = document.getElementById('graphics');
    // The page's clock is coarse (0.1 ms): timed in batches of ten frames, one after another.
    const times = [];
    for (let batch = 0, i = 0; batch < 60; ++batch) {
      const t = performance.now();
      for (let k = 0; k < 10; ++k, ++i) {
        const x = box.left + (50 + (i * 7) % 220) * box.width / 320;
        const y = box.top + (50 + (i * 3) % 100) * box.height / 200;
        const presented = new Promise((resolve) => { pcxlens.onPresent = resolve; });
        canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: y, bubbles: true }));
        await presented;
      }
      times.push((performance.now() - t) / 10);
    }
    pcxlens.onPresent = null;
    return times;
  }, at.box);

  const webBytes = gzipped(['pcxlens.wasm', 'pcxlens.js'].map((f) => path.join(siteDir, f)));
  const nativeBytes = gzipped([process.env.PCX_BENCH_VIEWER]);
  const idleNative = await nativeIdleCpu();

  const ms = (v) => v.toFixed(v < 1 ? 3 : 1) + ' ms';
  const pct = (v) => (v * 100).toFixed(2) + '%';
  const kb = (v) => (v / 1024).toFixed(0) + ' KB';
  const rows = [
    ['one lens frame presented (median of 60 batches of 10)', ms(median(frames)), 'at most 1 ms',
     ms(native.lensFrameMs) + ' (DrawLens and the window\'s 960x720 conversion)'],
    ['page load to the first frame of the sample (median of 9)', ms(median(loads)), 'at most 300 ms',
     ms(native.startToFirstFrameMs) + ' (program start to first frame, no window)'],
    ['CPU with nothing happening, over 5 s', pct(idleCpu) + ' of a core', 'under 1%', pct(idleNative) + ' (the window)'],
    ['.wasm and .js, gzip', kb(webBytes), 'at most 400 KB', kb(nativeBytes) + ' (the binary, with its symbols)'],
  ];
  console.log('| Figure | Web page | Goal | Native program |');
  console.log('|---|---|---|---|');
  for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
}, null, { quiet: true });
