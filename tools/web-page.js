// Makes the web page's index.html: its style and its scripts (the program's pcxlens.js, then
// page.js) minified and put into the page itself, so that they come with the page's first
// answer instead of sharing the line with the WebAssembly and the picture after it. The
// Content-Security-Policy names each by its hash: nothing else inline runs.
//   node tools/web-page.js TERSER_PACKAGE INDEX_HTML PAGE_CSS PROGRAM_JS PAGE_JS OUT_HTML
'use strict';
const crypto = require('crypto');
const fs = require('fs');

async function main() {
  const [terserPackage, htmlFile, cssFile, programFile, pageFile, outFile] = process.argv.slice(2);
  if (!outFile) throw new Error('usage: web-page.js TERSER_PACKAGE INDEX_HTML PAGE_CSS PROGRAM_JS PAGE_JS OUT_HTML');
  const { minify } = require(terserPackage);
  const squeezed = async (code, what) => {
    const result = await minify(code, { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } });
    if (!result.code) throw new Error(what + ': terser gave nothing');
    return result.code;
  };
  // page.js in a function of its own: its names are its own, and minified like any other.
  const program = await squeezed(fs.readFileSync(programFile, 'utf8'), programFile);
  const page = await squeezed('(() => {\n' + fs.readFileSync(pageFile, 'utf8') + '\n})();', pageFile);
  // The style: comments out, lines joined.
  const style = fs.readFileSync(cssFile, 'utf8').replace(/\/\*[\s\S]*?\*\//g, '')
    .split('\n').map((line) => line.trim()).filter((line) => line).join('');
  // "</" would end the element early.
  for (const [text, what] of [[program, programFile], [page, pageFile], [style, cssFile]])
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
