// Keeps the page working offline once it has been opened from a web server: the files are
// kept in a cache named after the page's contents, and answered from there first. A new
// version's worker (its cache's name changes with the page) takes over as soon as it has
// its files, and page.js opens an untouched page again from it.
'use strict';
const CACHE = '@CACHE@';
const FILES = @FILES@;

self.addEventListener('install', (event) => {
    // Past the browser's HTTP cache, which may still hold the last version's files as fresh:
    // a release's files keep old times, from which a browser guesses days of freshness.
    const fresh = FILES.map((file) => new Request(file, { cache: 'reload' }));
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((names) => Promise.all(
        names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(caches.match(event.request, { ignoreSearch: true })
        .then((hit) => hit || fetch(event.request)));
});
