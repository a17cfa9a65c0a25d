// The form takes taps and keys from its first frame, before the page's own script has come
// (loader.js fetches it once the form is drawn), and a field behaves the same from then on:
// a tap, a long press, a double tap or Tab leaves its whole text selected, so that the next
// number is typed over the one there and never beside it. Until the page's script runs,
// Enter leaves it selected too; page.js then takes Enter over (kvzEarly()), to compute. A
// bill that no longer matches what the inputs hold keeps its amounts out of sight
// (html.pending, page.css) until the first bill of the inputs is there.
'use strict';
(() => {
    const root = document.documentElement;
    const field = (el) => (el && el.tagName === 'INPUT' && el.type === 'text' ? el : null);
    const select = (el) => { if (field(el)) el.setSelectionRange(0, el.value.length); };
    let again = 0;
    document.addEventListener('focusin', (e) => select(e.target), true);
    // A click anywhere in a field, also one that has the focus already. The browser places
    // the caret when the button or finger goes up, after the press's handlers, and a long
    // press or a second tap selects a word: the text is selected again once that is over,
    // unless a key came first (a busy page takes keys before timers).
    document.addEventListener('click', (e) => {
        select(e.target);
        again = setTimeout(() => select(document.activeElement), 0);
    }, true);
    document.addEventListener('keydown', () => clearTimeout(again), true);
    const enter = (e) => {
        if (e.key !== 'Enter' || e.isComposing || !field(e.target)) return;
        e.preventDefault();
        select(e.target);
    };
    document.addEventListener('keydown', enter, true);
    window.kvzEarly = () => document.removeEventListener('keydown', enter, true);
    const stale = () => { if (!root.dataset.ready) root.classList.add('pending'); };
    document.addEventListener('input', stale, true);
    document.addEventListener('change', stale, true);
})();
