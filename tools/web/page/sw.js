// The offline copy of the site. tools/web/stage.mjs writes the version and
// the list of files: each set of hashed files is one cache, filled whole
// before this worker takes over, so a page never mixes files of two builds.
// An update (a new version here) installs the whole new set, takes over at
// once and drops the old one.
const VERSION = '@version@';
const FILES = '@files@';
const CACHE = 'screwfall-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('screwfall-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page, as kept with its own set of files: a visit starts at once, with
  // or without a network; a newer build arrives through the worker's update.
  const page = request.mode === 'navigate';
  // Art fetched when first shown (its folder named by its content) is kept
  // once it has come.
  const later = /\/art-[0-9a-f]{12}\//.test(new URL(request.url).pathname);
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(page ? 'index.html' : request, { ignoreSearch: page });
    if (hit) return hit;
    const response = await fetch(request);
    if (later && response.ok) cache.put(request, response.clone());
    return response;
  }));
});
