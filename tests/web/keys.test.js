// Which keys the program takes: only those it can use, only while its screen has the focus;
// the browser keeps Tab, the function keys and its Alt shortcuts. Text from an input method
// or an on-screen keyboard reaches the prompt with its accents.
'use strict';
const { browserName, run, until, check } = require('./browser');

// Whether the page took the key (prevented the browser's action), pressed where the focus is.
const taken = (page, keys) => page.evaluate((keys) => keys.map((k) => {
  const e = new KeyboardEvent('keydown', { key: k.key, altKey: !!k.alt, ctrlKey: !!k.ctrl,
                                           bubbles: true, cancelable: true });
  return !document.activeElement.dispatchEvent(e);
}), keys);

const firstRow = (page) => page.evaluate(() => document.getElementById('screen-text').textContent.split('\n')[1]);

run(async (page, base) => {
  await page.goto(base);
  await until(page, () => document.getElementById('screen-text').textContent.includes('Entrez'), null, 'the prompt');
  const atPrompt = [
    { key: 'a', take: true }, { key: 'é', take: true }, { key: ' ', take: true }, { key: 'Backspace', take: true },
    { key: 'ArrowLeft', take: true }, { key: 'Home', take: true },
    { key: 'Tab', take: false }, { key: 'F5', take: false }, { key: 'F1', take: false }, { key: 'F11', take: false },
    { key: 'ArrowLeft', alt: true, take: false }, { key: 'd', alt: true, take: false },
    { key: 'r', ctrl: true, take: false }, { key: 'PageDown', take: false },
    { key: '@', ctrl: true, alt: true, take: true },  // AltGr types
  ];
  const got = await taken(page, atPrompt);
  atPrompt.forEach((k, i) => check(got[i] === k.take, `at the prompt, ${JSON.stringify(k)}: taken ${got[i]}`));
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');

  // An input method's text, with no key presses (Firefox's driver types it one character
  // at a time).
  if (browserName === 'chromium') await page.keyboard.sendCharacter('Été-à-ß');
  else for (const c of 'Été-à-ß') await page.keyboard.sendCharacter(c);
  await until(page, () => document.getElementById('screen-text').textContent.split('\n')[1].startsWith('Été-à-ß'),
              null, 'the text of an input method at the prompt');

  // Tab leaves the screen; keys then stay the browser's.
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => !document.getElementById('screens').contains(document.activeElement)),
        'Tab moves the focus off the screen');
  const before = await firstRow(page);
  check(!(await taken(page, [{ key: 'x' }]))[0], 'a key pressed elsewhere is not taken');
  check(await firstRow(page) === before, 'a key pressed elsewhere types nothing');

  // On the graphics screen: Escape, + and - alone.
  await page.goto(base + '?picture=demo.pcx');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the picture');
  const onPicture = [
    { key: '+', take: true }, { key: '-', take: true }, { key: ' ', take: false }, { key: 'PageDown', take: false },
    { key: 'a', take: false }, { key: 'Tab', take: false }, { key: 'F5', take: false },
    { key: 'ArrowRight', alt: true, take: false }, { key: 'q', ctrl: true, take: false },
  ];
  const shown = await taken(page, onPicture);
  onPicture.forEach((k, i) => check(shown[i] === k.take, `on the picture, ${JSON.stringify(k)}: taken ${shown[i]}`));
  // q quits, as in the window.
  await page.keyboard.press('q');
  await until(page, () => pcxlens.state === 'ended' && pcxlens.exitCode === 0, null, 'the end by q');
});
