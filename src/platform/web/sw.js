// Keeps the game's files in the browser after the first visit, so that the game starts when the
// portal cannot be reached. Files named by their hash never change and come from the cache; the
// page is asked of the network first (a new build shows at once), and from the cache only when
// the network does not answer in time. Nothing else (the portal's own pages and the game's
// requests to it) passes through here.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "planet-runner-" + VERSION;
const PAGE_TIMEOUT_MS = 4000;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(["./", ...FILES]))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith("planet-runner-") && name !== CACHE)
    .map((name) => caches.delete(name)))).then(() => self.clients.claim()));
});

function pageFromNetwork(request) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("no answer")), PAGE_TIMEOUT_MS);
    fetch(request, { cache: "no-store" }).then((response) => {
      clearTimeout(timer);
      resolve(response);
    }, (error) => { clearTimeout(timer); reject(error); });
  });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length);
  if (request.mode === "navigate" || name === "" || name === "index.html") {
    event.respondWith(pageFromNetwork(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put("./", copy));
        return response;
      }
      return caches.match("./").then((kept) => kept || response);
    }, () => caches.match("./").then((kept) => kept || Response.error())));
    return;
  }
  if (FILES.includes(name)) {
    event.respondWith(caches.match(name).then((kept) => kept || fetch(request)));
  }
});
