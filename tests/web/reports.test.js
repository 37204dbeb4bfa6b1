// Pictures the program refuses or cannot read: the report stays on the text canvas with the
// code beside it, and the page offers to start again.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run, until, check, screenText, sourceDir } = require('./browser');

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pcxlens-web-'));
const wide = fs.readFileSync(path.join(sourceDir, 'samples/demo.pcx'));
wide.writeUInt16LE(639, 8);  // a header 640 pixels wide
fs.writeFileSync(path.join(dir, 'large.pcx'), wide);
fs.writeFileSync(path.join(dir, 'short.pcx'), wide.subarray(0, 50));  // shorter than its header
// A right header and 472 bytes of data: the picture is opened and the screen switched before
// the data run dry.
fs.writeFileSync(path.join(dir, 'cut.pcx'), fs.readFileSync(path.join(sourceDir, 'samples/demo.pcx')).subarray(0, 600));

const cases = [
  { address: 'extra/large.pcx', code: 1,
    lines: ['Erreur lors de la vérification de l\'image :',
            '└> Elle doit être au format PCX : 320x200 pixels en 265 couleurs.', '(fichier:large.pcx)'] },
  { address: 'extra/absent.pcx', code: 2,
    lines: ['Erreur lors de la lecture des dimensions d\'une image PCX :', '└> Fichier introuvable.',
            '(fichier:\'absent.pcx\')'] },
  // The run-time error's report names its place in the program, which the build decides.
  { address: 'extra/short.pcx', code: 100, lines: [/^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/] },
  // After the switch to graphics the report is still read on the text screen at the end, as
  // the terminal shows it.
  { address: 'extra/cut.pcx', code: 100, lines: [/^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/] },
];

run(async (page, base) => {
  for (const c of cases) {
    await page.goto(base + '?picture=' + encodeURIComponent(c.address));
    await until(page, () => pcxlens.state === 'ended', null, c.address);
    check(await page.evaluate(() => pcxlens.exitCode) === c.code, `${c.address}: exit code`);
    const text = (await screenText(page)).split('\n');
    for (const line of c.lines) {
      const found = line instanceof RegExp ? text.some((t) => line.test(t)) : text.includes(line);
      check(found, `${c.address}: no line "${line}" in ${JSON.stringify(text)}`);
    }
    check((await page.evaluate(() => document.getElementById('end').textContent)).endsWith(' ' + c.code),
          `${c.address}: the exit code on the page`);
    // Starting again runs the same picture again, to the same end.
    await page.click('#again');
    await until(page, () => pcxlens.state === 'ended', null, c.address + ' again');
    check(await page.evaluate(() => pcxlens.exitCode) === c.code, `${c.address}: exit code again`);
  }
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
