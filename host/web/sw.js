// The page's service worker: keeps one build's files so the page starts with no network.
// The build writes BUILD (a digest of the files) and FILES in; a new build is a new
// worker, which fetches its files anew and, once it takes over, drops the old build's.
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'tesserix-' + BUILD;
const PREFIX = 'tesserix-';

const scoped = (f) => new URL(f, self.registration.scope).href;

self.addEventListener('install', (e) => {
  e.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Fresh from the server, never from the browser's HTTP cache of an older build.
    await cache.addAll(FILES.map((f) => new Request(scoped(f), { cache: 'reload' })));
    // The first worker has no page of an older build to wait for.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener('message', (e) => {
  if (e.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (e) => {
  e.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET' || !req.url.startsWith(self.registration.scope)) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself under any query (a test run's ?script=), and the folder's own URL.
    const hit = await cache.match(req, { ignoreSearch: req.mode === 'navigate' });
    if (hit) return hit;
    try {
      return await fetch(req);
    } catch (err) {
      if (req.mode === 'navigate') {
        const page = await cache.match(scoped('index.html'));
        if (page) return page;
      }
      throw err;
    }
  })());
});
