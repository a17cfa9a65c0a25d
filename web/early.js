// The form takes taps and keys from its first frame, before the page's own script has come
// (loader.js fetches it once the form is drawn). Meanwhile a field behaves as it will then: a
// tap, a long press, a double tap or Tab leaves its whole text selected, and so does Enter,
// so that the next number is typed over the start one and never beside it; and a bill that
// no longer matches what the inputs hold keeps its amounts out of sight (html.pending,
// page.css) until the first bill of the inputs is there. page.js takes over by calling
// kvzEarly().
'use strict';
(() => {
    const root = document.documentElement;
    const field = (el) => (el && el.tagName === 'INPUT' && el.type === 'text' ? el : null);
    const select = (el) => { if (field(el)) el.setSelectionRange(0, el.value.length); };
    let again = 0;
    const handlers = {
        focusin: (e) => select(e.target),
        // The browser places the caret when the button or finger goes up, after the press's
        // handlers, and a long press or a second tap selects a word: the text is selected
        // again once that is over, unless a key came first (a busy page takes keys before
        // timers).
        click: (e) => {
            select(e.target);
            again = setTimeout(() => select(document.activeElement), 0);
        },
        keydown: (e) => {
            clearTimeout(again);
            if (e.key !== 'Enter' || e.isComposing || !field(e.target)) return;
            e.preventDefault();
            select(e.target);
        },
    };
    for (const [kind, handler] of Object.entries(handlers)) {
        document.addEventListener(kind, handler, true);
    }
    window.kvzEarly = () => {
        clearTimeout(again);
        for (const [kind, handler] of Object.entries(handlers)) {
            document.removeEventListener(kind, handler, true);
        }
    };
    const stale = () => { if (!root.dataset.ready) root.classList.add('pending'); };
    document.addEventListener('input', stale, true);
    document.addEventListener('change', stale, true);
})();
