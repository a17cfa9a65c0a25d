// Which of the page's two layouts fits, decided before the form is first drawn (this runs
// first in the body, whose text a minimum font size reaches): the form at
// its own size for a mouse on a screen at least as wide as the form, or the flowing layout
// (html.flow, page.css) for a finger (at any width, upright or sideways), a narrow window,
// or a browser that sets text larger than the form's 11 pixels (a minimum font size), which
// the form's fixed places cannot hold.
'use strict';
(() => {
    const root = document.documentElement;
    // Narrower than the form, in the form's own width (its script tag carries it).
    const formWidth = Number(document.currentScript.dataset.formWidth);
    const touch = window.matchMedia(`(pointer: coarse), (max-width: ${formWidth - 0.02}px)`);
    function largerText() {
        // Two probes, at the form's size and twice it: a text forced larger shows in their
        // ratio, whatever the face.
        const probe = (px) => {
            const e = document.createElement('span');
            e.style.cssText = `position:absolute;visibility:hidden;font:${px}px sans-serif`;
            e.textContent = 'Ημ';
            document.body.appendChild(e);
            return e;
        };
        const small = probe(11);
        const large = probe(22);
        const ratio = small.getBoundingClientRect().height / large.getBoundingClientRect().height;
        small.remove();
        large.remove();
        return ratio > 0.6;
    }
    function darkened() {
        // A probe in the page's light-only scheme: its Canvas is white unless the browser
        // darkens the page all the same (Chrome's forced dark mode under a light system
        // scheme, which no scheme of the page opts out of).
        const e = document.createElement('span');
        e.style.cssText = 'position:absolute;visibility:hidden;color-scheme:only light;'
            + 'background-color:Canvas';
        document.body.appendChild(e);
        const white = getComputedStyle(e).backgroundColor === 'rgb(255, 255, 255)';
        e.remove();
        return !white;
    }
    root.classList.toggle('darkened', darkened());
    const forced = largerText();
    const choose = () => root.classList.toggle('flow', forced || touch.matches);
    choose();
    touch.addEventListener('change', choose);
})();
