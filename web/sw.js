// The page's service worker: it keeps this build's own files, so the game starts off line from the
// second visit on. The build writes this file from its template (web/sw.js) with the build's hash
// and each file's SHA-256 (cmake/web_worker.cmake).
//
// - Cache first: a listed file is answered from this build's cache, and from the network only
//   while the cache lacks it.
// - Nothing else is answered: not the on-line probe, whatever its address (it asks for no-store),
//   nor any other file, so an off-line phone never looks on line.
// - A new build is fetched whole, every file checked against its digest, before it may take over;
//   it takes over only when a page that has all its own files in asks it to, so no load runs on
//   files of two builds; the older builds' caches are then deleted.
const BUILD = '@GRUMKIN_BUILD_HASH@';
const FILES = {
@GRUMKIN_BUILD_FILES@};
const PREFIX = 'grumkin-';
const CACHE = PREFIX + BUILD;

const hex = (buffer) => [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');

async function fetchChecked(name) {
  // Revalidated with the server: never an older copy from the browser's HTTP cache.
  const response = await fetch(new Request(name, { cache: 'no-cache' }));
  if (!response.ok) throw new Error(`${name}: HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  const digest = hex(await crypto.subtle.digest('SHA-256', bytes));
  if (digest !== FILES[name]) throw new Error(`${name} on the server is not build ${BUILD}'s`);
  // Kept as the bytes themselves: the length is that of the body the page reads.
  const headers = { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
                    'Content-Length': String(bytes.byteLength) };
  return new Response(bytes, { headers });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      const fetched = await Promise.all(Object.keys(FILES).map(async (name) => [name, await fetchChecked(name)]));
      const cache = await caches.open(CACHE);
      for (const [name, response] of fetched) await cache.put(name, response);
    } catch (e) {
      // This build does not install; the one before goes on serving, and the next visit tries again.
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'grumkin-take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

/// The listed file a request is for, or null.
function listedFile(request) {
  if (request.method !== 'GET' || request.cache === 'no-store') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  let name = url.pathname.slice(scope.pathname.length);
  // The page under each of its addresses (grumkin.html is index.html's twin).
  if (request.mode === 'navigate' && (name === '' || name === 'grumkin.html')) name = 'index.html';
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = listedFile(event.request);
  if (!name) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(name)) || fetch(event.request);
  })());
});
