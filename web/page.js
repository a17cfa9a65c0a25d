// The browser edition's window: the same triggers, boxes and colour schemes as the desktop
// window, around the bill compiled to WebAssembly (createKvzBill, from entry.cpp, in the
// script that loader.js runs after this one). It takes Enter over from early.js.
'use strict';
(() => {
    if (window.kvzEarly) window.kvzEarly();
    const $ = (id) => document.getElementById(id);
    const form = $('FormKVZ_Calcs');
    const stage = $('Stage');
    const edits = [$('EditDayKWH'), $('EditNightKWH'), $('EditDays')];
    const lists = [$('ComboBoxKVA'), $('ComboBoxFPA')];
    const inputs = [...edits, ...lists]; // the five inputs the colour schemes come back to
    const box = $('MessageBox');
    const position = $('PositionWindow');
    let bill = null;

    // The decimal separator of the browser's language, as the desktop takes the user's:
    // looked up at each bill, so that a change of language takes effect at the next one.
    function separator() {
        try {
            const part = new Intl.NumberFormat(navigator.language || 'en-US')
                .formatToParts(1.5).find((p) => p.type === 'decimal');
            return part ? part.value : '.';
        } catch (e) {
            return '.';
        }
    }

    // --- the statement window's size ----------------------------------------------------------
    // In the form's layout the window keeps its own size, scaled down whole where the screen
    // is smaller; the flowing layout (page.css) fills the screen with it.
    // Worked out when the window opens and while it is open, not at start: reading the
    // page's width before its first paint would force the whole style and layout into the
    // script's own task, where it holds up the page.
    const flowing = () => document.documentElement.classList.contains('flow');
    function fitToScreen() {
        const width = document.documentElement.clientWidth || window.innerWidth;
        const size = (name) => parseFloat(getComputedStyle(position).getPropertyValue(name));
        const outer = Math.min(1, (width - 8) / size('--statement-width'),
            (window.innerHeight - 8) / size('--statement-height'));
        position.style.setProperty('--scale', String(flowing() ? 1 : Math.max(outer, 0.3)));
    }
    window.addEventListener('resize', () => { if (position.open) fitToScreen(); });

    // --- boxes ------------------------------------------------------------------------------
    // A box is modal: the page takes no input while it is open, and the focus comes back to
    // where it was once it closes. The returned promise settles then.
    //
    // A box opened as the focus left an input (a "leave": the input and where the focus went)
    // leaves the focus where the user moved it, as the window does: on the field, list, option
    // or button taken by Tab, Shift+Tab, a tap or a click, whose interrupted click stays
    // dropped. Where the tap took nothing that holds the focus (a blank spot), the input
    // itself has it again. A field that gets the focus so has its whole text selected, so
    // that the next number is typed over it.
    const usable = (el) => el && el !== document.body && !el.disabled
        && typeof el.focus === 'function' && el.isConnected && el.getClientRects().length > 0;
    let openBoxes = 0;
    const openBox = () => [box, position].find((d) => d.open);
    // The browser's Back closes an open box and stays on the page, as a phone's Back closes a
    // dialog: a box takes a step of the tab's history while it is open, and gives it back
    // when it is closed otherwise, so that Forward never opens it again and Back, with no box
    // open, leaves the page as before. The steps the page takes back itself are not Backs.
    let ownSteps = 0;
    // A page opened again on a box's step (reloaded while the box was open) has no box open.
    if (history.state && history.state.kvzBox) history.replaceState(null, '');
    window.addEventListener('popstate', (e) => {
        if (ownSteps > 0) {
            ownSteps -= 1;
            return;
        }
        const dialog = openBox();
        if (dialog) {
            dialog.close();
        } else if (e.state && e.state.kvzBox) {
            // Forward onto the step of a box that was closed: back off it.
            ownSteps += 1;
            history.back();
        }
    });
    function showModal(dialog, first, leave) {
        let before = document.activeElement;
        if (leave) before = usable(leave.to) && !leave.to.closest('dialog') ? leave.to : leave.input;
        openBoxes += 1;
        dialog.dataset.shown = String(Number(dialog.dataset.shown || 0) + 1);
        return new Promise((resolve) => {
            history.pushState({ kvzBox: true }, '');
            dialog.addEventListener('close', () => {
                if (history.state && history.state.kvzBox) {
                    ownSteps += 1;
                    history.back();
                }
                openBoxes -= 1;
                if (usable(before)) {
                    before.focus({ preventScroll: true });
                    if (leave && edits.includes(before)) selectAll(before);
                }
                resolve();
            }, { once: true });
            dialog.showModal();
            // A box opens at its top, with the focus on its first control: a long text on a
            // small screen scrolls under OK, which stays in sight (page.css).
            first.focus({ preventScroll: true });
            dialog.scrollTop = 0;
        });
    }

    // The box's text, with a web address and an e-mail address as links.
    function withLinks(element, text) {
        const parts = text.split(/(https?:\/\/[^\s]+|[\w.+-]+@[\w-]+(?:\.[\w-]+)+)/);
        element.replaceChildren(...parts.map((part, i) => {
            if (i % 2 === 0) return part;
            const link = document.createElement('a');
            link.href = part.includes('@') && !part.includes('/') ? 'mailto:' + part : part;
            if (!link.href.startsWith('mailto:')) {
                link.target = '_blank';
                link.rel = 'noopener';
            }
            link.textContent = part;
            return link;
        }));
    }

    function messageBox(kind, text, leave) {
        box.className = 'box ' + kind;
        // The window's captions (make_page.py writes them).
        $('MessageBoxCaption').textContent = box.dataset[kind];
        // Each CR, LF and CR LF is one line break.
        withLinks($('MessageBoxText'), text.replace(/\r\n?/g, '\n'));
        return showModal(box, $('MessageBoxOK'), leave);
    }
    $('MessageBoxOK').addEventListener('click', () => box.close());

    // --- the bill ---------------------------------------------------------------------------
    // A charge's caption and its amount, each in a span of its own, so that the phone layout
    // can set the amounts in a column; the bill gives them apart, and the text is the
    // window's: the prefix, then the amount.
    function showCaption(label, prefix, amount) {
        const head = prefix.trimEnd();
        if (label.textContent === `${head} ${amount}`) return;
        const headSpan = document.createElement('span');
        const amountSpan = document.createElement('span');
        headSpan.textContent = head;
        amountSpan.textContent = amount;
        label.replaceChildren(headSpan, ' ', amountSpan);
    }

    // One computation; resolves once an error box, if any, has been closed (leave: see
    // showModal). The field the last bill found bad is marked invalid until a bill passes.
    // Until the bill's module has loaded there is nothing to compute with: the first bill
    // once it has takes whatever the inputs hold then.
    const notice = $('SpokenNotice'); // what a screen reader is told of each new bill
    let refusedLast = false; // whether an error box refused the last computation
    // The controls as the last computation read them. A page that the back/forward cache
    // gives back is the form as the household left it, with its bill; WebKit resets each
    // option and field that asks for no autocompletion there all the same, in tasks of its own
    // that may run before or after this event, so each control is put back: at once, and
    // before each frame is drawn until three in a row have found the form as it was left (or
    // the household has changed something).
    const choices = [$('RadioButton1'), $('RadioButton2'), $('ComboBoxFPA'), $('ComboBoxKVA')];
    const choicesAndFields = () => [...choices.slice(0, 2).map((r) => r.checked),
        ...choices.slice(2).map((l) => l.selectedIndex), ...edits.map((e) => e.value)];
    let asLeft = null;
    window.addEventListener('pageshow', (e) => {
        if (!e.persisted || !asLeft) return;
        const left = asLeft;
        const putBack = () => {
            [choices[0].checked, choices[1].checked, choices[2].selectedIndex,
                choices[3].selectedIndex] = left.slice(0, 4);
            edits.forEach((edit, i) => { edit.value = left[4 + i]; });
        };
        let changed = false;
        const change = () => { changed = true; };
        form.addEventListener('input', change, { once: true });
        form.addEventListener('change', change, { once: true });
        let alike = 0;
        const keep = () => {
            if (changed || asLeft !== left) return;
            if (choicesAndFields().every((value, i) => value === left[i])) {
                alike += 1;
            } else {
                alike = 0;
                putBack();
            }
            if (alike < 3) requestAnimationFrame(keep);
        };
        putBack();
        requestAnimationFrame(keep);
    });
    function calculate(leave) {
        if (!bill) return Promise.resolve();
        // The count of computations, which the tests read as they read the window's.
        form.dataset.bills = String(Number(form.dataset.bills || 0) + 1);
        const reply = JSON.parse(bill.ccall('kvz_calculate', 'string',
            ['number', 'number', 'number', 'string', 'string', 'string', 'string'],
            [$('RadioButton1').checked ? 1 : 0, $('ComboBoxFPA').selectedIndex,
                $('ComboBoxKVA').selectedIndex, edits[0].value, edits[1].value,
                edits[2].value, separator()]));
        // What a screen reader is told of this bill besides the total, as the window tells
        // it: the night field's change of state. (A list's new item the browser says itself.)
        const said = [];
        if (reply.nightText !== undefined) edits[1].value = reply.nightText;
        if (edits[1].disabled === reply.nightEnabled) {
            const word = reply.nightEnabled ? notice.dataset.enabled : notice.dataset.disabled;
            said.push(`${edits[1].getAttribute('aria-label')} ${edits[1].value}, ${word}`);
        }
        edits[1].disabled = !reply.nightEnabled;
        asLeft = choicesAndFields();
        for (const edit of edits) {
            if (edit.id === reply.field) edit.setAttribute('aria-invalid', 'true');
            else edit.removeAttribute('aria-invalid');
        }
        if (reply.error) {
            refusedLast = true;
            return messageBox('error', reply.error, leave);
        }
        const total = $('LabelSumAll');
        const totalBefore = total.textContent;
        for (const label of reply.labels) showCaption($(label.name), label.prefix, label.amount);
        document.documentElement.classList.remove('pending');
        // The new total, once per bill that changes it or that mends a slip (also back to the
        // total before it), in the polite live region, which waits for what the screen reader
        // is saying. A text that the region holds already is told apart by a no-break space
        // at its end, which is not said: a region whose text stays is not read again.
        const mended = refusedLast;
        refusedLast = false;
        if (total.textContent !== totalBefore || said.length || mended) {
            said.push(total.textContent);
            const text = said.join('. ');
            notice.textContent = notice.textContent === text ? text + '\u00a0' : text;
        }
        for (const [name, visible] of Object.entries(reply.visible)) $(name).hidden = !visible;
        showTotal();
        return Promise.resolve();
    }

    // A trigger computes at once, as the window does; what follows it (the field's text
    // selected after Enter) waits for the error box, if one opened, to close. While a box is
    // open the page takes no input, so no second computation can start.
    function recalc(then, leave) {
        const done = calculate(leave);
        if (then) done.then(then);
    }

    // --- the triggers -----------------------------------------------------------------------
    function selectAll(edit) {
        edit.setSelectionRange(0, edit.value.length);
    }
    // A field taken by a tap, a click or Tab has its whole text selected by early.js, from
    // the first frame on; Enter computes, then selects it again.
    for (const edit of edits) {
        edit.addEventListener('keydown', (e) => {
            if (e.key !== 'Enter' || e.isComposing) return;
            // No keypress follows, so the box's OK cannot take this same Enter.
            e.preventDefault();
            recalc(() => selectAll(edit));
        });
    }
    $('ComboBoxFPA').addEventListener('keydown', (e) => {
        if (e.key !== 'Enter' || e.isComposing) return;
        e.preventDefault();
        recalc();
    });
    for (const list of lists) list.addEventListener('change', () => recalc());
    // Leaving an input for another control of the page commits it; a box opening over the
    // page, or the page losing the focus to another window, does not.
    for (const input of inputs) {
        input.addEventListener('blur', (e) => {
            // A move to a control of the page is one whatever the window's focus says
            // (WebKit may not count a window that a tap reached as focused).
            if (openBoxes > 0 || (!e.relatedTarget && !document.hasFocus())) return;
            if (e.relatedTarget && e.relatedTarget.closest('dialog')) return;
            recalc(null, { input, to: e.relatedTarget });
        });
        input.addEventListener('focus', () => { curControl = input; });
    }
    for (const radio of [$('RadioButton1'), $('RadioButton2')]) {
        radio.addEventListener('change', () => { if (radio.checked) recalc(); });
    }

    // --- the total in view ------------------------------------------------------------------
    // On the flowing layout the total with VAT stays at the foot of the visual viewport (above
    // an on-screen keyboard) while the totals are out of sight. Where the inputs stand beside
    // the bill it keeps to the bill's side, so that the fields stay clear of it with the
    // keyboard up; and it steps aside wherever it would lie over a control, which a tap there
    // must reach. A screen reader hears the total once per change (SpokenNotice, a live
    // region); the bar is hidden from it.
    const totalBar = $('TotalBar');
    const totals = $('LabelSumAll');
    const billSide = form.querySelector('.side.bill');
    const controls = [...form.querySelectorAll('input, select, button, label')];
    let totalsInSight = true;
    const overlap = (a, b) => Math.min(a.right, b.right) > Math.max(a.left, b.left)
        && Math.min(a.bottom, b.bottom) > Math.max(a.top, b.top);
    function placeTotalBar() {
        const view = window.visualViewport;
        const wanted = flowing() && !totalsInSight && !stage.hidden;
        if (!wanted) {
            totalBar.hidden = true;
            return;
        }
        totalBar.hidden = false;
        const lift = view ? Math.max(0, window.innerHeight - view.offsetTop - view.height) : 0;
        totalBar.style.transform = lift ? `translateY(${-lift}px)` : '';
        // The bill's side has a box of its own only where the two sides stand side by side.
        const side = billSide ? billSide.getBoundingClientRect() : null;
        totalBar.style.left = side && side.width > 0 && side.left > 0 ? `${side.left}px` : '';
        const bar = totalBar.getBoundingClientRect();
        if (controls.some((c) => c.getClientRects().length > 0
            && overlap(c.getBoundingClientRect(), bar))) {
            totalBar.hidden = true;
        }
    }
    let placing = 0;
    window.addEventListener('scroll', () => {
        if (!placing) placing = requestAnimationFrame(() => { placing = 0; placeTotalBar(); });
    }, { passive: true });
    window.addEventListener('resize', placeTotalBar);
    // The bar holds a copy of the label's caption and amount (showCaption's spans).
    function showTotal() {
        totalBar.replaceChildren(...[...totals.childNodes].map((node) => node.cloneNode(true)));
    }
    if ('IntersectionObserver' in window) {
        new IntersectionObserver((seen) => {
            totalsInSight = seen[seen.length - 1].isIntersecting;
            placeTotalBar();
        }).observe(totals);
    }
    totalBar.addEventListener('click', () => {
        totals.scrollIntoView({ block: 'center', behavior: 'smooth' });
    });
    if (window.visualViewport) {
        window.visualViewport.addEventListener('resize', placeTotalBar);
        window.visualViewport.addEventListener('scroll', placeTotalBar);
    }
    document.addEventListener('focusin', placeTotalBar);
    document.addEventListener('focusout', () => setTimeout(placeTotalBar, 0));
    // The layout is layout.js's to choose; the bar follows its choice.
    new MutationObserver(placeTotalBar)
        .observe(document.documentElement, { attributes: true, attributeFilter: ['class'] });

    // --- colour schemes ---------------------------------------------------------------------
    // The seven schemes' window and text colours, from the window's (make_page.py).
    const lookColors = JSON.parse(form.dataset.schemes);
    let lookIndex = 0;
    let lookStep = 0;
    let curControl = null;
    const tagged = [...form.querySelectorAll('[data-look-text]')];
    const look = $('ButtonLook');
    look.addEventListener('mousedown', (e) => {
        // Only a plain left press steps forwards and a Shift+left press backwards; any other
        // key or button held, or the second press of a double click, steps by nothing.
        const others = e.altKey || e.ctrlKey || e.metaKey || e.buttons & ~1 || e.detail > 1;
        if (e.button !== 0 || others) lookStep = 0;
        else lookStep = e.shiftKey ? -1 : 1;
    });
    look.addEventListener('click', () => {
        lookIndex += lookStep;
        if (lookIndex > lookColors.length - 1) lookIndex = 0;
        else if (lookIndex < 0) lookIndex = lookColors.length - 1;
        // The focus goes back without a scroll: the new colours stay in view.
        if (curControl && !curControl.disabled && curControl.offsetParent !== null) {
            curControl.focus({ preventScroll: true });
        }
        const [windowColour, textColour] = lookColors[lookIndex];
        form.style.background = windowColour;
        for (const el of tagged) el.style.color = textColour;
        form.dataset.look = String(lookIndex);
    });

    // --- the keyboard: Tab goes round the form's tab stops -------------------------------------
    // The page's elements stand in reading order, which is not the form's tab order (the
    // tariff options come after the buttons there), and a browser would leave the page after
    // its last control, where the window goes round to the first. So Tab and Shift+Tab are the
    // page's own: round the form's tab stops, or round an open box's controls.
    const tabStops = form.dataset.tabstops.split(' ').map($).filter(Boolean);
    function takesTab(el) {
        if (el.disabled || el.offsetParent === null) return false;
        // An option group is one stop: its selected option, or its first when none is.
        if (el.type === 'radio') {
            const group = tabStops.filter((r) => r.type === 'radio' && r.name === el.name);
            return el.checked || (!group.some((r) => r.checked) && group[0] === el);
        }
        return true;
    }
    function nextStop(stops, current, backwards) {
        const usable = stops.filter(takesTab);
        if (usable.length === 0) return null;
        let i = usable.indexOf(current);
        if (i < 0 && current && current.type === 'radio') {
            i = usable.findIndex((r) => r.type === 'radio' && r.name === current.name);
        }
        if (i < 0) return backwards ? usable[usable.length - 1] : usable[0];
        return usable[(i + (backwards ? usable.length - 1 : 1)) % usable.length];
    }
    document.addEventListener('keydown', (e) => {
        // Shift+Tab is a key of its own on X11 (ISO_Left_Tab), which WebKitGTK may name
        // "Unidentified": the key's place tells it.
        const tab = e.key === 'Tab' || e.code === 'Tab' || e.keyCode === 9;
        if (!tab || e.altKey || e.ctrlKey || e.metaKey || e.defaultPrevented) return;
        const dialog = openBox();
        const stops = dialog ? [...dialog.querySelectorAll('a[href], button, textarea')] : tabStops;
        const next = nextStop(stops, document.activeElement, e.shiftKey);
        if (!next) return;
        e.preventDefault();
        next.focus();
    });

    // --- information windows and Close ------------------------------------------------------
    // The texts travel in the bill's module: until it has loaded, the buttons wait.
    const infoText = (which) => (bill ? bill.ccall('kvz_text', 'string', ['number'], [which]) : null);
    for (const [button, which] of [['ButtonVersion', 0], ['ButtonAbout', 1]]) {
        $(button).addEventListener('click', () => {
            const text = infoText(which);
            if (text !== null) messageBox('information', text);
        });
    }
    $('ButtonThesi').addEventListener('click', () => {
        const text = infoText(2);
        if (text === null) return;
        const memo = $('PositionMemo');
        memo.value = text.replace(/\r\n?/g, '\n');
        memo.scrollTop = 0;
        memo.setSelectionRange(0, 0);
        fitToScreen();
        showModal(position, memo);
    });
    $('PositionOK').addEventListener('click', () => position.close());
    // The statement window closes by its OK only, as the desktop one has no close button.
    position.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') e.preventDefault();
    });
    position.addEventListener('cancel', (e) => e.preventDefault());
    // A page cannot end a program. An installed app's window closes; in a browser's tab the
    // calculator closes where it is, at the same address, with a button (or a reload) that
    // opens it again, so that the tab's history keeps it.
    const closed = $('Closed');
    function showClosed() {
        stage.hidden = true;
        totalBar.hidden = true;
        closed.hidden = false;
        $('ButtonReopen').focus();
    }
    $('ButtonClose').addEventListener('click', () => {
        const app = ['standalone', 'minimal-ui', 'fullscreen', 'window-controls-overlay']
            .some((mode) => window.matchMedia(`(display-mode: ${mode})`).matches);
        if (!app) {
            showClosed();
            return;
        }
        window.close();
        setTimeout(() => { if (!window.closed) showClosed(); }, 100);
    });
    $('ButtonReopen').addEventListener('click', () => location.reload());

    // --- start ------------------------------------------------------------------------------
    // The page comes with the first bill in it, worked out when the page was made by the
    // same bill module for the form's own inputs, so that the form shows whole at once; it is
    // shown with the browser's decimal separator, then worked out again once the module has
    // loaded.
    const sep = separator();
    if (sep !== form.dataset.startSeparator) {
        for (const amount of form.querySelectorAll('.result > span:last-child')) {
            amount.textContent = amount.textContent.replace(form.dataset.startSeparator, sep);
        }
    }
    showTotal();
    performance.mark('kvz-script');
    window.kvzBill.then(() => createKvzBill()).then((module) => {
        performance.mark('kvz-module');
        bill = module;
        lookIndex = 0;
        return calculate();
    }).then(() => {
        document.documentElement.dataset.ready = 'true';
        performance.mark('kvz-first-bill');
        // The first field takes the focus as in the window, its text selected (also where
        // the browser's window does not have the focus yet, and so fires no focus event),
        // unless the user has gone to a control already; on a touch screen that would bring
        // up the keyboard over the bill, so there it waits for a tap.
        const untouched = !document.activeElement || document.activeElement === document.body;
        if (untouched && !window.matchMedia('(pointer: coarse)').matches) {
            edits[0].focus();
            selectAll(edits[0]);
        }
    }).catch((error) => {
        const failure = $('NoScript');
        failure.textContent = 'Ο υπολογισμός δεν φορτώθηκε: ' + error;
        failure.hidden = false;
    });

    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
        // A visit after a new version was published opens the old one from the worker's
        // cache, and the browser fetches the new worker meanwhile, which takes over once it
        // has the new files (sw.js). A page the user has not touched yet is then opened again,
        // so that the new version is the one on the screen from this visit on; one in use
        // keeps what has been typed, and the next visit has the new version.
        const updating = navigator.serviceWorker.controller !== null;
        let touched = false;
        for (const kind of ['keydown', 'pointerdown']) {
            document.addEventListener(kind, () => { touched = true; }, { capture: true, once: true });
        }
        navigator.serviceWorker.addEventListener('controllerchange', () => {
            if (updating && !touched) location.reload();
        });
        navigator.serviceWorker.register('sw.js').catch(() => {});
    }
})();
