// Keeps this build of the game for offline play. BUILD and FILES are filled in by the build.
// A new build is a new cache: installed whole beside the old one, it takes over and the old cache
// is deleted, so a page never mixes the files of two builds.
"use strict";
const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = "bolubo-" + BUILD;

// The deployment settings may be put beside the page after the build: when they are not one of
// the build's files, the last answer for them is kept too (a "none here" as well), so that a
// start from the offline copy never waits for the network; a changed file counts from the visit
// after it is fetched.
const SETTINGS = "settings.toml";
const settingsKept = !FILES.includes(SETTINGS);
function keepSettings(cache) {
  return fetch(new Request(SETTINGS, {cache: "no-cache"}))
    .then((answer) => (answer.ok || answer.status === 404 ? cache.put(SETTINGS, answer.clone()).then(() => answer) : answer));
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
                    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "reload"})))
                                       .then(() => settingsKept && Promise.race([keepSettings(cache).catch(() => {}), pause(5000)])))
                    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
                    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("bolubo-") && k !== CACHE).map((k) => caches.delete(k))))
                    .then(() => self.clients.claim()));
});

// The build's own files from its cache; everything else (the leaderboard) from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (path === "") path = "index.html";
  if (path === SETTINGS && settingsKept) {
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(SETTINGS).then((kept) => {
      const fresh = keepSettings(cache);
      if (!kept) return fresh;
      event.waitUntil(fresh.catch(() => {}));
      return kept;
    })));
    return;
  }
  if (path === null || !FILES.includes(path)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(path).then((hit) => hit || fetch(request))));
});
