// The page in a real browser: Debian's Chromium, driven by playwright-core,
// loads the assembled page from a plain static server and runs it as a user
// would.  The native program is the oracle: pi.out byte for byte, the digit
// count's messages, and the report of the same histories.
//
//   node page_test.mjs PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER
//
// Screenshots of the page (desktop and phone) are left in ARTIFACT_FOLDER.
// The browser is CHROMIUM, or /usr/bin/chromium, or `chromium` on PATH.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { serve } from './serve.mjs';
import { check, checkValueField, equal, findBrowser, nativeProgram, parseCsv, runCases,
  workFolder } from './support.mjs';

const [folder, hostProgram, artifacts] = process.argv.slice(2).map((a) => a && resolve(a));
if (!artifacts) {
  console.error('usage: node page_test.mjs PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER');
  process.exit(2);
}

const work = workFolder('corvane-page-');
const { host, resultFile: hostResultFile } = nativeProgram(hostProgram, work);

// ---- The page

let browser, server;
const pageErrors = [];

async function openPage(query = '', options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options.context });
  if (options.initScript) await context.addInitScript(options.initScript, options.initArg);
  if (options.route) await context.route('**/worker.js', options.route);
  const page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto((options.base || server.url) + query);
  await page.waitForFunction(() => !document.getElementById('start').disabled ||
    !document.getElementById('unsupported').hidden);
  return page;
}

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
  await page.waitForFunction(() => document.body.dataset.run === 'done', null, { timeout: 240000 });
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

test('two tabs that finish at once each add their line', async () => {
  const context = await browser.newContext();
  const tabs = [];
  for (let k = 0; k < 2; ++k) {
    const tab = await context.newPage();
    await tab.goto(server.url + '?test-hold-history=1500');
    await tab.waitForFunction(() => !document.getElementById('start').disabled);
    tabs.push(tab);
  }
  await Promise.all(tabs.map((tab) => runOnPage(tab, { digits: 16000, name: 'Two tabs' })));
  const lines = (await storedHistory(tabs[0])).split('\n');
  equal(lines.length, 4, `lines of the history ${JSON.stringify(lines)}`);
  equal(lines[0], 'Two tabs', 'name line');
  for (const line of lines.slice(1, 3)) check(line.startsWith('Two tabs'.padEnd(50) + ' '), `result line ${line}`);
  await context.close();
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
    await faulty.context().close();
  }
});

test('the digit count is read as the console reads it, with a clear message for a bad one', async () => {
  const page = await openPage();
  // typed, the page's message, whether the host program's console says the same
  const counts = [
    // A comma before any digit keeps the count the field held before.
    [',', '16000  has been accepted.', false],
    ['1000', '1000  has been accepted.', true],
    ['1001', '1004  has been accepted.', true],
    ['4', '4  has been accepted.', true],
    ['  16000, or so', '16000  has been accepted.', true],
    ['256000', '256000  has been accepted.', false],
    ['256001', 'You misspelled. 256000 is maximum. Retry, please.', true],
    ['3', 'Too few digits: 4 is minimum.', false],
    ['-5', 'Too few digits: 4 is minimum.', false],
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
      check(console.includes(message), `count ${JSON.stringify(typed)}: the host program does not say "${message}"`);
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
  await page.evaluate(async (text) => {
    const root = await navigator.storage.getDirectory();
    const writable = await (await root.getFileHandle('corvane.dat', { create: true })).createWritable();
    await writable.write(text);
    await writable.close();
  }, 'Old box\nMy desk \u00e9\n' + 'My desk \u00e9 [4 copies]'.padEnd(49) + ' ' + '120555.7'.padStart(11) + '    \n');
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('start').disabled);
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
  const expected = parseCsv(Buffer.from(csv.stdout, 'latin1').toString('utf8'));
  const tableText = Buffer.from(host('', ['--report', ...paths]).stdout, 'latin1').toString('utf8');
  const chartRun = host('', ['--report', '--chart', 'chart.svg', ...paths]);
  const chart = readFileSync(join(chartRun.dir, 'chart.svg'));

  const page = await openPage();
  await page.setInputFiles('#histories', paths);
  await page.waitForFunction(() => document.body.dataset.report === 'done');
  const shown = await page.evaluate(() => [...document.querySelectorAll('#report-table tr')]
    .map((tr) => [...tr.children].map((cell) => cell.textContent)));
  equal(JSON.stringify(shown.slice(1)), JSON.stringify(expected.slice(1)), 'the page\'s table against corvane --report --csv');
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

test('a browser without WebAssembly, a Worker that dies, a full storage, an insecure page and a hidden tab are each told', async () => {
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

  // A storage that is full refuses the write of the history's access handle.
  const full = await openPage('', {
    route: async (route) => {
      const script = await (await route.fetch()).text();
      route.fulfill({ contentType: 'text/javascript', body: 'FileSystemSyncAccessHandle.prototype.write = () => { ' +
        'throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };\n' + script });
    },
  });
  await runOnPage(full, { digits: 16000 });
  check((await text(full, 'history-message')).includes('storage for this page is full'), 'a full storage: ' +
    await text(full, 'history-message'));
  equal(await storedHistory(full), '', 'history in a full storage');
  check((await text(full, 'value')).trim().length > 0, 'the value of a run whose history is full');
  await full.context().close();

  // A page served from a name that is no secure origin keeps no history, and says so; it still computes.
  const insecure = await openPage('', { base: server.url.replace('127.0.0.1', 'corvane.test') });
  check((await text(insecure, 'history-message')).includes('not served securely'), 'an insecure page: ' +
    await text(insecure, 'history-message'));
  await runOnPage(insecure, { digits: 1000 });
  equal(await insecure.getAttribute('#verdict', 'class'), 'verified', 'verdict on an insecure page');
  await insecure.context().close();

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
  check(/^corvane: the computation ran only \d+ % of the measured/.test(await text(hidden, 'warning')),
    'a hidden tab: ' + await text(hidden, 'warning'));
  await hidden.context().close();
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
browser = await chromium.launch({
  executablePath,
  // corvane.test: the local server under a name that is no secure origin.
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--host-resolver-rules=MAP corvane.test 127.0.0.1'],
});
const status = await runCases(cases, pageErrors);
await browser.close();
server.close();
process.exit(status);
