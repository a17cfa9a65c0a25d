// Firefox for the page's tests, driven by puppeteer-core over WebDriver BiDi (Debian packages
// no geckodriver). The Python tests talk to it in JSON lines on its standard input and
// output, one request a line, one answer a line:
//   {"op": "...", ...} -> {"value": ...} or {"error": "..."}
// Usage: node firefox_bridge.mjs LANGUAGE   (puppeteer-core found through NODE_PATH)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const language = process.argv[2] || 'el-GR';
// "touch": a touch screen is the main pointer, as on a phone or a tablet (pointer: coarse).
const touch = process.argv[3] === 'touch';
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kvz-firefox-'));
const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.KVZ_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
        'intl.accept_languages': language,
        'intl.locale.requested': language,
        // A page's test must not wait on updates, telemetry or a first-run page.
        'app.update.enabled': false,
        'browser.shell.checkDefaultBrowser': false,
        'datareporting.policy.dataSubmissionEnabled': false,
        'toolkit.telemetry.enabled': false,
        ...(touch ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1 } : {}),
    },
});
// A tab of its own: the one Firefox starts with does not get the window's focus when headless,
// and the page computes when the focus leaves a field only while its window has it.
const page = await browser.newPage();

const ops = {
    async goto({ url }) {
        // After a step back or forward in the tab's history, Firefox was seen to load the next
        // page without Puppeteer hearing of it: a navigation that times out stands if the tab
        // shows the page asked for (the tests then wait for what they need of it).
        try {
            await page.goto(url, { waitUntil: 'load', timeout: 5000 });
        } catch (error) {
            if (error.name !== 'TimeoutError' || page.url() !== url) throw error;
        }
    },
    // The browser's Back and Forward. A step within the page (its own history entries) is no
    // navigation to wait for: the test waits for what must follow.
    async back() {
        await Promise.race([page.goBack().catch(() => null),
            new Promise((resolve) => setTimeout(resolve, 500))]);
    },
    async forward() {
        await Promise.race([page.goForward().catch(() => null),
            new Promise((resolve) => setTimeout(resolve, 500))]);
    },
    async evaluate({ script, args }) {
        // The script is a function body that reads its arguments as `arguments`, as
        // WebDriver's Execute Script takes it.
        return page.evaluate((body, list) => {
            // eslint-disable-next-line no-new-func
            const value = new Function(body).apply(null, list);
            return value === undefined ? null : value;
        }, script, args || []);
    },
    async press({ key, shift }) {
        if (shift) await page.keyboard.down('Shift');
        await page.keyboard.press(key);
        if (shift) await page.keyboard.up('Shift');
    },
    async type({ text }) {
        await page.keyboard.type(text);
    },
    async click({ x, y, shift }) {
        if (shift) await page.keyboard.down('Shift');
        await page.mouse.click(x, y);
        if (shift) await page.keyboard.up('Shift');
    },
    async tap({ x, y }) {
        await page.touchscreen.tap(x, y);
    },
    async viewport({ width, height, phone }) {
        await page.setViewport({ width, height, isMobile: !!phone, hasTouch: !!phone });
    },
    async pdf({ file }) {
        await page.pdf({ path: file, format: 'A4', preferCSSPageSize: true });
    },
    async screenshot({ file, clip }) {
        await page.screenshot({ path: file, clip: clip || undefined });
    },
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
    if (!line.trim()) continue;
    const request = JSON.parse(line);
    if (request.op === 'quit') break;
    let answer;
    try {
        answer = { value: (await ops[request.op](request)) ?? null };
    } catch (error) {
        answer = { error: String(error && error.stack || error) };
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
}
await browser.close();
fs.rmSync(profile, { recursive: true, force: true });
