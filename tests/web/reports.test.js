// Pictures the program refuses or cannot read: the report stays on the text canvas with the
// code beside it, the page adds a plain line naming the file and what to do, and offers to
// start again.
'use strict';
const childProcess = require('child_process');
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
fs.writeFileSync(path.join(dir, 'empty.pcx'), '');
fs.writeFileSync(path.join(dir, 'notes.txt'), 'Une liste de courses, pas une image.\n');
// Pictures no browser here decodes: a real TIFF, and the start of an HEIC file (its box of
// type, "ftypheic").
childProcess.execFileSync('convert', ['-size', '64x48', 'xc:red', path.join(dir, 'photo.tiff')]);
fs.writeFileSync(path.join(dir, 'photo.heic'), Buffer.concat([Buffer.from([0, 0, 0, 24]), Buffer.from('ftypheic'),
                                                                Buffer.alloc(200, 7)]));
childProcess.execFileSync('convert', ['-size', '64x48', 'xc:blue', 'png:' + path.join(dir, 'png.pcx')]);

const runtimeError = /^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/;
const notPcx = '└> Elle doit être au format PCX : 320x200 pixels en 265 couleurs.';
const cases = [
  { address: 'extra/large.pcx', code: 1,
    lines: ['Erreur lors de la vérification de l\'image :', notPcx, '(fichier:large.pcx)'],
    advice: ['large.pcx est un PCX, mais pas de 320x200', 'pcxlens-convert'] },
  { address: 'extra/absent.pcx', code: 2,
    lines: ['Erreur lors de la lecture des dimensions d\'une image PCX :', '└> Fichier introuvable.',
            '(fichier:\'absent.pcx\')'], advice: ['absent.pcx n\'est pas sur ce site'] },
  // The run-time error's report names its place in the program, which the build decides.
  { address: 'extra/short.pcx', code: 100, lines: [runtimeError], advice: ['short.pcx est un PCX abîmé ou coupé'] },
  // After the switch to graphics the report is still read on the text screen at the end, as
  // the terminal shows it.
  { address: 'extra/cut.pcx', code: 100, lines: [runtimeError], advice: ['cut.pcx est un PCX abîmé'] },
  { address: 'extra/empty.pcx', code: 100, lines: [runtimeError], advice: ['empty.pcx est vide (0 octet)'] },
  { address: 'extra/notes.txt', code: 100, lines: [runtimeError],
    advice: ['notes.txt n\'est pas une image que ce navigateur sait lire'] },
  { address: 'extra/photo.tiff', code: 1, lines: [notPcx],
    advice: ['photo.tiff est une image TIFF, que ce navigateur ne sait pas lire', 'JPEG ou en PNG'] },
  { address: 'extra/photo.heic', code: 1, lines: [notPcx],
    advice: ['photo.heic est une image HEIC, que ce navigateur ne sait pas lire', 'JPEG ou en PNG'] },
  { address: 'extra/png.pcx', code: 1, lines: [notPcx], advice: ['png.pcx porte le nom d\'un PCX mais c\'est une image PNG'] },
];

run(async (page, base) => {
  for (const c of cases) {
    await page.goto(base + '?picture=' + encodeURIComponent(c.address));
    await until(page, () => pcxlens.state === 'ended', null, c.address);
    const code = await page.evaluate(() => pcxlens.exitCode);
    check(code === c.code, `${c.address}: exit code ${code}, not ${c.code}: ${await screenText(page)}`);
    const text = (await screenText(page)).split('\n');
    for (const line of c.lines) {
      const found = line instanceof RegExp ? text.some((t) => line.test(t)) : text.includes(line);
      check(found, `${c.address}: no line "${line}" in ${JSON.stringify(text)}`);
    }
    check((await page.evaluate(() => document.getElementById('end').textContent)).endsWith(' ' + c.code),
          `${c.address}: the exit code on the page`);
    const advice = await page.evaluate(() => {
      const a = document.getElementById('advice');
      return a.hidden ? null : a.innerText;
    });
    for (const words of c.advice)
      check(advice && advice.includes(words), `${c.address}: the plain line does not say "${words}": ${advice}`);
    // Starting again runs the same picture again, to the same end.
    await page.click('#again');
    await until(page, () => pcxlens.state === 'ended', null, c.address + ' again');
    check(await page.evaluate(() => pcxlens.exitCode) === c.code, `${c.address}: exit code again`);
  }

  // A name typed at the prompt that is not there: only the sample is.
  await page.goto(base);
  await until(page, () => document.getElementById('screen-text').textContent.includes('Entrez'), null, 'the prompt');
  await page.keyboard.type('vacances');
  await page.keyboard.press('Enter');
  await until(page, () => pcxlens.state === 'ended', null, 'a typed name that is not there');
  check(await page.evaluate(() => pcxlens.exitCode === 2 && document.getElementById('advice').innerText.includes('Ouvrir une image')),
        'a typed name that is not there: the plain line says how to open a picture');
  // A good run shows no plain line.
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the sample');
  await page.keyboard.press('Escape');
  await until(page, () => pcxlens.state === 'ended', null, 'the end of the sample');
  check(await page.evaluate(() => document.getElementById('advice').hidden), 'an end with 0 has no plain line');
  fs.rmSync(dir, { recursive: true, force: true });
}, dir);
