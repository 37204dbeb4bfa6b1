// Keeps the site working offline and starts it at once whatever the network does: every file
// of the site is kept when this worker is installed, and answered from what was kept, with
// the network asked only for what is not there. The build writes the site's version into
// this file, so that a published change is a new worker, which the browser fetches in the
// background: it keeps the new files and answers from the next load on.
'use strict';

const Version = 'unstamped';
const Site = 'pcxlens-' + Version;
const Files = ['./', 'index.html', 'convert.js', 'image-q.js', 'pcxlens.wasm', 'pcxlens.svg', 'demo.pcx',
               'manifest.webmanifest', 'pcxlens-180.png', 'pcxlens-192.png', 'pcxlens-512.png'];
const kept = new Set(Files.map((f) => new URL(f, self.registration.scope).pathname));

self.addEventListener('install', (e) => {
  // Past the HTTP cache, so that the files are those of this version.
  e.waitUntil(caches.open(Site).then((cache) => cache.addAll(Files.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('pcxlens-') && n !== Site).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== location.origin) return;
  // The page under any address (?picture=...) is the one page; other files of the site,
  // such as pictures named in the address, are not kept.
  const page = e.request.mode === 'navigate';
  if (!page && !kept.has(url.pathname)) return;
  e.respondWith((async () => {
    const copy = await caches.match(page ? new URL('./', self.registration.scope).href : url.href, { cacheName: Site });
    return copy || fetch(e.request);
  })());
});
