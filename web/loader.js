// The page's script and the bill's module (with its WebAssembly) come after the form has been
// drawn: the document alone holds what the first frame shows (the form with its first bill),
// so that a slow phone paints it as soon as the document is in, and early.js keeps the form
// sound meanwhile. They are asked for once the browser has drawn the form, or at once where
// it draws nothing (a page in a hidden tab); the two run in their order, the page's script
// first.
// The manifest is linked then too. kvzBill settles once the module's script has run.
'use strict';
(() => {
    const [script, bill] = document.currentScript.dataset.scripts.split(' ');
    let asked = false;
    function failed(what) {
        const failure = document.getElementById('NoScript');
        failure.textContent = 'Ο υπολογισμός δεν φορτώθηκε: ' + what;
        failure.hidden = false;
    }
    function load(src) {
        const e = document.createElement('script');
        e.src = src;
        e.async = false;
        const loaded = new Promise((resolve, reject) => {
            e.addEventListener('load', resolve);
            e.addEventListener('error', () => reject(new Error(src)));
        });
        document.body.appendChild(e);
        return loaded;
    }
    function ask() {
        if (asked) return;
        asked = true;
        load(script).catch((error) => failed(error.message));
        window.kvzBill = load(bill);
        window.kvzBill.catch(() => {}); // said by page.js, or above if it never came
        const manifest = document.createElement('link');
        manifest.rel = 'manifest';
        manifest.href = 'manifest.webmanifest';
        document.head.appendChild(manifest);
    }
    if (document.visibilityState === 'hidden') {
        ask();
        return;
    }
    document.addEventListener('visibilitychange', ask, { once: true });
    // Once the browser reports the first paint with content (the time it gives is when the
    // frame was on the screen, after the frame's own work is done)...
    const types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    if (types.includes('paint')) {
        new PerformanceObserver((entries, observer) => {
            if (!entries.getEntriesByName('first-contentful-paint').length) return;
            observer.disconnect();
            ask();
        }).observe({ type: 'paint', buffered: true });
    }
    // ...or, in an engine that reports none, once two frames have been drawn (a frame's
    // callbacks run before it is drawn); a little later where a report is only late.
    requestAnimationFrame(() => requestAnimationFrame(
        () => setTimeout(ask, types.includes('paint') ? 500 : 0)));
})();
