// What a screen reader is given: on the text screen a key changes the one row it typed into,
// the others stay as they were; on the graphics screen, what is shown (the picture's name,
// the zoom) and not the prompt any more.
'use strict';
const { run, until, check } = require('./browser');

run(async (page, base) => {
  await page.goto(base);
  await until(page, () => document.getElementById('screen-text').textContent.includes('Entrez'), null, 'the prompt');
  await page.evaluate(() => {
    window.changedRows = new Set();
    const reader = document.getElementById('screen-text');
    new MutationObserver((records) => {
      for (const r of records) {
        let node = r.target.nodeType === Node.TEXT_NODE ? r.target.parentNode : r.target;
        if (node === reader) node = 'the whole reader';
        window.changedRows.add(node === 'the whole reader' ? node : [...reader.children].indexOf(node));
      }
    }).observe(reader, { childList: true, subtree: true, characterData: true });
  });
  await page.keyboard.type('demo');
  await until(page, () => document.getElementById('screen-text').textContent.split('\n')[1].startsWith('demo'),
              null, 'the typed name');
  const changed = await page.evaluate(() => [...window.changedRows]);
  check(changed.length === 1 && changed[0] === 1, 'typing changes the typed row alone: ' + JSON.stringify(changed));

  await page.keyboard.press('Enter');
  await until(page, () => pcxlens.firstFrameAt !== null, null, 'the picture');
  const described = () => page.evaluate(() => document.getElementById('screen-text').textContent);
  let text = await described();
  check(!text.includes('Entrez') && text.includes('demo') && text.includes('zoom 1'),
        'the graphics screen is described: ' + JSON.stringify(text));
  await page.keyboard.press('+');
  await until(page, () => document.getElementById('screen-text').textContent.includes('zoom 2'), null, 'zoom 2 described');
  // The program stops at 9: so does what is said.
  for (let i = 0; i < 9; ++i) await page.keyboard.press('+');
  await until(page, () => document.getElementById('screen-text').textContent.includes('zoom 9'), null, 'zoom 9 described');
  check(!(await described()).includes('zoom 10'), 'the description goes past the zoom of 9');
  text = await page.evaluate(() => document.getElementById('graphics').getAttribute('aria-describedby'));
  check(text === 'screen-text', 'the graphics screen points at its description');
});
