// What the browser tests share: a static server for the page on a free port, headless
// Chromium driven by puppeteer-core, and waits on the page's own state.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const sourceDir = path.resolve(__dirname, '../..');
// Where tests/web/prepare installed it, under build/.
const puppeteer = require(path.join(sourceDir, 'build/node/node_modules/puppeteer-core'));
const siteDir = process.env.PCX_SITE_DIR || path.join(sourceDir, 'build/web');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.pcx': 'image/x-pcx', '.css': 'text/css',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.jpg': 'image/jpeg',
};

// Serves the site, and under /extra/ the files of one more folder (the tests' pictures);
// with gzip, compressed as a static host serves it to a browser that asks so. server.answer,
// when a test sets it, may answer a request first (and returns true when it did).
function serve(extraDir, gzip) {
  const server = http.createServer((req, res) => {
    if (server.answer && server.answer(req, res)) return;
    const url = new URL(req.url, 'http://localhost');
    let file;
    const name = decodeURIComponent(url.pathname);
    if (name.startsWith('/extra/') && extraDir) file = path.join(extraDir, name.slice(7));
    else file = path.join(siteDir, name === '/' ? 'index.html' : name);
    const root = name.startsWith('/extra/') ? extraDir : siteDir;
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-store' };
    if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      const body = require('zlib').gzipSync(fs.readFileSync(file), { level: 9 });
      res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': body.length });
      res.end(body);
      return;
    }
    res.writeHead(200, headers);
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser under test: Chromium unless PCX_BROWSER=firefox (Debian's firefox-esr,
// driven through WebDriver BiDi). CHROMIUM or FIREFOX names another executable.
const browserName = process.env.PCX_BROWSER === 'firefox' ? 'firefox' : 'chromium';

function findOnPath(names, variable, packageName) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* next */ }
    }
  }
  throw new Error(`no ${names[0]} on PATH (Debian package ${packageName}) and ${variable} not set`);
}

// The browser speaks the language given (French unless a test asks for another).
async function launch(language = 'fr') {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `pcxlens-${browserName}-`));
  let browser;
  if (browserName === 'firefox') {
    browser = await puppeteer.launch({ browser: 'firefox', headless: true, userDataDir: profile,
                                       executablePath: findOnPath(['firefox-esr', 'firefox'], 'FIREFOX', 'firefox-esr'),
                                       extraPrefsFirefox: { 'intl.accept_languages': language },
                                       protocolTimeout: 120000, args: ['--width=1100', '--height=1000'] });
  } else {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  `--user-data-dir=${profile}`, '--window-size=1100,1000', `--lang=${language}`,
                  `--accept-lang=${language}`];
    // Chromium's sandbox cannot start as root; anyone else keeps it.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: findOnPath(['chromium', 'chromium-browser', 'google-chrome'], 'CHROMIUM', 'chromium'),
                                       args, headless: true, protocolTimeout: 120000, userDataDir: profile });
  }
  browser.profileDir = profile;
  return browser;
}

async function close(browser, server) {
  if (browser) {
    await browser.close();
    fs.rmSync(browser.profileDir, { recursive: true, force: true });
  }
  if (server) server.close();
}

// Waits until the page's state satisfies the function (evaluated in the page).
async function until(page, fn, arg, what) {
  try {
    await page.waitForFunction(fn, { timeout: 60000, polling: 20 }, arg);
  } catch (e) {
    const state = await page.evaluate(() => ({ state: pcxlens.state, exitCode: pcxlens.exitCode,
                                               text: document.getElementById('screen-text').textContent }));
    throw new Error(`waiting for ${what}: ${e.message}; page: ${JSON.stringify(state)}`);
  }
}

// Runs the test body with a page open on the site; fails the process on any error, or on an
// error in the page other than those options.expected matches. options.language is the
// browser's language.
async function run(body, extraDir, options = {}) {
  let browser, server;
  try {
    server = await serve(extraDir, options.gzip);
    browser = await launch(options.language);
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    const base = `http://127.0.0.1:${server.address().port}/`;
    await body(page, base, server);
    const unexpected = errors.filter((e) => !(options.expected && options.expected.test(e)));
    if (unexpected.length) throw new Error('errors in the page: ' + unexpected.join('; '));
    if (!options.quiet) console.log('ok');
  } catch (e) {
    console.error(e.stack || e.message);
    process.exitCode = 1;
  } finally {
    await close(browser, server);
  }
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The frame the native program shows for the picture with the pointer at picture pixel
// (x, y) after the zoom was raised `steps` times, as RGBA bytes.
function expectedFrame(picture, x, y, steps) {
  const tool = process.env.PCX_EXPECTED_FRAME;
  if (!tool) throw new Error('PCX_EXPECTED_FRAME names the native frame tool');
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'pcxlens-frame-')), 'frame.rgba');
  require('child_process').execFileSync(tool, [picture, String(x), String(y), String(steps), out]);
  const frame = fs.readFileSync(out);
  fs.rmSync(path.dirname(out), { recursive: true, force: true });
  return frame;
}

async function canvasFrame(page) {
  const data = await page.evaluate(() => {
    const canvas = document.getElementById('graphics');
    const pixels = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 8192) text += String.fromCharCode(...pixels.subarray(i, i + 8192));
    return btoa(text);
  });
  return Buffer.from(data, 'base64');
}

// Waits until the graphics canvas holds exactly the frame, pixel for pixel.
async function untilFrame(page, expected, what) {
  const deadline = Date.now() + 60000;
  let differing = -1;
  for (;;) {
    const shown = await canvasFrame(page);
    differing = 0;
    for (let i = 0; i < expected.length; i += 4)
      if (shown.readUInt32LE(i) !== expected.readUInt32LE(i)) ++differing;
    if (differing === 0) return;
    if (Date.now() > deadline) throw new Error(`${what}: ${differing} pixels differ from the native frame`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The page coordinates of the middle of a picture pixel on the graphics canvas.
async function pixelPoint(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('graphics').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x + 0.5) * box.width / 320, y: box.top + (y + 0.5) * box.height / 200, box };
}

const screenText = (page) => page.evaluate(() => document.getElementById('screen-text').textContent);

module.exports = { browserName, run, until, check, expectedFrame, canvasFrame, untilFrame, pixelPoint, screenText,
                   sourceDir, siteDir };
