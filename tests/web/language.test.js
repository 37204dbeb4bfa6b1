// The page's own words follow the browser's language, French or English (English for any
// other), while the program's screens stay French.
'use strict';
const { run, until, check } = require('./browser');

const languages = [
  { browser: 'fr-FR', lang: 'fr', words: ['Ouvrir une image', 'Voir l\'exemple', 'Plein écran', 'Quitter'],
    end: 'Fin du programme, code de sortie 2', advice: 'n\'est pas sur ce site', title: 'une image sous la loupe' },
  { browser: 'en-US', lang: 'en', words: ['Open a picture', 'See the sample', 'Full screen', 'Quit'],
    end: 'The program ended, exit code 2', advice: 'is not on this site', title: 'a picture under the lens' },
  { browser: 'de-DE', lang: 'en', words: ['Open a picture', 'See the sample', 'Full screen', 'Quit'],
    end: 'The program ended, exit code 2', advice: 'is not on this site', title: 'a picture under the lens' },
];

(async () => {
  for (const l of languages) {
    await run(async (page, base) => {
      await page.goto(base);
      await until(page, () => document.getElementById('screen-text').textContent.includes('Entrez'), null,
                  l.browser + ': the prompt');
      const seen = await page.evaluate(() => ({ text: document.body.innerText, lang: document.documentElement.lang,
                                                title: document.title }));
      check(seen.lang === l.lang && seen.title.includes(l.title), `${l.browser}: the page is not in ${l.lang}: ` +
            JSON.stringify([seen.lang, seen.title]));
      for (const words of l.words)
        check(seen.text.includes(words), `${l.browser}: the page does not show "${words}": ${JSON.stringify(seen.text)}`);
      check(await page.$eval('#zoom-in', (b) => b.getAttribute('aria-label')) === (l.lang === 'fr' ? 'Zoom plus' : 'Zoom in'),
            `${l.browser}: the zoom button's label`);
      await page.goto(base + '?picture=extra/absent.pcx');
      await until(page, () => pcxlens.state === 'ended', null, l.browser + ': the end');
      const end = await page.evaluate(() => ({ end: document.getElementById('end').textContent,
                                               advice: document.getElementById('advice').textContent,
                                               screen: document.getElementById('screen-text').textContent }));
      check(end.end === l.end && end.advice.includes('absent.pcx') && end.advice.includes(l.advice),
            `${l.browser}: the end in the page's language: ${JSON.stringify(end)}`);
      check(end.screen.includes('Fichier introuvable.'), `${l.browser}: the program's report stays French: ${end.screen}`);
    }, null, { language: l.browser, quiet: true });
  }
  if (!process.exitCode) console.log('ok');
})();
