// The page in WebKit (as webkit.mjs drives it, over plain W3C WebDriver),
// with the native program as the oracle.  MiniBrowser keeps no files for a
// page under automation, so the cases of the history and of offline use
// run in webkit_browser.py, whose profile is on disk: there WebKitGTK
// gives a page's Worker no access handle to a private file, and the page
// keeps its history through a writable stream.
//
//   node webkit_test.mjs PAGE_FOLDER HOST_PROGRAM
//
// PAGE_FOLDER is the page users get: these cases need no test hooks.
import { mkdtempSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { serve } from './serve.mjs';
import {
  check, checkTable, comparisonFixture, equal, linkBytes, nativeProgram, piOf, runCases, shareFixture, shownChart,
  sidewaysScrolled, tableCells,
  workFolder,
} from './support.mjs';
import { webkitLauncher } from './webkit.mjs';

const [folder, hostProgram] = process.argv.slice(2).map((a) => a && resolve(a));
if (!hostProgram) {
  console.error('usage: node webkit_test.mjs PAGE_FOLDER HOST_PROGRAM');
  process.exit(2);
}
const work = workFolder('corvane-webkit-');
const native = nativeProgram(hostProgram, work);
let session, server;
const pageErrors = [];

// Loads `url` in the current window and waits until the page can start.
async function openPage(url = server.url) {
  await session.go(url);
  await session.run(async () => {
    const until = Date.now() + 60000;
    while (document.getElementById('start').disabled && document.getElementById('unsupported').hidden) {
      if (Date.now() > until) throw new Error('the page never became ready');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  });
}

const text = (id) => session.run((id) => document.getElementById(id).textContent, id);

// Waits until `condition`, run in the page with `args`, holds.
const until = (condition, what, ...args) => session.run(`async (...args) => {
  const until = Date.now() + 60000;
  while (!(${condition})(...args)) {
    if (Date.now() > until) throw new Error(${JSON.stringify(`never ${what}`)});
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}`, ...args);

// The page's address without its fragment.
const pageAddress = () => session.run(() => location.href.split('#')[0]);

// Chooses the fixture's histories for the comparison, as the file picker
// would, and waits until it is shown.
async function compare(fixture) {
  const files = fixture.paths.map((path) => [path.replace(/.*\//, ''), readFileSync(path).toString('base64')]);
  await session.run((files) => {
    const chosen = new DataTransfer();
    for (const [name, base64] of files)
      chosen.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type: 'text/plain' }));
    const input = document.getElementById('histories');
    input.files = chosen.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }, files);
  await until(() => document.body.dataset.report === 'done', 'the comparison ended');
}

// Fills the form and starts a run, as typing and a press would.
const startRun = ({ digits, copies = 1, name = 'WebKit test' }) => session.run((values) => {
  for (const [id, value] of Object.entries(values)) {
    const input = document.getElementById(id);
    input.value = value;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }
  delete document.body.dataset.run;
  document.getElementById('start').click();
}, { digits: String(digits), copies: String(copies), environment: name });

// Waits for the current window's run to end.
const runEnded = () => session.run(async () => {
  const until = Date.now() + 240000;
  while (document.body.dataset.run !== 'done') {
    if (Date.now() > until) throw new Error('the run never ended: ' + document.getElementById('progress-text').textContent);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
});

async function runOnPage(options) {
  await startRun(options);
  await runEnded();
  equal(await text('run-error'), '', `the run's error (${options.digits} digits)`);
  equal(await session.run(() => document.getElementById('verdict').className), 'verified', 'the verdict');
}

// The bytes a link downloads (see linkBytes).
async function downloaded(selector) {
  const bytes = await session.run(`(selector) => (${linkBytes})(document.querySelector(selector))`, selector);
  return Buffer.from(bytes, 'base64');
}

// corvane.dat as the origin's private file system holds it, or null.
const storedHistory = () => session.run(async () => {
  try {
    const root = await navigator.storage.getDirectory();
    return await (await (await root.getFileHandle('corvane.dat')).getFile()).text();
  } catch {
    return null;
  }
});

async function seconds() {
  const duration = (await text('duration')).match(/^Duration is (.{16}) seconds$/);
  check(duration, `duration record: ${await text('duration')}`);
  return Number(duration[1].trim());
}

// ---- The cases in MiniBrowser

const miniBrowserCases = [];
const cases = [];
const test = (list, name, body) => list.push({ name, body });

test(miniBrowserCases, 'pi.out of 1000 and 16000 digits is the native program\'s, byte for byte, and verified', async () => {
  for (const digits of [1000, 16000]) {
    await openPage();
    await runOnPage({ digits });
    check(Buffer.compare(await downloaded('#pi-out'), native.resultFile(digits)) === 0,
      `pi.out of ${digits} digits differs from the host program's`);
    check((await text('verdict')).includes(`all ${digits} digits match the reference`), `verdict at ${digits}`);
    equal(await text('pi-all'), piOf(native.resultFile(digits)), `π's digits on the page at ${digits}`);
  }
});

test(miniBrowserCases, 'two copies agree on the native pi.out', async () => {
  await openPage();
  await runOnPage({ digits: 1000, copies: 2 });
  check(Buffer.compare(await downloaded('#pi-out'), native.resultFile(1000)) === 0, 'pi.out of 2 copies');
});

test(miniBrowserCases, 'comparing histories shows and downloads the native report', async () => {
  const fixture = comparisonFixture(native, work);
  await openPage();
  await compare(fixture);
  checkTable(await session.run(tableCells, '#report-table'), fixture);
  equal(await text('report-text'), fixture.table, 'the console form against corvane --report');
  check(Buffer.compare(await downloaded('#report-csv-download'), fixture.csv) === 0,
    'the CSV download against corvane --report --csv');
  // A narrow window (MiniBrowser's narrowest is wider than a phone) takes
  // the narrow chart, which fits it.
  const { width, height } = await session.command('GET', `${session.path}/window/rect`);
  await session.command('POST', `${session.path}/window/rect`, { width: 390, height: 800 });
  const narrow = await session.run(`async () => {
    const chart = document.getElementById('report-chart');
    const until = Date.now() + 60000;
    while (chart.currentSrc !== document.getElementById('report-chart-narrow').srcset || !chart.complete) {
      if (Date.now() > until) throw new Error('no narrow chart at ' + innerWidth + ' px');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return { width: document.documentElement.clientWidth, chart: await (${shownChart})(),
      scrolled: (${sidewaysScrolled})() };
  }`);
  equal(JSON.stringify(narrow.scrolled), '[]', `${narrow.width} px: boxes that scroll sideways`);
  equal(narrow.chart.rows, fixture.rows.length - 1, `${narrow.width} px: the chart's rows`);
  check(narrow.chart.smallest >= 11 - 1e-9 && narrow.chart.left >= 0 && narrow.chart.right <= narrow.width,
    `${narrow.width} px: the chart's text of ${narrow.chart.smallest} px, its bars and values from ${narrow.chart.left} ` +
    `to ${narrow.chart.right} px`);
  await session.command('POST', `${session.path}/window/rect`, { width, height });
});

test(miniBrowserCases, 'link: Copy link and a share sheet each give the native link of the comparison', async () => {
  const fixture = comparisonFixture(native, work);
  await openPage();
  const { link } = shareFixture(native, fixture, await pageAddress());
  equal(await text('share-comparison'), 'Copy link', 'the control without a share sheet');
  await compare(fixture);
  // Without a clipboard the link is left selected for the browser's Copy.
  await session.click('#share-comparison');
  await until(() => /copied|selected/.test(document.getElementById('share-comparison-said').textContent),
    'Copy link said what became of the link');
  const field = await session.run(() => {
    const field = document.getElementById('share-comparison-link');
    return { value: field.value, shown: !field.hidden, selected: field.value.slice(field.selectionStart, field.selectionEnd) };
  });
  equal(field.value, link, 'the link of the comparison against corvane --report --link');
  check(field.shown, 'the link\'s field is hidden');
  if (/selected/.test(await text('share-comparison-said'))) equal(field.selected, link, 'the selected text');
  // A share sheet as a phone has it, which keeps what it was given.
  await session.run(() => {
    navigator.share = async (data) => { globalThis.sharedData = data; };
  });
  await session.click('#share-comparison');
  await until(() => globalThis.sharedData, 'the share sheet was given a link');
  equal(await session.run(() => globalThis.sharedData.url), link, 'the shared link against corvane --report --link');
  check(/was shared\./.test(await text('share-comparison-said')), `after sharing: ${await text('share-comparison-said')}`);
});

// ---- The cases in a WebKitGTK that keeps its files on disk

test(cases, 'without access handles the history is kept through a writable stream, and read after a reload', async () => {
  await openPage();
  // What makes this case: the browser refuses a Worker an access handle.
  const refused = await session.run(() => new Promise((resolve) => {
    const trial = new Worker(URL.createObjectURL(new Blob([`(async () => {
      const root = await navigator.storage.getDirectory();
      const file = await root.getFileHandle('refused.trial', { create: true });
      try { (await file.createSyncAccessHandle()).close(); postMessage('given'); }
      catch (error) { postMessage(error.name); }
      await root.removeEntry('refused.trial').catch(() => {});
    })();`], { type: 'text/javascript' })));
    trial.onmessage = (event) => resolve(event.data);
  }));
  check(refused !== 'given', 'this WebKitGTK gives access handles: the case tests nothing');
  equal(await session.run(() => document.getElementById('history-none').hidden), true, 'the notice of no history');
  const name = 'WebKit Ünïcode 🧭';
  await runOnPage({ digits: 16000, name });
  equal(await text('history-message'), '', 'the history\'s message');
  const history = await storedHistory();
  equal((await downloaded('#history-download')).toString('utf8'), history, 'downloaded corvane.dat');
  const lines = (history || '').split('\n');
  if (await seconds() >= 1) {
    equal(lines.length, 3, `lines of the history ${JSON.stringify(lines)}`);
    equal(lines[0], name, 'name line');
    equal(Buffer.byteLength(lines[1]), 66, 'bytes of the result line');
  } else {
    equal(history, '', 'the history after a run under a second');
  }
  await openPage();
  equal(await text('history-message'), '', 'the history\'s message after a reload');
  equal(await storedHistory(), history, 'the history after a reload');
  check(!lines[1] || (await text('history-text')).includes(name), `the history's view: ${await text('history-text')}`);
});

test(cases, 'two tabs that finish at once queue on the history\'s Web Lock, and each adds its line', async () => {
  const tabs = [];
  for (let k = 0; k < 2; ++k) {
    tabs.push(await session.newWindow());
    await openPage();
  }
  // A third tab holds the history's lock, as a slow writer would, until
  // both runs wait for it: then each must add its line to the other's.
  const holder = await session.newWindow();
  await openPage();
  const before = (await storedHistory()) || '';
  await session.run(() => new Promise((taken) => navigator.locks.request('corvane.dat', () => {
    taken();
    return new Promise((release) => { window.releaseHistory = release; });
  })));
  for (const tab of tabs) {
    await session.switchTo(tab);
    await startRun({ digits: 16000, name: 'Two tabs' });
  }
  // Each run either waits on the lock or, on a machine that takes less
  // than a second, ends recording nothing.
  const state = async () => {
    let ended = 0;
    for (const tab of tabs) {
      await session.switchTo(tab);
      if (await session.run(() => document.body.dataset.run) === 'done') ++ended;
    }
    await session.switchTo(holder);
    const pending = await session.run(async () =>
      (await navigator.locks.query()).pending.filter((lock) => lock.name === 'corvane.dat').length);
    return pending + ended;
  };
  const until = Date.now() + 240000;
  while (await state() < tabs.length) {
    check(Date.now() < until, 'the two runs neither ended nor waited for the history');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  await session.run(() => window.releaseHistory());
  let recorded = 0;
  for (const tab of tabs) {
    await session.switchTo(tab);
    await runEnded();
    equal(await text('history-message'), '', 'the history\'s message of a tab');
    if (await seconds() >= 1) ++recorded;
  }
  await session.switchTo(holder);
  // The name differs from the history's last: its line comes first.
  const lines = (await storedHistory()).slice(before.length).split('\n');
  equal(lines.length, recorded ? recorded + 2 : 1, `lines added to the history ${JSON.stringify(lines)}`);
  if (recorded) equal(lines[0], 'Two tabs', 'name line');
  for (const line of lines.slice(1, -1)) check(line.startsWith('Two tabs'.padEnd(50) + ' '), `result line ${line}`);
  for (const tab of [...tabs, holder]) {
    await session.switchTo(tab);
    await session.closeWindow();
  }
});

test(cases, 'after one visit the page loads and computes offline', async () => {
  const site = await serve(folder);
  const [first] = await session.command('GET', `${session.path}/window/handles`);
  await session.switchTo(first);
  await openPage(site.url);
  equal(await session.run(async () => (await navigator.serviceWorker.ready).active.state), 'activated',
    'the service worker');
  site.close();
  const offline = await fetch(site.url).then(() => false, () => true);
  check(offline, 'the site still answers once closed');
  await openPage(site.url);
  equal(await session.run(() => navigator.serviceWorker.controller !== null), true, 'a page the service worker serves');
  await runOnPage({ digits: 1000 });
  check(Buffer.compare(await downloaded('#pi-out'), native.resultFile(1000)) === 0, 'pi.out offline');
});

test(cases, 'link: a native link shows the rows of corvane --report --csv beside this browser\'s history, ' +
  'which it leaves alone; each damage is told, and Start still works', async () => {
  const fixture = comparisonFixture(native, work);
  await openPage();
  const own = 'This tab\n' + 'This tab'.padEnd(50) + ' ' + '12345.67'.padStart(11) + '    \n';
  await session.run(async (own) => {
    const root = await navigator.storage.getDirectory();
    const writable = await (await root.getFileHandle('corvane.dat', { create: true })).createWritable();
    await writable.write(own);
    await writable.close();
  }, own);
  const { link, damaged } = shareFixture(native, fixture, await pageAddress());
  await openPage(link);
  await until(() => document.body.dataset.shared === 'shown' && document.body.dataset.report === 'done',
    'the link\'s rows and this browser\'s history were shown');
  checkTable(await session.run(tableCells, '#shared-table'), fixture);
  equal(JSON.stringify((await session.run(tableCells, '#report-table')).slice(1).map((row) => row[0])),
    JSON.stringify(['This tab']), 'this browser\'s history beside the shared rows');
  equal(await storedHistory(), own, 'this browser\'s history after opening a link');
  for (const [bad, words] of damaged) {
    await session.run(() => delete document.body.dataset.shared);
    await session.go(bad);  // a new fragment: the page reads it again, as a user's pasted link
    await until(() => document.body.dataset.shared === 'damaged' && !document.getElementById('start').disabled,
      `a link ${words} was told`);
    const said = await text('shared-message');
    check(said.includes(words) && /^[^.]+, so none of its results are shown\.$/.test(said), `a link ${words}: "${said}"`);
    equal(await session.run(() => document.getElementById('shared-table').children.length), 0, `rows of a link ${words}`);
  }
  // A page loaded afresh by a damaged link still runs.
  await session.go('about:blank');
  await openPage(damaged[0][0]);
  equal(await session.run(() => document.body.dataset.shared), 'damaged', 'a page loaded by a damaged link');
  await runOnPage({ digits: 8 });
  equal(await storedHistory(), own, 'this browser\'s history after damaged links and a short run');
});

// ---- The run

const { launch, missing } = webkitLauncher();
if (missing) {
  console.log(`SKIP: ${missing}`);
  process.exit(77);
}
server = await serve(folder);
let status = 0;
const only = process.env.PAGE_TEST_ONLY;
for (const [list, profile] of [[miniBrowserCases, null], [cases, mkdtempSync(join(work, 'profile-'))]]) {
  if (only && !list.some(({ name }) => name.includes(only))) continue;
  session = await launch(profile);
  try {
    status |= await runCases(list, pageErrors);
  } finally {
    await session.end();
  }
}
server.close();
process.exit(status);
