// Keeps this build of the game for offline play. BUILD and FILES are filled in by the build.
// A new build is a new cache: installed whole beside the old one, it takes over and the old cache
// is deleted, so a page never mixes the files of two builds.
"use strict";
const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = "bolubo-" + BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "reload"}))))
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
  if (path === null || !FILES.includes(path)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(path).then((hit) => hit || fetch(request))));
});
