// Keeps the page working offline once it has been opened from a web server: the files are
// kept in a cache named after the page's contents, and answered from there first. A new
// version's worker (its cache's name changes with the page) takes over as soon as it has
// its files, and page.js opens an untouched page again from it.
'use strict';
const CACHE = '@CACHE@';
// Each file with the digest of this version's (its "integrity"), which a fetch checks.
const FILES = @FILES@;

// A file as this version has it: the browser's copy where it has one of these very bytes
// (the page's visit has just fetched most of them, and a first visit should not fetch them
// again), else a fresh one past the browser's HTTP cache, which may still hold the last
// version's as fresh: a release's files keep old times, from which a browser guesses days of
// freshness. A file that is neither is no file of this version, and the worker is not kept.
function fetchOfThisVersion(file) {
    const ask = (cache) => fetch(new Request(file, { cache, integrity: FILES[file] }));
    return ask('force-cache').catch(() => ask('reload'));
}

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(Object.keys(FILES).map(
        (file) => fetchOfThisVersion(file).then((response) => cache.put(file, response)))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys().then((names) => Promise.all(
        names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The folder's own address is its page.
const folder = new URL('./', self.location).href;
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    const url = event.request.url.split(/[?#]/)[0];
    const key = url === folder ? './index.html' : event.request;
    event.respondWith(caches.match(key, { ignoreSearch: true })
        .then((hit) => hit || fetch(event.request)));
});
