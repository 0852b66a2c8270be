// Keeps the site's files so that a second visit works offline. Each build
// fills in its files and a cache name made from their contents
// (web/stamp_service_worker.py); a new build's worker drops the old cache.
// The network comes first, so an online visit gets the current files; a
// network that does not answer within a few seconds (a server that takes
// the connection and says nothing, a captive hotspot) is taken as no
// network: the cached files answer, and for a while every later request is
// answered from the cache at once while the network is asked behind it.
const CACHE = @CACHE_NAME@;
const FILES = @SITE_FILES@;
// The reader of Anki packages and spreadsheets, and the licences: not
// fetched with the first visit, which stays small, but once the page has
// loaded (the page asks for them), and kept.
const AFTER_LOAD = @ON_DEMAND_FILES@;

const NETWORK_PATIENCE_MS = 2500;
const CACHE_FIRST_FOR_MS = 30_000;
let cacheFirstUntil = 0;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("message", (event) => {
  if (event.data !== "keep the package reader") return;
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const name of AFTER_LOAD) {
      if (!(await cache.match(name))) await cache.add(name);
    }
  }).catch(() => {}));
});

function fromNetworkOrCache(event) {
  const request = event.request;
  const network = fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      return caches.open(CACHE).then((cache) => cache.put(request, copy)).then(() => response, () => response);
    }
    return response;
  });
  event.waitUntil(network.catch(() => {}));
  const cached = () => caches.match(request, { ignoreSearch: true });
  return new Promise((resolve) => {
    let answered = false;
    const answer = (response) => {
      if (answered) return;
      answered = true;
      resolve(response);
    };
    const fromCache = async () => {
      const hit = await cached();
      if (hit) answer(hit);
      return hit;
    };
    const patience = Date.now() < cacheFirstUntil ? 0 : NETWORK_PATIENCE_MS;
    const timer = setTimeout(async () => {
      if (answered) return;
      if (patience > 0) cacheFirstUntil = Date.now() + CACHE_FIRST_FOR_MS;
      await fromCache();
    }, patience);
    network.then((response) => {
      clearTimeout(timer);
      cacheFirstUntil = 0;
      answer(response);
    }, async () => {
      clearTimeout(timer);
      if (!(await fromCache())) answer(Response.error());
    });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fromNetworkOrCache(event));
});
