// Makes the web page's index.html: its style and its scripts (the program's pcxlens.js, then
// page.js) minified and put into the page itself, so that they come with the page's first
// answer instead of sharing the line with the WebAssembly and the picture after it. The
// Content-Security-Policy names each by its hash: nothing else inline runs. The page's own
// scripts (its words, then page.js) share one scope.
//   node tools/web-page.js TERSER_PACKAGE INDEX_HTML PAGE_CSS PROGRAM_JS OUT_HTML PAGE_JS...
// With --service-worker it writes the site's service worker with the site's version, a hash
// of the files the worker keeps, so that a change of any of them is a new worker:
//   node tools/web-page.js --service-worker SW_JS SITE_DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');

function serviceWorker(swFile, siteDir) {
  const path = require('path');
  let code = fs.readFileSync(swFile, 'utf8');
  const list = /const Files = (\[[^\]]*\]);/.exec(code);
  if (!list) throw new Error(swFile + ' has no list of Files');
  const files = JSON.parse(list[1].replace(/'/g, '"')).map((f) => (f === './' ? 'index.html' : f));
  const hash = crypto.createHash('sha256');
  for (const f of files) hash.update(f + '\0').update(fs.readFileSync(path.join(siteDir, f)));
  const version = hash.digest('hex').slice(0, 16);
  if (!code.includes("const Version = 'unstamped';")) throw new Error(swFile + ' has no Version to stamp');
  code = code.replace("const Version = 'unstamped';", `const Version = '${version}';`);
  fs.writeFileSync(path.join(siteDir, 'sw.js'), code);
}

async function main() {
  if (process.argv[2] === '--service-worker') return serviceWorker(process.argv[3], process.argv[4]);
  const [terserPackage, htmlFile, cssFile, programFile, outFile, ...pageFiles] = process.argv.slice(2);
  if (!pageFiles.length) throw new Error('usage: web-page.js TERSER_PACKAGE INDEX_HTML PAGE_CSS PROGRAM_JS OUT_HTML PAGE_JS...');
  const { minify } = require(terserPackage);
  const squeezed = async (code, what) => {
    const result = await minify(code, { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } });
    if (!result.code) throw new Error(what + ': terser gave nothing');
    return result.code;
  };
  // The page's scripts in a function of their own: their names are their own, and minified
  // like any other.
  const program = await squeezed(fs.readFileSync(programFile, 'utf8'), programFile);
  const pageCode = pageFiles.map((f) => fs.readFileSync(f, 'utf8').replace(/^'use strict';$/m, '')).join('\n');
  const page = await squeezed("(() => {\n'use strict';\n" + pageCode + '\n})();', pageFiles.join(', '));
  // The style: comments out, lines joined.
  const style = fs.readFileSync(cssFile, 'utf8').replace(/\/\*[\s\S]*?\*\//g, '')
    .split('\n').map((line) => line.trim()).filter((line) => line).join('');
  // "</" would end the element early.
  for (const [text, what] of [[program, programFile], [page, pageFiles.join(', ')], [style, cssFile]])
    if (/<\/(script|style)/i.test(text)) throw new Error(what + ' holds the end of its element');

  const hash = (text) => `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`;
  // The markup's comments are for its readers here, not for the browser.
  let html = fs.readFileSync(htmlFile, 'utf8').replace(/<!--[\s\S]*?-->\n?/g, '');
  const replace = (from, to) => {
    if (!html.includes(from)) throw new Error(`${htmlFile} has no ${from}`);
    html = html.replace(from, () => to);
  };
  replace('<link rel="stylesheet" href="page.css">', `<style>${style}</style>`);
  replace('<script src="pcxlens.js"></script>', `<script>${program}</script>`);
  replace('<script src="page.js"></script>', `<script>${page}</script>`);
  replace("script-src 'self'", `script-src 'self' ${hash(program)} ${hash(page)}`);
  replace("style-src 'self'", `style-src 'self' ${hash(style)}`);
  fs.writeFileSync(outFile, html);
}

main().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
