// The page in a real browser: Debian's Chromium, driven by playwright-core,
// loads the assembled page from a plain static server and runs it as a user
// would.  The native program is the oracle: pi.out byte for byte, the digit
// count's messages, and the report of the same histories.
//
//   node page_test.mjs TEST_PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER PAGE_FOLDER
//
// TEST_PAGE_FOLDER is the page's test build, whose address sets its test
// hooks; PAGE_FOLDER the page users get, which must have none.
// Screenshots of the page (desktop and phone) are left in ARTIFACT_FOLDER.
// The browser is CHROMIUM, or /usr/bin/chromium, or `chromium` on PATH.
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { newBuildOnEachHost, serviceWorkerActive, twoPagesOffline } from './deploys.mjs';
import { serve } from './serve.mjs';
import { check, checkTable, checkValueField, comparisonFixture, equal, findBrowser, nativeProgram, runCases,
  shareFixture, shownRows, tableCells, workFolder } from './support.mjs';

const [folder, hostProgram, artifacts, productionFolder] = process.argv.slice(2).map((a) => a && resolve(a));
if (!productionFolder) {
  console.error('usage: node page_test.mjs TEST_PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER PAGE_FOLDER');
  process.exit(2);
}

const work = workFolder('corvane-page-');
const { host, resultFile: hostResultFile } = nativeProgram(hostProgram, work);

// ---- The page

let browser, server, production;
const pageErrors = [];

async function openPage(query = '', options = {}) {
  // The service worker would answer the page's requests before any route:
  // only the cases of offline use let it.
  const context = options.newContext ? await options.newContext() :
    await browser.newContext({ acceptDownloads: true, serviceWorkers: 'block', ...options.context });
  if (options.initScript) await context.addInitScript(options.initScript, options.initArg);
  if (options.route) await context.route('**/worker.js', options.route);
  for (const [pattern, handler] of options.routes || []) await context.route(pattern, handler);
  const page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto((options.base || server.url) + query);
  await page.waitForFunction(() => !document.getElementById('start').disabled ||
    !document.getElementById('unsupported').hidden);
  return page;
}

// A route of worker.js that runs `script` in the Worker before its own.
const prepended = (script) => async (route) => {
  const body = await (await route.fetch()).text();
  route.fulfill({ contentType: 'text/javascript', body: script + '\n' + body });
};

const text = (page, id) => page.evaluate((id) => document.getElementById(id).textContent, id);

// Fills the form, starts a run and waits for its end; `during` runs while it computes.
async function runOnPage(page, { digits, copies = 1, name = 'Test browser', during } = {}) {
  await page.fill('#digits', String(digits));
  await page.fill('#copies', String(copies));
  await page.fill('#environment', name);
  await page.evaluate(() => { delete document.body.dataset.run; });
  await page.click('#start');
  await page.waitForFunction(() => document.body.dataset.run === 'running');
  if (during) await during(page);
  await page.waitForFunction(() => document.body.dataset.run === 'done', null, { timeout: 240000 }).catch(async (error) => {
    const state = await page.evaluate(() => ['progress-text', 'run-error', 'form-message']
      .map((id) => `${id}: ${JSON.stringify(document.getElementById(id).textContent)}`).join(', '));
    throw new Error(`${error.message} (${digits} digits, ${copies} copies; ${state})`);
  });
}

async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return readFileSync(await download.path());
}

// corvane.dat as the origin's private file system holds it, or null.
const storedHistory = (page) => page.evaluate(async () => {
  const root = await navigator.storage.getDirectory();
  try {
    return await (await (await root.getFileHandle('corvane.dat')).getFile()).text();
  } catch {
    return null;
  }
});

// Stores `text` as the page's corvane.dat and loads the page again over it.
async function storeHistory(page, text) {
  await page.evaluate(async (text) => {
    const root = await navigator.storage.getDirectory();
    const writable = await (await root.getFileHandle('corvane.dat', { create: true })).createWritable();
    await writable.write(text);
    await writable.close();
  }, text);
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('start').disabled);
}

// ---- The cases

const cases = [];
const test = (name, body) => cases.push({ name, body });

test('pi.out of 1000 and 16000 digits is the native program\'s, byte for byte, and verified', async () => {
  for (const digits of [1000, 16000]) {
    const page = await openPage();
    await runOnPage(page, { digits });
    equal(await text(page, 'run-error'), '', `run error at ${digits}`);
    check(Buffer.compare(await downloaded(page, '#pi-out'), hostResultFile(digits)) === 0,
      `pi.out of ${digits} digits differs from the host program's`);
    equal(await page.getAttribute('#verdict', 'class'), 'verified', `verdict at ${digits}`);
    check((await text(page, 'verdict')).includes(`all ${digits} digits match the reference`),
      `verdict at ${digits}: ${await text(page, 'verdict')}`);
    await page.context().close();
  }
});

test('an engine without WebAssembly SIMD computes with the portable kernels, the same pi.out', async () => {
  const page = await openPage('', {
    route: async (route) => {
      const script = await (await route.fetch()).text();
      route.fulfill({ contentType: 'text/javascript', body: 'WebAssembly.validate = () => false;\n' + script });
    },
  });
  const modules = [];
  page.on('request', (request) => { if (request.url().endsWith('.wasm')) modules.push(request.url().replace(/.*\//, '')); });
  await runOnPage(page, { digits: 16000 });
  equal(await text(page, 'kernels'), 'portable', 'kernels');
  check(modules.length > 0 && modules.every((m) => m === 'corvane_web_portable.wasm'), `modules loaded: ${modules}`);
  check(Buffer.compare(await downloaded(page, '#pi-out'), hostResultFile(16000)) === 0,
    'pi.out of the portable kernels differs from the host program\'s');
  await page.context().close();

  const simd = await openPage();
  equal(await text(simd, 'kernels'), 'WebAssembly SIMD lanes', 'kernels of an engine with SIMD');
  await simd.context().close();
});

test('a run of 16000 digits appends its history line, and corvane.dat downloads as stored', async () => {
  const page = await openPage();
  const name = 'Tablet Ünïcode 🚀 browser';
  await runOnPage(page, { digits: 16000, name });
  const duration = (await text(page, 'duration')).match(/^Duration is (.{16}) seconds$/);
  check(duration, `duration record: ${await text(page, 'duration')}`);
  const seconds = Number(duration[1].trim());
  check(seconds >= 1, `16000 digits took only ${seconds} s: no history line to check`);
  const history = await storedHistory(page);
  const file = (await downloaded(page, '#history-download')).toString('utf8');
  equal(file, history, 'downloaded corvane.dat');
  const lines = history.split('\n');
  equal(lines.length, 3, 'lines of the history (name, result, end)');
  equal(lines[0], name, 'name line');
  equal(lines[2], '', 'the end of the history');
  // The name field is 50 bytes of UTF-8: the rocket takes four.
  const line = Buffer.from(lines[1], 'utf8');
  equal(line.length, 66, 'bytes of the result line');
  equal(line.subarray(0, 50).toString('utf8'), name.padEnd(50 - (Buffer.byteLength(name) - name.length)), 'name field');
  const field = line.subarray(51).toString('latin1');
  check(/^ +[0-9.]+ {4}$/.test(field) && field.length === 15, `value field: ${JSON.stringify(field)}`);
  checkValueField(field, 16000, duration[1], 'benchmark value');
  equal(await text(page, 'value'), `Benchmark value for ${name} is ${field}`, 'the value shown');
  await page.context().close();
});

// The ways to the history's file that the test build can force: the access
// handle of a private file, or a writable stream where access handles are
// missing or refused.
const historyWays = [['an access handle', ''], ['no access handle', '&test-sync-handles=missing'],
  ['refused access handles', '&test-sync-handles=refused']];

test('two tabs that finish at once each add their line, in each way to the history', async () => {
  for (const [way, query] of historyWays) {
    const context = await browser.newContext({ serviceWorkers: 'block' });
    const tabs = [];
    for (let k = 0; k < 2; ++k) {
      const tab = await context.newPage();
      tab.on('pageerror', (error) => pageErrors.push(error.message));
      await tab.goto(server.url + '?test-hold-history=1500' + query);
      await tab.waitForFunction(() => !document.getElementById('start').disabled);
      equal(await visible(tab, '#history-none'), false, `the notice with ${way}`);
      tabs.push(tab);
    }
    await Promise.all(tabs.map((tab) => runOnPage(tab, { digits: 16000, name: 'Two tabs' })));
    for (const tab of tabs) equal(await text(tab, 'history-message'), '', `the history's message with ${way}`);
    const lines = (await storedHistory(tabs[0])).split('\n');
    equal(lines.length, 4, `lines of the history with ${way} ${JSON.stringify(lines)}`);
    equal(lines[0], 'Two tabs', `name line with ${way}`);
    for (const line of lines.slice(1, 3)) check(line.startsWith('Two tabs'.padEnd(50) + ' '), `result line ${line}`);
    // The history is the page's one file, and a reload reads it.
    const names = await tabs[0].evaluate(async () => {
      const names = [];
      for await (const name of (await navigator.storage.getDirectory()).keys()) names.push(name);
      return names;
    });
    equal(JSON.stringify(names), '["corvane.dat"]', `the private files with ${way}`);
    await tabs[1].reload();
    await tabs[1].waitForFunction(() => !document.getElementById('start').disabled);
    check((await text(tabs[1], 'history-text')).includes('Two tabs'), `the history's view after a reload with ${way}`);
    await context.close();
  }
});

test('copies agree and record a rate line; a word changed in one copy fails the run', async () => {
  const page = await openPage();
  await runOnPage(page, { digits: 16000, copies: 2, name: 'Two copies' });
  check(Buffer.compare(await downloaded(page, '#pi-out'), hostResultFile(16000)) === 0, 'pi.out of 2 copies');
  const lines = (await storedHistory(page)).split('\n');
  equal(lines[0], 'Two copies', 'name line');
  check(lines[1].startsWith('Two copies [2 copies]'.padEnd(50) + ' '), `rate line ${lines[1]}`);
  await page.context().close();

  const changes = [
    // copy:value:word, digits, the message
    ['2:pi:1', 16000, 'Verification failed: copy 2 differs from copy 1 in pi at word 1.'],
    ['3:5:7', 1000, 'Verification failed: copy 3 differs from copy 1 in arctg(1/5) at word 7.'],
    // The guard word is in no block of pi.out, and still compared.
    ['2:239:251', 1000, 'Verification failed: copy 2 differs from copy 1 in arctg(1/239) at word 251.'],
  ];
  for (const [change, digits, message] of changes) {
    const faulty = await openPage(`?test-change-copy=${change}`);
    await runOnPage(faulty, { digits, copies: 3 });
    equal(await text(faulty, 'verdict'), message, `verdict for ${change}`);
    equal(await faulty.getAttribute('#verdict', 'class'), 'failed', `verdict's look for ${change}`);
    check(!await storedHistory(faulty), `history after ${change}`);
    equal(await text(faulty, 'value'), '', `the value shown beside the failed verdict for ${change}`);
    // The duration record comes before the comparison, as the program shows it.
    check(/^Duration is .{16} seconds$/.test(await text(faulty, 'duration')),
      `the duration record beside the failed verdict for ${change}: ${await text(faulty, 'duration')}`);
    await faulty.context().close();
  }
});

// Counts the Workers the page starts, in globalThis.workersStarted.
function countWorkers() {
  const Original = Worker;
  globalThis.workersStarted = 0;
  globalThis.Worker = class extends Original {
    constructor(...args) {
      super(...args);
      ++globalThis.workersStarted;
    }
  };
}

const visible = (page, selector) => page.isVisible(selector);

test('one press is one run, and no earlier result shows during a run or after a failed one', async () => {
  const page = await openPage('?test-die-copy=2', { initScript: countWorkers });
  // The first view: no outcome, not even its labels.
  equal(await visible(page, '#outcome'), false, 'the outcome on the first view');
  equal(await visible(page, 'text=Benchmark value'), false, 'the value\'s label on the first view');
  const helpers = await page.evaluate(() => globalThis.workersStarted);
  await page.fill('#digits', '1000');
  await page.fill('#copies', '1');
  const presses = [
    // how the button is pressed twice
    ['two clicks in one task', () => page.evaluate(() => {
      const start = document.getElementById('start');
      start.click();
      start.click();
    })],
    ['a double click', () => page.dblclick('#start')],
  ];
  let runs = 0;
  for (const [how, press] of presses) {
    await page.evaluate(() => { delete document.body.dataset.run; });
    await press();
    await page.waitForFunction(() => document.body.dataset.run === 'done', null, { timeout: 240000 });
    ++runs;
    equal(await page.evaluate(() => globalThis.workersStarted), helpers + runs, `Workers started after ${how}`);
    equal(await page.getAttribute('#verdict', 'class'), 'verified', `verdict after ${how}`);
    equal(await visible(page, '#outcome'), true, `the outcome after ${how}`);
  }

  // The next run fails (its second copy dies): the verified outcome is gone during it and after it.
  await runOnPage(page, {
    digits: 1000,
    copies: 2,
    during: async () => {
      equal(await visible(page, '#outcome'), false, 'the outcome during a run');
      equal(await text(page, 'verdict'), '', 'the verdict during a run');
    },
  });
  check((await text(page, 'run-error')).length > 0, 'no error after a Worker died');
  equal(await visible(page, '#outcome'), false, 'the outcome after a failed run');
  for (const id of ['duration', 'value', 'verdict']) equal(await text(page, id), '', `${id} after a failed run`);
  await page.context().close();
});

test('the digit count is read as the console reads it, with the console\'s own answer to a bad one', async () => {
  const page = await openPage();
  // A count below 4 is echoed and asked for again, without a message, as on the console.
  const askedAgain = (count) => `${count}  has been entered.\nEnter number of digits for pi [4;256000]`;
  // typed, the page's message, whether the host program's console says the same (or what it says)
  const counts = [
    // A comma before any digit keeps the count the field held before.
    [',', '16000  has been accepted.', false],
    ['1000', '1000  has been accepted.', true],
    ['1001', '1004  has been accepted.', true],
    ['4', '4  has been accepted.', true],
    ['  16000, or so', '16000  has been accepted.', true],
    ['256000', '256000  has been accepted.', false],
    ['256001', 'You misspelled. 256000 is maximum. Retry, please.', true],
    ['3', askedAgain(3).replace('\n', ' '), askedAgain(3)],
    ['-5', askedAgain(-5).replace('\n', ' '), askedAgain(-5)],
    ['12x', 'Invalid value specified.', true],
    ['1.5', 'Invalid value specified.', true],
    ['2147483648', 'Invalid value specified.', true],
    ['', 'Invalid value specified.', true],
  ];
  for (const [typed, message, native] of counts) {
    await page.fill('#digits', typed);
    await page.waitForFunction((m) => document.getElementById('form-message').textContent.startsWith(m), message,
      { timeout: 60000 }).catch(() => {});
    const shown = await text(page, 'form-message');
    check(shown.startsWith(message), `count ${JSON.stringify(typed)}: ${JSON.stringify(shown)}`);
    if (native) {
      const console = host(`${typed}\nx\n`).stdout;
      const said = native === true ? message : native;
      check(console.includes(said), `count ${JSON.stringify(typed)}: the host program does not say "${said}"`);
    }
  }
  equal(await page.isDisabled('#start'), false, 'start button');
  await page.fill('#digits', '12x');
  await page.click('#start');
  await page.waitForTimeout(300);
  equal(await page.evaluate(() => document.body.dataset.run), undefined, 'a run with a bad count');
  await page.context().close();
});

test('the name is proposed from the browser, or copied from the history\'s last name', async () => {
  const firefox = 'Mozilla/5.0 (X11; Linux x86_64; rv:131.0) Gecko/20100101 Firefox/131.0';
  const safari = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
    'Version/17.4 Mobile/15E148 Safari/604.1';
  const browsers = [
    // navigator's userAgentData (or none: its userAgent then), logical processors, memory in GB, the name proposed
    [{ brands: [{ brand: 'Not)A;Brand', version: '99' }, { brand: 'Chromium', version: '130' },
      { brand: 'Google Chrome', version: '130' }], platform: 'Android' }, null, 8, 4,
    'Android Google Chrome 130 @ 8 threads 4 GB RAM'],
    [null, firefox, 2, undefined, 'Linux Firefox 131 @ 2 threads'],
    [null, safari, 6, undefined, 'iOS 17 Safari 17 @ 6 threads'],
    // Too long: the memory goes first, then the processor count, then the system.
    [{ brands: [{ brand: 'A Browser With A Rather Long Brand Name', version: '12' }], platform: 'Windows' }, null, 16, 32,
      'A Browser With A Rather Long Brand Name 12 @'],
  ];
  for (const [data, agent, threads, memory, expected] of browsers) {
    const page = await openPage('', {
      initScript: ([data, agent, threads, memory]) => {
        const define = (name, value) => Object.defineProperty(Navigator.prototype, name, { get: () => value });
        define('userAgentData', data || undefined);
        if (agent) define('userAgent', agent);
        define('hardwareConcurrency', threads);
        define('deviceMemory', memory);
      },
      initArg: [data, agent, threads, memory],
    });
    equal(await page.inputValue('#environment'), expected, `the name proposed for ${JSON.stringify(data || agent)}`);
    await page.context().close();
  }

  // A history whose last line is a rate line: the name is the last one that is none.
  const page = await openPage();
  await storeHistory(page, 'Old box\nMy desk \u00e9\n' + 'My desk \u00e9 [4 copies]'.padEnd(49) + ' ' + '120555.7'.padStart(11) + '    \n');
  equal(await page.inputValue('#environment'), 'My desk \u00e9', 'the name copied from the history');
  await page.context().close();
});

test('comparing two histories shows and downloads the native report\'s table and chart', async () => {
  const desk = 'Desk PC\n' + ['86634.05', '86375.33', '86116.61'].map((v) => 'Desk PC'.padEnd(50) + ' ' + v.padStart(11) + '    \n').join('') +
    'Desk PC [15 copies]'.padEnd(50) + ' ' + '1290871.'.padStart(11) + '    \n' +
    '<b>Laptop & "co"</b>, ok\n' + '<b>Laptop & "co"</b>, ok'.padEnd(50) + ' ' + '0.3932160E+08'.padStart(15) + '\n';
  // As Windows PowerShell writes it: UTF-16LE after its mark, CR LF.
  const laptopText = 'Laptop\r\n' + 'Laptop'.padEnd(50) + ' ' + '41230.77'.padStart(11) + '    \r\n' +
    'Laptop'.padEnd(50) + ' ' + '40987.12'.padStart(11) + '    \r\n';
  const laptop = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(laptopText, 'utf16le')]);
  // A history larger than the block the page feeds the report with, whose
  // two-byte character and result line straddle the first block's end.
  const block = 1 << 20;
  const note = '# a note of this history, no result'.padEnd(99) + '\n';
  const unicode = Buffer.from('\u00dcn\u00efcode box'.padEnd(48) + ' ' + '12345.67'.padStart(11) + '    \n');
  const head = Buffer.from(desk + note.repeat(Math.floor((block - desk.length) / note.length)));
  const big = Buffer.concat([head, Buffer.from('#'.repeat(block - 1 - head.length - 1) + '\n'), unicode,
    Buffer.from(note.repeat(3))]);
  check(big.indexOf(0xc3) === block - 1, 'the fixture\'s character is not at the block\'s end');
  const files = { 'desk.dat': big, 'laptop.dat': laptop };
  const paths = Object.entries(files).map(([name, content]) => {
    const path = join(work, name);
    writeFileSync(path, content);
    return path;
  });
  const csv = host('', ['--report', '--csv', ...paths]);
  equal(csv.status, 0, 'status of the host program\'s report');
  const expected = shownRows(host, paths);
  const tableText = Buffer.from(host('', ['--report', ...paths]).stdout, 'latin1').toString('utf8');
  const chartRun = host('', ['--report', '--chart', 'chart.svg', ...paths]);
  const chart = readFileSync(join(chartRun.dir, 'chart.svg'));

  const page = await openPage();
  await page.setInputFiles('#histories', paths);
  await page.waitForFunction(() => document.body.dataset.report === 'done');
  const shown = await page.evaluate(() => [...document.querySelectorAll('#report-table tr')]
    .map((tr) => [...tr.children].map((cell) => cell.textContent)));
  equal(JSON.stringify(shown.slice(1)), JSON.stringify(expected.slice(1)), 'the page\'s table against corvane --report');
  // Its headings are the console table's words (which part the copies into sections).
  const words = tableText.split('\n').filter((l) => l.startsWith('environment')).flatMap((l) => l.trim().split(/ {2,}/));
  for (const heading of shown[0]) check(heading === 'copies' || words.includes(heading), `the heading ${heading}`);
  equal(await text(page, 'report-text'), tableText, 'the console form against corvane --report');
  await page.waitForFunction(() => document.getElementById('report-chart').naturalWidth > 0);
  check(Buffer.compare(await downloaded(page, '#report-csv-download'), Buffer.from(csv.stdout, 'latin1')) === 0,
    'the CSV download against corvane --report --csv');
  check(Buffer.compare(await downloaded(page, '#report-chart-download'), chart) === 0,
    'the chart download against corvane --report --chart');
  await page.context().close();
});

// Records the size of every Blob read in globalThis.reads; the reads after
// the first globalThis.readsAllowed fail as a file changed on disk fails.
function watchReads() {
  const read = Blob.prototype.arrayBuffer;
  globalThis.reads = [];
  Blob.prototype.arrayBuffer = function () {
    globalThis.reads.push(this.size);
    if (globalThis.reads.length > (globalThis.readsAllowed ?? Infinity))
      return Promise.reject(new DOMException('The requested file could not be read', 'NotReadableError'));
    return read.call(this);
  };
}

const reportRows = (page) => page.evaluate(() => [...document.querySelectorAll('#report-table tr')]
  .map((tr) => [...tr.children].map((cell) => cell.textContent)));

test('an import is read in slices; one that cannot be read is said, and the last report is gone', async () => {
  const line = (name, value) => name.padEnd(50) + ' ' + value.padStart(11) + '    \n';
  const history = 'Big box\n' + line('Big box', '1234.567') + '# a note\n'.repeat(400000) + line('Big box', '1300.000');
  const paths = ['big.dat', 'again.dat'].map((name) => {
    const path = join(work, name);
    writeFileSync(path, history);
    return path;
  });
  const page = await openPage('', { initScript: watchReads });
  await page.setInputFiles('#histories', paths[0]);
  await page.waitForFunction(() => document.body.dataset.report === 'done');
  const rows = await reportRows(page);
  equal(rows.length, 2, `rows of the report ${JSON.stringify(rows)}`);
  equal(rows[1][2], '2', 'runs of the big history');
  const reads = await page.evaluate(() => globalThis.reads);
  check(Math.max(...reads) <= 1 << 20, `a read of ${Math.max(...reads)} bytes of a ${history.length}-byte file`);
  equal(reads.reduce((a, b) => a + b, 0), history.length, 'bytes read');

  await page.evaluate(() => {
    globalThis.readsAllowed = globalThis.reads.length + 1;
    delete document.body.dataset.report;
  });
  await page.setInputFiles('#histories', paths[1]);
  await page.waitForFunction(() => document.body.dataset.report === 'done');
  const message = await text(page, 'report-message');
  check(message.includes('again.dat could not be read') && message.includes('could not be read'),
    `the message of a read that failed: ${message}`);
  equal((await reportRows(page)).length, 0, 'rows of the last report after a failed read');
  for (const selector of ['#report-chart', '#report-downloads', '#report-console'])
    equal(await visible(page, selector), false, `${selector} after a failed read`);
  await page.context().close();
});

// A history of 150000 environments of one result each, all values
// different, as corvane.dat in `work`: some 12 MB, made once.
let manyEnvironmentsPath = null;
function manyEnvironments() {
  if (manyEnvironmentsPath) return manyEnvironmentsPath;
  const count = 150000;
  const parts = [];
  for (let k = 0; k < count; ++k) {
    const name = `Machine ${k}`;
    const value = (10000 + ((k * 7919) % count) / 100).toFixed(2);
    parts.push(name + '\n' + name.padEnd(50) + ' ' + value.padStart(11) + '    \n');
  }
  manyEnvironmentsPath = join(work, 'many.dat');
  writeFileSync(manyEnvironmentsPath, parts.join(''));
  return manyEnvironmentsPath;
}

// Keeps the longest task of the page's own thread in globalThis.longestTask
// (reset by setting it to 0), and each share the reading's bar shows, in
// globalThis.readShares.
function watchMainThread() {
  globalThis.longestTask = 0;
  globalThis.readShares = [];
  const tasks = new PerformanceObserver((list) => {
    for (const task of list.getEntries()) globalThis.longestTask = Math.max(globalThis.longestTask, task.duration);
  });
  tasks.observe({ type: 'longtask' });
  globalThis.takeTasks = () => tasks.takeRecords().forEach((task) => {
    globalThis.longestTask = Math.max(globalThis.longestTask, task.duration);
  });
  document.addEventListener('DOMContentLoaded', () => {
    const bar = document.getElementById('report-progress');
    new MutationObserver(() => globalThis.readShares.push(bar.value)).observe(bar, { attributeFilter: ['value'] });
  });
}

const longestTask = (page) => page.evaluate(() => {
  globalThis.takeTasks();
  return globalThis.longestTask;
});

test('a comparison of 150000 environments is shown a piece at a time, and the page never stalls', async () => {
  const path = manyEnvironments();
  const csv = host('', ['--report', '--csv', path]);
  equal(csv.status, 0, 'status of the host program\'s report');
  const expected = shownRows(host, [path]);
  const page = await openPage('', { initScript: watchMainThread });
  await page.evaluate(() => { globalThis.takeTasks(); globalThis.longestTask = 0; });
  await page.setInputFiles('#histories', path);
  await page.waitForFunction(() => document.body.dataset.report === 'done', null, { timeout: 120000 });
  // A frame's budget is some 50 ms; a loaded machine may take many times that, never seconds.
  const bound = 2000;
  let longest = await longestTask(page);
  check(longest < bound, `the page's thread stalled for ${longest} ms during the comparison`);
  const rows = await reportRows(page);
  equal(JSON.stringify(rows.slice(1)), JSON.stringify(expected.slice(1, 101)), 'the first rows shown against the report');
  check((await text(page, 'report-shown')).includes('100 of 150000 environments'), await text(page, 'report-shown'));
  const shares = await page.evaluate(() => globalThis.readShares);
  check(shares.some((share) => share > 0 && share < 1) && shares.every((share, k) => !k || share >= shares[k - 1]),
    `the reading's progress ${JSON.stringify(shares)}`);
  equal(await visible(page, '#report-progress'), false, 'the reading\'s bar after the comparison');

  await page.click('#report-more');
  await page.waitForFunction(() => document.querySelectorAll('#report-table tbody tr').length === 200);
  equal(JSON.stringify((await reportRows(page)).slice(101)), JSON.stringify(expected.slice(101, 201)),
    'the rows shown next against the report');
  check(Buffer.compare(await downloaded(page, '#report-csv-download'), Buffer.from(csv.stdout, 'latin1')) === 0,
    'the CSV download of all environments against corvane --report --csv');
  longest = await longestTask(page);
  check(longest < bound, `the page's thread stalled for ${longest} ms for the next rows and the download`);
  await page.context().close();
});

// A script that keeps a Worker's WebAssembly memory to `mib` MiB, as a
// browser that has no more to give.
const memoryLimit = (mib) => `{
  const grow = WebAssembly.Memory.prototype.grow;
  WebAssembly.Memory.prototype.grow = function (pages) {
    if (this.buffer.byteLength / 65536 + pages > ${mib * 16}) throw new RangeError('no more memory');
    return grow.call(this, pages);
  };
}`;

test('a comparison larger than the module\'s memory says so as the program does, and the next is shown', async () => {
  const page = await openPage('', { route: prepended(memoryLimit(32)) });
  await page.setInputFiles('#histories', manyEnvironments());
  await page.waitForFunction(() => document.body.dataset.report === 'done', null, { timeout: 120000 });
  equal(await text(page, 'report-message'),
    'The histories could not be compared: not enough memory for the report of these histories', 'the message');
  equal((await reportRows(page)).length, 0, 'rows of a comparison without the memory');
  const fixture = comparisonFixture({ host }, work);
  await page.evaluate(() => { delete document.body.dataset.report; });
  await page.setInputFiles('#histories', fixture.paths);
  await page.waitForFunction(() => document.body.dataset.report === 'done');
  checkTable(await reportRows(page), fixture);
  await page.context().close();
});

test('downloads and the own comparison are of the history as stored at that moment', async () => {
  const context = await browser.newContext({ acceptDownloads: true, serviceWorkers: 'block' });
  const tabs = [];
  for (let k = 0; k < 2; ++k) {
    const tab = await context.newPage();
    tab.on('pageerror', (error) => pageErrors.push(error.message));
    await tab.goto(server.url);
    await tab.waitForFunction(() => !document.getElementById('start').disabled);
    tabs.push(tab);
  }
  const [running, idle] = tabs;
  await running.check('#with-own');
  await running.waitForFunction(() => document.body.dataset.report === 'done');
  const runs = async (tab, count) => {
    await tab.waitForFunction((count) => {
      const row = document.querySelectorAll('#report-table tbody tr')[0];
      return row && row.children[2].textContent === String(count);
    }, count, { timeout: 30000 }).catch(() => {});
    const rows = await reportRows(tab);
    equal(rows[1] && rows[1][2], String(count), `runs in the own comparison ${JSON.stringify(rows)}`);
  };
  for (let count = 1; count <= 2; ++count) {
    await runOnPage(running, { digits: 16000, name: 'Stored now' });
    await runs(running, count);
    const stored = await storedHistory(idle);
    equal((await downloaded(idle, '#history-download')).toString('utf8'), stored, `the idle tab's download, run ${count}`);
    equal((await downloaded(running, '#history-download')).toString('utf8'), stored, `the running tab's download, run ${count}`);
  }
  await idle.check('#with-own');
  await idle.waitForFunction(() => document.body.dataset.report === 'done');
  await runs(idle, 2);
  await context.close();
});

// A share sheet as a phone has it, which keeps what it was given.
const shareSheet = () => {
  navigator.share = async (data) => { globalThis.sharedData = data; };
};
const address = (page) => page.evaluate(() => location.href.split('#')[0]);

test('link: Share hands over the native link of the comparison; Copy link copies it', async () => {
  const fixture = comparisonFixture({ host }, work);
  const phone = await openPage('', { initScript: shareSheet });
  const { link } = shareFixture({ host }, fixture, await address(phone));
  equal(await text(phone, 'share-comparison'), 'Share', 'the control where the browser has a share sheet');
  await phone.setInputFiles('#histories', fixture.paths);
  await phone.waitForFunction(() => document.body.dataset.report === 'done');
  await phone.click('#share-comparison');
  await phone.waitForFunction(() => globalThis.sharedData);
  equal(await phone.evaluate(() => globalThis.sharedData.url), link, 'the shared link against corvane --report --link');
  await phone.context().close();

  const desk = await openPage('', { context: { permissions: ['clipboard-read', 'clipboard-write'] } });
  equal(await text(desk, 'share-comparison'), 'Copy link', 'the control without a share sheet');
  await desk.setInputFiles('#histories', fixture.paths);
  await desk.waitForFunction(() => document.body.dataset.report === 'done');
  await desk.click('#share-comparison');
  await desk.waitForFunction(() => /copied/.test(document.getElementById('share-comparison-said').textContent));
  equal(await desk.evaluate(() => navigator.clipboard.readText()), link, 'the copied link');
  equal(await desk.inputValue('#share-comparison-link'), link, 'the link shown');
  await desk.context().close();
});

test('link: a native link shows its rows beside this browser\'s history, which it leaves alone', async () => {
  const fixture = comparisonFixture({ host }, work);
  const first = await openPage();
  const own = 'This tab\n' + 'This tab'.padEnd(50) + ' ' + '12345.67'.padStart(11) + '    \n';
  await storeHistory(first, own);
  const { link, damaged } = shareFixture({ host }, fixture, await address(first));
  const page = await first.context().newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(link);
  await page.waitForFunction(() => document.body.dataset.shared === 'shown' && document.body.dataset.report === 'done');
  checkTable(await page.evaluate(tableCells, '#shared-table'), fixture);
  equal(JSON.stringify((await page.evaluate(tableCells, '#report-table')).slice(1).map((row) => row[0])),
    JSON.stringify(['This tab']), 'this browser\'s history beside the shared rows');
  equal(await storedHistory(page), own, 'this browser\'s history after opening a link');

  for (const [bad, words] of damaged) {
    await page.evaluate(() => delete document.body.dataset.shared);  // not the link before's
    await page.goto(bad);  // a new fragment: the page reads it again, as a user's pasted link
    await page.waitForFunction(() => document.body.dataset.shared === 'damaged');
    const said = await text(page, 'shared-message');
    check(said.includes(words) && /none of its results are shown/.test(said), `a link ${words}: "${said}"`);
    equal(await page.evaluate(() => document.getElementById('shared-table').children.length), 0, 'rows of a damaged link');
  }
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.shared === 'damaged' && !document.getElementById('start').disabled);
  await runOnPage(page, { digits: 8 });
  equal(await page.evaluate(() => document.getElementById('verdict').className), 'verified', 'a run beside a damaged link');
  equal(await storedHistory(page), own, 'this browser\'s history after damaged links and a short run');
  await first.context().close();
});

test('link: Share after a run gives this browser\'s results, which another browser opens', async () => {
  const page = await openPage('', { initScript: shareSheet });
  await runOnPage(page, { digits: 16000, name: 'Shared <i>run</i> \u202e' });
  const history = await storedHistory(page);
  check(history && history.includes('Shared <i>run</i>'), `history: ${history}`);
  check(await page.isVisible('#share-run'), 'no Share beside the finished run');
  await page.click('#share-run');
  await page.waitForFunction(() => globalThis.sharedData);
  const link = await page.evaluate(() => globalThis.sharedData.url);
  const csv = shownRows(host, [], { 'corvane.dat': history });
  const other = await openPage();
  await other.goto(link);
  await other.waitForFunction(() => document.body.dataset.shared === 'shown');
  const shown = await other.evaluate(tableCells, '#shared-table');
  equal(JSON.stringify(shown.slice(1)), JSON.stringify(csv.slice(1)), 'the run\'s shared row against corvane --report');
  check(shown[1][0].includes('\ufffd') && !(await other.$('#shared-table i')), `the name as text: ${shown[1][0]}`);
  await page.context().close();
  await other.context().close();
});

test('a bidi or terminal control in a name stands as U+FFFD in the value line and the history', async () => {
  const controls = /[\u0000-\u0008\u000b-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069]/g;
  const page = await openPage();
  await storeHistory(page, 'Old \u202dbox\u0085\n');
  const name = 'Desk \u202eevil\u2067 live\u001b[2J';
  await runOnPage(page, { digits: 16000, name });
  const stored = await storedHistory(page);
  check(stored.startsWith('Old \u202dbox\u0085\n' + name + '\n'), `the history keeps the names as typed: ${JSON.stringify(stored)}`);
  const field = Buffer.from(stored.split('\n')[2], 'utf8').subarray(51).toString('latin1');
  equal(await text(page, 'value'), `Benchmark value for ${name.replace(controls, '\ufffd')} is ${field}`, 'the value line');
  equal(await text(page, 'history-text'), stored.replace(controls, '\ufffd'), 'the history shown');
  await page.context().close();
});

test('a browser without WebAssembly, a Worker that dies, a full storage and a hidden tab are each told', async () => {
  const bare = await openPage('', { initScript: () => { delete globalThis.WebAssembly; } });
  check((await text(bare, 'unsupported')).includes('no WebAssembly'), 'no WebAssembly: ' + await text(bare, 'unsupported'));
  equal(await bare.isDisabled('#start'), true, 'start button without WebAssembly');
  await bare.context().close();

  const dying = await openPage('?test-die-copy=2');
  await runOnPage(dying, { digits: 1000, copies: 2 });
  check((await text(dying, 'run-error')).startsWith('A computing Worker stopped'), 'a Worker that dies: ' +
    await text(dying, 'run-error'));
  equal(await dying.isDisabled('#start'), false, 'start button after a Worker died');
  await dying.context().close();

  // A storage that is full: the write of the history's access handle
  // throws, or (as in Chromium) comes back short.
  const fullStorages = [
    ['a write that throws', 'FileSystemSyncAccessHandle.prototype.write = () => { ' +
      'throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };'],
    ['a short write', 'const write = FileSystemSyncAccessHandle.prototype.write; ' +
      'FileSystemSyncAccessHandle.prototype.write = function (bytes, options) { ' +
      'return write.call(this, bytes.subarray(0, 7), options); };'],
    ['a writable stream that cannot commit', 'delete FileSystemFileHandle.prototype.createSyncAccessHandle; ' +
      'FileSystemWritableFileStream.prototype.close = () => ' +
      'Promise.reject(new DOMException("The quota has been exceeded.", "QuotaExceededError"));'],
  ];
  for (const [how, script] of fullStorages) {
    const full = await openPage('', { route: prepended(script) });
    await runOnPage(full, { digits: 16000 });
    check((await text(full, 'history-message')).includes('storage for this page is full'), `a full storage, ${how}: ` +
      await text(full, 'history-message'));
    equal(await storedHistory(full), '', `history in a full storage, ${how}`);
    check(/^Benchmark value for Test browser is +[0-9.]+ +$/.test(await text(full, 'value')),
      `the value line of a run whose history is full, ${how}: ${await text(full, 'value')}`);
    await full.context().close();
  }

  const hidden = await openPage();
  const setVisibility = (state) => hidden.evaluate((state) => {
    Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  await runOnPage(hidden, {
    digits: 16000,
    // Hidden until a quarter of the run has passed (half the 1/5 series),
    // not for a fixed time: a loaded machine's longer run would hide it for
    // less than the tenth of the run that the warning needs.
    during: async () => {
      await setVisibility('hidden');
      await hidden.waitForFunction(() => document.getElementById('progress').value >= 0.25 ||
        document.body.dataset.run === 'done', null, { timeout: 240000 });
      await setVisibility('visible');
    },
  });
  // It says what the page measured: the share of the run in the background.
  const warning = (await text(hidden, 'warning')).match(/^corvane: the tab was in the background for (\d+) % of the measured/);
  check(warning && Number(warning[1]) > 0, 'a hidden tab: ' + await text(hidden, 'warning'));
  await hidden.context().close();
});

test('a Worker that cannot be loaded is said, naming the file and why', async () => {
  const failures = [
    // the file, how it fails, what the message names
    // (Chromium runs a Worker's own script of most types, but not this one.)
    ['worker.js', (route) => route.fulfill({ contentType: 'text/csv', body: 'postMessage(1);' }), 'text/csv'],
    ['worker.js', (route) => route.abort('internetdisconnected'), 'the network failed'],
    ['corvane_web.js', (route) => route.fulfill({ status: 404, body: 'gone' }), '404'],
    ['corvane_web.js', (route) => route.fulfill({ contentType: 'text/plain', body: 'var corvaneModule;' }), 'text/plain'],
    ['corvane_web.js', (route) => route.abort('internetdisconnected'), 'the network failed'],
    ['worker_hooks.js', (route) => route.fulfill({ contentType: 'text/html', body: '<p>hi</p>' }), 'text/html'],
  ];
  for (const [file, fail, named] of failures) {
    const page = await openPage('', { routes: [[`**/${file}`, fail]] });
    const message = await text(page, 'unsupported');
    check(message.startsWith('The engine could not be loaded: ') && message.includes(file) && message.includes(named),
      `${file}, ${named}: ${message}`);
    equal(await page.isDisabled('#start'), true, `start button when ${file} fails`);
    await page.context().close();
  }
  // A computing Worker that cannot be loaded, once the page is open.
  const page = await openPage();
  await page.route('**/worker.js', (route) => route.fulfill({ contentType: 'text/csv', body: '' }));
  await runOnPage(page, { digits: 1000 });
  const message = await text(page, 'run-error');
  check(message.startsWith('A computing Worker could not be loaded: ') && message.includes('worker.js') &&
    message.includes('text/csv'), `a computing Worker not loaded: ${message}`);
  equal(await page.isDisabled('#start'), false, 'start button after a Worker could not be loaded');
  await page.context().close();
});

test('a browser that keeps no history for the page says so once, offers none, and computes', async () => {
  const places = [
    // how, the page's options, what the notice says
    ['an insecure origin', { base: server.url.replace('127.0.0.1', 'corvane.test') }, 'not served securely'],
    ['no Web Locks', { route: prepended('Object.defineProperty(WorkerNavigator.prototype, "locks", { get: () => undefined });') },
      'no Web Locks'],
    ['neither an access handle nor a writable stream', { route: prepended('delete FileSystemFileHandle.prototype' +
      '.createSyncAccessHandle; delete FileSystemFileHandle.prototype.createWritable;') }, 'cannot write'],
    ['site data blocked', { newContext: siteDataBlocked }, 'gives this page no storage'],
  ];
  for (const [how, options, reason] of places) {
    const page = await openPage('', options);
    const notice = await text(page, 'history-none');
    check(notice.includes('keeps no history in this browser') && notice.includes(reason), `${how}: ${notice}`);
    for (const selector of ['#history-text', '#history-download', '#with-own'])
      equal(await visible(page, selector), false, `${selector} with ${how}`);
    await runOnPage(page, { digits: 16000 });
    equal(await page.getAttribute('#verdict', 'class'), 'verified', `verdict with ${how}`);
    check((await text(page, 'value')).startsWith('Benchmark value for '), `value with ${how}: ${await text(page, 'value')}`);
    for (const id of ['run-error', 'history-message']) equal(await text(page, id), '', `${id} with ${how}`);
    equal(await visible(page, '#history-none'), true, `the notice after a run with ${how}`);
    await page.context().close();
  }
});

// A browser of its own whose user blocks every site's data.
function siteDataBlocked() {
  const profile = mkdtempSync(join(work, 'profile-'));
  mkdirSync(join(profile, 'Default'));
  writeFileSync(join(profile, 'Default', 'Preferences'),
    JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  return chromium.launchPersistentContext(profile, { executablePath, args: launchArguments, serviceWorkers: 'block' });
}

test('a name that ends in a copies mark is refused, since the mark is no part of a name', async () => {
  const page = await openPage();
  const names = [
    // name, refused
    ['Desk [8 copies]', true],
    ['Desk [12 copies]   ', true],
    ['Desk [copies]', false],
    ['Desk [8 copies] at home', false],
    ['Desk [1 copy]', false],
  ];
  for (const [name, refused] of names) {
    await page.fill('#environment', name);
    await page.waitForFunction((refused) => document.getElementById('form-message').className === (refused ? 'error' : 'message'),
      refused, { timeout: 5000 }).catch(() => {});
    const message = await text(page, 'form-message');
    equal(message.includes('is not part of a name'), refused, `the message for ${JSON.stringify(name)}: ${message}`);
    equal(await page.getAttribute('#form-message', 'class'), refused ? 'error' : 'message', `the look for ${JSON.stringify(name)}`);
  }
  await page.fill('#environment', 'Desk [8 copies]');
  await page.evaluate(() => { delete document.body.dataset.run; });
  await page.click('#start');
  await page.waitForFunction(() => !document.getElementById('start').disabled);
  equal(await page.evaluate(() => document.body.dataset.run), undefined, 'a run under a marked name');
  equal(await storedHistory(page), '', 'the history after a marked name');
  await page.context().close();
});

test('progress shows the slowest copy all along, its time counted from its series\' start', async () => {
  const page = await openPage();
  // The page's rule, fed reports at chosen times: copy, denominator, done, pairs, time (ms); then what it draws.
  const steps = [
    [0, 5, 10, 100, 0, { share: 0, from: null }],  // copy 1 has told nothing yet
    [1, 5, 5, 100, 300, { share: 0.025, from: 1 }],
    [0, 5, 50, 100, 400, null],  // within the interval of the last drawing
    [0, 239, 10, 100, 600, { share: 0.025, from: 1 }],  // copy 1 is behind, though copy 0 reported
    [1, 5, 100, 100, 700, null],
    [1, 239, 20, 100, 900, { share: 0.55, from: 0 }],
  ];
  const drawn = await page.evaluate(async (steps) => {
    const { copiesProgress } = await import('./progress.js');
    let time = 0;
    const progress = copiesProgress(2, { denominators: [5, 239], statusInterval: 250 }, () => time);
    return steps.map(([copy, denominator, done, pairs, at]) => {
      time = at;
      const report = { denominator, done, pairs, copy };
      const shown = progress.report(copy, report);
      return shown && { share: shown.share, from: shown.report ? shown.report.copy : null };
    });
  }, steps);
  steps.forEach((step, k) => equal(JSON.stringify(drawn[k]), JSON.stringify(step[5]), `drawing after step ${k + 1}`));

  // The Workers' reports: each series' time counts from its own start.
  const reports = await openPage('', {
    initScript: () => {
      const Original = Worker;
      globalThis.progressReports = [];
      globalThis.Worker = class extends Original {
        constructor(...args) {
          super(...args);
          const copy = globalThis.workers = (globalThis.workers || 0) + 1;
          this.addEventListener('message', (event) => {
            if (event.data.type === 'progress') globalThis.progressReports.push({ copy, ...event.data });
          });
        }
      };
    },
  });
  await runOnPage(reports, { digits: 16000, copies: 2 });
  const told = await reports.evaluate(() => globalThis.progressReports);
  for (const copy of new Set(told.map((r) => r.copy))) {
    const own = told.filter((r) => r.copy === copy);
    const last5 = own.filter((r) => r.denominator === 5).at(-1);
    const first239 = own.find((r) => r.denominator === 239);
    check(last5 && first239, `copy ${copy} told both series: ${JSON.stringify(own)}`);
    equal(last5.done, last5.pairs, `copy ${copy}'s last report of arctg(1/5) is its end`);
    check(first239.elapsed < last5.elapsed, `copy ${copy}: arctg(1/239) began at ${first239.elapsed} s, ` +
      `after arctg(1/5)'s ${last5.elapsed} s: counted from the run's start`);
  }
  equal(await reports.evaluate(() => document.getElementById('progress').value), 1, 'the bar at the end');
  await reports.context().close();
});

test('Stop ends every Worker of a run at once, records nothing, and says so', async () => {
  const page = await openPage('', {
    initScript: () => {
      const terminate = Worker.prototype.terminate;
      globalThis.workersEnded = 0;
      Worker.prototype.terminate = function () {
        ++globalThis.workersEnded;
        return terminate.call(this);
      };
    },
  });
  equal(await visible(page, '#stop'), false, 'Stop before a run');
  await runOnPage(page, {
    digits: 256000,
    copies: 3,
    during: async () => {
      await page.waitForFunction(() => /arctg/.test(document.getElementById('progress-text').textContent), null,
        { timeout: 120000 });
      await page.click('#stop');
      equal(await page.evaluate(() => globalThis.workersEnded), 3, 'Workers ended at the press of Stop');
    },
  });
  check((await text(page, 'run-error')).startsWith('Stopped: every Worker of the run was ended'),
    `after Stop: ${await text(page, 'run-error')}`);
  equal(await page.evaluate(() => globalThis.workersEnded), 3, 'Workers ended by Stop');
  equal(await visible(page, '#outcome'), false, 'the outcome after Stop');
  equal(await visible(page, '#pi-out'), false, 'pi.out after Stop');
  equal(await storedHistory(page), '', 'the history after Stop');
  equal(await visible(page, '#stop'), false, 'Stop after a run');
  // The helper goes on: the next run is whole.
  await runOnPage(page, { digits: 1000 });
  equal(await page.getAttribute('#verdict', 'class'), 'verified', 'the verdict of the run after Stop');
  equal(await text(page, 'run-error'), '', 'the message of the run after Stop');
  await page.context().close();
});

// A browser context of its own, for the cases of deploys.mjs.
async function browse() {
  const context = await browser.newContext({ serviceWorkers: 'allow' });
  const open = async (address) => {
    const tab = await context.newPage();
    tab.on('pageerror', (error) => pageErrors.push(error.message));
    await tab.goto(address);
    await tab.waitForFunction(() => !document.getElementById('start').disabled, null, { timeout: 60000 });
    return tab;
  };
  return { open, close: () => context.close() };
}

test('after one visit the page loads and computes offline', async () => {
  const served = mkdtempSync(join(work, 'served-'));
  cpSync(productionFolder, served, { recursive: true });
  const site = await serve(served);
  try {
    const page = await openPage('', { base: site.url, context: { serviceWorkers: 'allow' } });
    await serviceWorkerActive(page);
    const context = page.context();
    await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => !document.getElementById('start').disabled, null, { timeout: 30000 });
    await runOnPage(page, { digits: 1000 });
    equal(await page.getAttribute('#verdict', 'class'), 'verified', 'the verdict offline');
    check(Buffer.compare(await downloaded(page, '#pi-out'), hostResultFile(1000)) === 0, 'pi.out offline');
    await context.close();
  } finally {
    site.close();
  }
});

test('a new build takes over whole from a host of each kind of caching, never with an old build\'s file',
  () => newBuildOnEachHost({ page: productionFolder, work, browse }));

test('two pages under one origin each keep their own files offline',
  () => twoPagesOffline({ page: productionFolder, work, browse }));

test('the page can be installed: a manifest with its icons', async () => {
  const page = await openPage('', { base: production.url });
  const address = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
  const manifest = await page.evaluate(async (address) => (await fetch(address)).json(), address);
  for (const key of ['name', 'short_name', 'start_url', 'display']) check(manifest[key], `the manifest's ${key}`);
  check(manifest.icons.some((icon) => icon.sizes === '512x512') && manifest.icons.some((icon) => icon.sizes === '192x192'),
    'the manifest\'s icons');
  for (const icon of manifest.icons) {
    const size = await page.evaluate(async (src) => {
      const image = await createImageBitmap(await (await fetch(src)).blob());
      return `${image.width}x${image.height}`;
    }, new URL(icon.src, address).href);
    equal(size, icon.sizes, `the size of ${icon.src}`);
  }
  await page.context().close();
});

test('the page users get has no test hooks', async () => {
  for (const file of readdirSync(productionFolder))
    check(!readFileSync(join(productionFolder, file), 'latin1').includes('test-die-copy'), `${file} reads a test hook`);
  const page = await openPage('?test-die-copy=1&test-change-copy=2:pi:1', { base: production.url });
  await runOnPage(page, { digits: 1000, copies: 2 });
  equal(await text(page, 'run-error'), '', 'the error of a run under test hooks');
  equal(await page.getAttribute('#verdict', 'class'), 'verified', 'the verdict of a run under test hooks');
  await page.context().close();
});

test('the page is laid out for a desktop and for a phone', async () => {
  for (const [file, context] of [['page-desktop.png', { viewport: { width: 1280, height: 900 } }],
    ['page-phone.png', { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }]]) {
    const page = await openPage('', { context });
    await runOnPage(page, { digits: 16000, copies: 2 });
    await page.setInputFiles('#histories', { name: 'corvane.dat', mimeType: 'text/plain',
      buffer: Buffer.from(await storedHistory(page)) });
    await page.waitForFunction(() => document.body.dataset.report === 'done');
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(overflow <= 0, `${file}: the page is ${overflow} px wider than the screen`);
    await page.screenshot({ path: join(artifacts, file), fullPage: true });
    await page.context().close();
  }
});

// ---- The run

const { chromium } = await import('playwright-core').catch(() => {
  console.log('SKIP: playwright-core is not installed (npm ci --prefix tests/browser)');
  process.exit(77);
});
const executablePath = findBrowser('CHROMIUM', ['chromium']);
if (!executablePath) {
  console.log('SKIP: no Chromium found (install Debian\'s chromium, or set CHROMIUM)');
  process.exit(77);
}
mkdirSync(artifacts, { recursive: true });
server = await serve(folder);
production = await serve(productionFolder);
// corvane.test: the local server under a name that is no secure origin.
const launchArguments = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--host-resolver-rules=MAP corvane.test 127.0.0.1'];
browser = await chromium.launch({ executablePath, args: launchArguments });
const status = await runCases(cases, pageErrors);
await browser.close();
server.close();
production.close();
process.exit(status);
