// Keeps the site working offline once it has been loaded: every file of the page is kept,
// and taken from the network first, so that a published change arrives at the next load;
// only when the network fails does the kept copy answer.
'use strict';

const Site = 'pcxlens-site';
const Files = ['./', 'index.html', 'convert.js', 'image-q.js', 'pcxlens.wasm', 'pcxlens.svg', 'demo.pcx'];
const kept = new Set(Files.map((f) => new URL(f, self.registration.scope).pathname));

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(Site).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== location.origin) return;
  // The page under any address (?picture=...) is the one page; other files of the site,
  // such as pictures named in the address, are not kept.
  const page = e.request.mode === 'navigate';
  if (!page && !kept.has(url.pathname)) return;
  e.respondWith((async () => {
    const cache = await caches.open(Site);
    const key = page ? new URL('./', self.registration.scope).href : url.href;
    try {
      const response = await fetch(e.request);
      if (response.ok && response.type === 'basic') await cache.put(key, response.clone());
      return response;
    } catch (error) {
      const copy = await cache.match(key);
      if (copy) return copy;
      throw error;
    }
  })());
});
