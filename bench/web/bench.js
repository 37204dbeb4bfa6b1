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

const first = () => run(async (page, base) => {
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

  // The program's script is inside the page, with the page's own.
  const webBytes = gzipped(['pcxlens.wasm', 'index.html'].map((f) => path.join(siteDir, f)));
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
    ['.wasm and the page with its scripts, gzip', kb(webBytes), 'at most 400 KB', kb(nativeBytes) + ' (the binary, with its symbols)'],
  ];
  console.log('| Figure | Web page | Goal | Native program |');
  console.log('|---|---|---|---|');
  for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
}, null, { quiet: true });

// The figures against their peers: a lens move to the frame the browser shows, beside a
// plain-JavaScript canvas page doing the same blit; the page's load on an emulated slow 4G
// line; the page's conversion of photos beside pcxlens-convert's.
const peers = fs.mkdtempSync(path.join(require('os').tmpdir(), 'pcxlens-bench-web-'));
fs.cpSync(path.join(__dirname, 'plain'), path.join(peers, 'plain'), { recursive: true });
// A photo a Debian package ships (python-matplotlib-data), and ImageMagick's own rose.
const photos = ['/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg'].filter((f) => fs.existsSync(f));
childProcess.execFileSync('convert', ['rose:', '-resize', '400%', path.join(peers, 'rose.png')]);
for (const f of photos) fs.copyFileSync(f, path.join(peers, path.basename(f)));
const photoNames = [...photos.map((f) => path.basename(f)), 'rose.png'];
// A phone camera's photo: 4000x3000, from the photo above where there is one.
childProcess.execFileSync('convert', [photos[0] || 'rose:', '-resize', '4000x3000!', '-quality', '90',
                                      path.join(peers, 'large.jpg')]);

// The page given a large photo (dropped as a file) to its first frame, on fresh loads: the
// time, and the longest stretch the page's own thread was busy meanwhile (the gap between
// two turns of a message loop, which any task of the page holds up).
async function largePhoto(page, base) {
  const runs = [];
  for (let i = 0; i < 5; ++i) {
    await page.goto(base);
    await until(page, () => pcxlens.state === 'running', null, 'the prompt');
    runs.push(await page.evaluate(async () => {
      const bytes = await (await fetch('extra/large.jpg')).arrayBuffer();
      const channel = new MessageChannel();
      let last = performance.now(), longest = 0, watching = true;
      channel.port1.onmessage = () => {
        const now = performance.now();
        longest = Math.max(longest, now - last);
        last = now;
        if (watching) channel.port2.postMessage(0);
      };
      channel.port2.postMessage(0);
      const shown = new Promise((resolve) => { pcxlens.onPresent = (graphics) => { if (graphics) resolve(); }; });
      const data = new DataTransfer();
      data.items.add(new File([bytes], 'large.jpg', { type: 'image/jpeg' }));
      const from = performance.now();
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      await shown;
      const took = performance.now() - from;
      watching = false;
      pcxlens.onPresent = null;
      return { took, longest };
    }));
  }
  const native = [];
  for (let i = 0; i < 5; ++i) {
    fs.rmSync(path.join(peers, 'large.native.pcx'), { force: true });
    const from = process.hrtime.bigint();
    childProcess.execFileSync(path.join(sourceDir, 'tools/pcxlens-convert'),
                              [path.join(peers, 'large.jpg'), path.join(peers, 'large.native.pcx')]);
    native.push(Number(process.hrtime.bigint() - from) / 1e6);
  }
  return { took: median(runs.map((r) => r.took)), longest: Math.max(...runs.map((r) => r.longest)),
           native: median(native) };
}

// The renderer's main-thread CPU per pointer move, each move waited for to the frame shown
// (the present, then two animation frames: the one that paints it and the next), over a
// run of moves after a few that bring the page up to speed.
async function cpuPerMove(page, hook, count, from) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('graphics').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const moves = async (n, from) => page.evaluate(async (box, n, from, hook) => {
    const canvas = document.getElementById('graphics');
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    for (let i = from; i < from + n; ++i) {
      const presented = new Promise((resolve) => {
        if (hook === 'page') pcxlens.onPresent = resolve; else window.presented = resolve;
      });
      const x = box.left + (50 + (i * 7) % 220) * box.width / 320, y = box.top + (50 + (i * 3) % 100) * box.height / 200;
      canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: x, clientY: y, bubbles: true }));
      await presented;
      await frame();
      await frame();
    }
  }, box, n, from, hook);
  await moves(5, from + 1000);
  const before = (await page.metrics()).TaskDuration;
  await moves(count, from);
  return ((await page.metrics()).TaskDuration - before) * 1000 / count;
}

// The lens move in rounds: the page and the plain page, each in a tab of its own, take
// turns of a few moves (the one shown brought to the front, the other waiting hidden), so
// that a slow spell of a busy machine falls on both sides of a round. The ratio is of the
// medians, and each round's own is kept.
const MoveRounds = 6, TurnsPerRound = 4, MovesPerTurn = 25;
async function lensMoveRounds(page, base) {
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame');
  const plain = await page.browser().newPage();
  await plain.setViewport({ width: 1000, height: 820 });
  await plain.goto(base + 'extra/plain/index.html');
  const sides = { page: [page, 'page'], plain: [plain, 'plain'] };
  const pageRuns = [], plainRuns = [], ratios = [];
  for (let round = 0, from = 0; round < MoveRounds; ++round) {
    const sum = { page: 0, plain: 0 };
    for (let turn = 0; turn < TurnsPerRound; ++turn, from += MovesPerTurn) {
      for (const side of (round + turn) % 2 ? ['plain', 'page'] : ['page', 'plain']) {
        const [tab, hook] = sides[side];
        await tab.bringToFront();
        sum[side] += await cpuPerMove(tab, hook, MovesPerTurn, from) / TurnsPerRound;
      }
    }
    pageRuns.push(sum.page);
    plainRuns.push(sum.plain);
    ratios.push(sum.page / sum.plain);
  }
  await page.bringToFront();
  await plain.close();
  return { page: median(pageRuns), plain: median(plainRuns), ratio: median(pageRuns) / median(plainRuns), ratios };
}

// PSNR (RGB) and SSIM (luma, 8x8 windows) of two pictures of the same size, as RGB bytes.
function psnr(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += (a[i] - b[i]) ** 2;
  return 10 * Math.log10(255 * 255 / (sum / a.length));
}
function ssim(a, b, width, height) {
  const luma = (p, i) => 0.299 * p[i * 3] + 0.587 * p[i * 3 + 1] + 0.114 * p[i * 3 + 2];
  const c1 = (0.01 * 255) ** 2, c2 = (0.03 * 255) ** 2;
  let total = 0, windows = 0;
  for (let y = 0; y + 8 <= height; y += 4) {
    for (let x = 0; x + 8 <= width; x += 4) {
      let ma = 0, mb = 0, va = 0, vb = 0, cov = 0;
      for (let j = 0; j < 8; ++j) for (let i = 0; i < 8; ++i) { const k = (y + j) * width + x + i; ma += luma(a, k); mb += luma(b, k); }
      ma /= 64; mb /= 64;
      for (let j = 0; j < 8; ++j) {
        for (let i = 0; i < 8; ++i) {
          const k = (y + j) * width + x + i, da = luma(a, k) - ma, db = luma(b, k) - mb;
          va += da * da; vb += db * db; cov += da * db;
        }
      }
      va /= 63; vb /= 63; cov /= 63;
      total += ((2 * ma * mb + c1) * (2 * cov + c2)) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
      ++windows;
    }
  }
  return total / windows;
}
// A picture in the 4:3 display space, 320x240 square pixels, as RGB bytes: a PCX stretched
// as the screen shows it, or the photo itself fitted on black as the reference.
const displayed = (file, fit) => childProcess.execFileSync('convert', [file + '[0]', '-auto-orient', '-colorspace', 'sRGB',
  '-background', 'black', '-alpha', 'remove', '-alpha', 'off',
  ...(fit ? ['-resize', '320x240', '-gravity', 'center', '-extent', '320x240'] : ['-resize', '320x240!']),
  '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });

const second = () => run(async (page, base) => {
  await page.setViewport({ width: 1000, height: 820 });
  const move = await lensMoveRounds(page, base);

  // Slow 4G as its figures say: 150 ms round trips, 1.6 Mbit/s down, 750 kbit/s up; no cache,
  // no service worker, every file compressed by the server.
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.setBypassServiceWorker(true);
  await page.emulateNetworkConditions({ download: 1.6e6 / 8, upload: 750e3 / 8, latency: 150 });
  const slow = [];
  for (let i = 0; i < 5; ++i) {
    await page.goto(base + '?picture=demo.pcx');
    await until(page, () => pcxlens.firstFrameAt !== null, null, 'the first frame on slow 4G');
    slow.push(await page.evaluate(() => pcxlens.firstFrameAt));
  }
  await page.emulateNetworkConditions(null);

  const large = await largePhoto(page, base);

  // The page's conversion of each photo, and pcxlens-convert's.
  await page.goto(base);
  const quality = [];
  for (const name of photoNames) {
    const bytes = await page.evaluate(async (name) => {
      const { convert } = await import('./convert.js');
      const pcx = new Uint8Array(await (await convert(await (await fetch('extra/' + name)).blob())).arrayBuffer());
      let text = '';
      for (let i = 0; i < pcx.length; i += 8192) text += String.fromCharCode(...pcx.subarray(i, i + 8192));
      return btoa(text);
    }, name);
    const pagePcx = path.join(peers, name + '.page.pcx'), nativePcx = path.join(peers, name + '.native.pcx');
    fs.writeFileSync(pagePcx, Buffer.from(bytes, 'base64'));
    childProcess.execFileSync(path.join(sourceDir, 'tools/pcxlens-convert'), [path.join(peers, name), nativePcx]);
    const reference = displayed(path.join(peers, name), true);
    const shown = (f) => { const d = displayed(f, false); return { psnr: psnr(reference, d), ssim: ssim(reference, d, 320, 240) }; };
    quality.push({ name, page: shown(pagePcx), native: shown(nativePcx) });
  }

  const ms = (v) => v.toFixed(2) + ' ms';
  const yes = (met) => (met ? 'yes' : 'no');
  const slowest = Math.max(...slow), fastest = Math.min(...slow);
  const rows = [
    [`a lens move to the frame shown: renderer CPU per move (median of ${MoveRounds} rounds of ${TurnsPerRound * MovesPerTurn})`,
     ms(move.page), ms(move.plain) + ' (a plain-JavaScript canvas page, the same blit)',
     `${move.ratio.toFixed(2)}x (rounds ${Math.min(...move.ratios).toFixed(2)}-${Math.max(...move.ratios).toFixed(2)})`,
     'at most 1.2x, every round', yes(move.ratio <= 1.2 && move.ratios.every((r) => r <= 1.2))],
    [`page load to the first frame of the sample, emulated slow 4G (150 ms, 1.6 Mbit/s), gzip (median of ${slow.length})`,
     `${ms(median(slow))} (${fastest.toFixed(0)}-${slowest.toFixed(0)} ms)`, '-', '-', 'at most 600 ms',
     yes(median(slow) <= 600)],
    ['a 4000x3000 JPEG dropped, to its first frame (median of 5)', ms(large.took),
     ms(large.native) + ' (pcxlens-convert, the process)', `${(large.took / large.native).toFixed(2)}x`,
     'at most 1 s', yes(large.took <= 1000)],
    ['the page\'s longest busy stretch while converting it (the worst of 5)', ms(large.longest), '-', '-',
     'at most 50 ms', yes(large.longest <= 50)],
    ...quality.map((q) => [`conversion of ${q.name}: PSNR, SSIM in the 4:3 display space`,
      `${q.page.psnr.toFixed(2)} dB, ${q.page.ssim.toFixed(3)}`,
      `${q.native.psnr.toFixed(2)} dB, ${q.native.ssim.toFixed(3)} (pcxlens-convert)`,
      `${(q.page.psnr - q.native.psnr).toFixed(2)} dB`, 'within 1 dB of the converter',
      yes(q.page.psnr >= q.native.psnr - 1)]),
  ];
  console.log('');
  console.log('| Figure | Web page | Peer | Ratio | Goal | Met |');
  console.log('|---|---|---|---|---|---|');
  for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
  fs.rmSync(peers, { recursive: true, force: true });
}, peers, { quiet: true, gzip: true });

(async () => {
  await first();
  await second();
})();
