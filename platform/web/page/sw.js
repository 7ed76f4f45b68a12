// The page's service worker: it keeps the page's files so that a second visit plays without a
// network. The large files are asked for by a hash of their content (`NAME?v=HASH`, listed in
// files.json): a copy kept under that address never changes, so it is served from the cache,
// and one no longer listed is dropped. Everything else (the page, its script, files.json, the
// scenario scripts) is fetched from the network first, so an update is seen at the next visit,
// and served from the cache only when the network fails.
'use strict';

const cacheName = 'busgame';
const pageFiles = ['./', 'index.html', 'page.js', 'fetch.js', 'replays.js', 'files.json',
                   'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

// Installing keeps the page and the files of the build it belongs to, so that the visit that
// installed it can already be played again offline.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(pageFiles);
    const files = await (await cache.match('files.json')).json();
    await cache.addAll(Object.keys(files).map((name) => name + '?v=' + files[name].hash));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  event.respondWith(url.searchParams.has('v') ? cacheFirst(event.request) : networkFirst(event));
});

async function cacheFirst(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await cache.put(request, response.clone());
  return response;
}

async function networkFirst(event) {
  const request = event.request;
  const cache = await caches.open(cacheName);
  try {
    const response = await fetch(request);
    if (response.ok) {
      await cache.put(request, response.clone());
      if (new URL(request.url).pathname.endsWith('/files.json'))
        event.waitUntil(dropOldFiles(cache, await response.clone().json()));
    }
    return response;
  } catch (error) {
    const kept = (await cache.match(request)) ||
                 (request.mode === 'navigate' && (await cache.match('index.html')));
    if (kept) return kept;
    throw error;
  }
}

// The copies of files that a newer build has replaced.
async function dropOldFiles(cache, files) {
  for (const request of await cache.keys()) {
    const url = new URL(request.url);
    const name = url.pathname.split('/').pop();
    if (url.searchParams.has('v') && (!files[name] || files[name].hash !== url.searchParams.get('v')))
      await cache.delete(request);
  }
}
