// The first bill of the page, worked out when the page is made: the bill module the page
// ships (built for the web), run by node on the form's own inputs. Prints the bill's reply.
// Usage: node start_bill.js BILL.js NIGHT VAT SUPPLY DAY NIGHT_KWH DAYS SEPARATOR
'use strict';
const fs = require('fs');

const [bill, ...inputs] = process.argv.slice(2);
// What the module, built for a browser only, looks for before it loads.
globalThis.window = globalThis;
globalThis.self = globalThis;
globalThis.document = { currentScript: null };
(0, eval)(`${fs.readFileSync(bill, 'utf8')}\n;globalThis.createKvzBill = createKvzBill;`);
globalThis.createKvzBill().then((module) => {
    const [night, vat, supply, day, nightKwh, days, separator] = inputs;
    process.stdout.write(module.ccall('kvz_calculate', 'string',
        ['number', 'number', 'number', 'string', 'string', 'string', 'string'],
        [Number(night), Number(vat), Number(supply), day, nightKwh, days, separator]));
});
