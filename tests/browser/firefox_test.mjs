// The page in Debian's Firefox ESR (driven as firefox.mjs says): the main
// cases of the Chromium test where Firefox has what they need, with the
// native program as the oracle.  Downloads are read from the links' blobs,
// which is what a click would save.
//
//   node firefox_test.mjs PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER TEST_PAGE_FOLDER
//
// PAGE_FOLDER is the page users get: the cases need no test hooks, but
// for the history kept where access handles are refused, which loads the
// page's test build, TEST_PAGE_FOLDER.
// The browser is FIREFOX, or firefox-esr or firefox in /usr/bin or on PATH.
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { downloaded, fill, firefoxLauncher } from './firefox.mjs';
import { newBuildOnEachHost, twoPagesOffline } from './deploys.mjs';
import { serve } from './serve.mjs';
import {
  check, checkTable, checkValueField, comparisonFixture, equal, nativeProgram, piOf, runCases, shareFixture, shownChart,
  sidewaysScrolled, tableCells, workFolder,
} from './support.mjs';

const [folder, hostProgram, artifacts, testFolder] = process.argv.slice(2).map((a) => a && resolve(a));
if (!testFolder) {
  console.error('usage: node firefox_test.mjs PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER TEST_PAGE_FOLDER');
  process.exit(2);
}
const work = workFolder('corvane-firefox-');
const native = nativeProgram(hostProgram, work);

let browser, server, testServer;
const pageErrors = [];

// A page in a browser context of its own (its own private files), ready to start.
async function openPage(context, url = server.url) {
  const own = !context;
  context = context || await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(120000);
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => !document.getElementById('start').disabled ||
    !document.getElementById('unsupported').hidden, { timeout: 60000 });
  if (own) page.closeAll = () => context.close();
  return page;
}

const text = (page, id) => page.evaluate((id) => document.getElementById(id).textContent, id);

async function startRun(page, { digits, copies = 1, name = 'Firefox test' }) {
  await fill(page, '#digits', String(digits));
  await fill(page, '#copies', String(copies));
  await fill(page, '#environment', name);
  await page.evaluate(() => { delete document.body.dataset.run; });
  await page.click('#start');
  await page.waitForFunction(() => document.body.dataset.run, { timeout: 60000 });
}

const runEnded = (page) => page.waitForFunction(() => document.body.dataset.run === 'done', { timeout: 240000 });

async function runOnPage(page, options) {
  await startRun(page, options);
  await runEnded(page);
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

// The run's seconds as its duration record says them.
async function durationField(page) {
  const duration = (await text(page, 'duration')).match(/^Duration is (.{16}) seconds$/);
  check(duration, `duration record: ${await text(page, 'duration')}`);
  return duration[1];
}

async function seconds(page) {
  return Number((await durationField(page)).trim());
}

// ---- The cases

const cases = [];
const test = (name, body) => cases.push({ name, body });

test('pi.out of 1000 and 16000 digits is the native program\'s, byte for byte, and verified', async () => {
  for (const digits of [1000, 16000]) {
    const page = await openPage();
    await runOnPage(page, { digits });
    equal(await text(page, 'run-error'), '', `run error at ${digits}`);
    check(Buffer.compare(await downloaded(page, '#pi-out'), native.resultFile(digits)) === 0,
      `pi.out of ${digits} digits differs from the host program's`);
    equal(await page.$eval('#verdict', (v) => v.className), 'verified', `verdict at ${digits}`);
    check((await text(page, 'verdict')).includes(`all ${digits} digits match the reference`),
      `verdict at ${digits}: ${await text(page, 'verdict')}`);
    equal(await text(page, 'pi-all'), piOf(native.resultFile(digits)), `π's digits on the page at ${digits}`);
    await page.closeAll();
  }
});

test('a run of 16000 digits appends its history line to the private file, downloaded as stored', async () => {
  const page = await openPage();
  const name = 'Firefox Ünïcode 🦊';
  await runOnPage(page, { digits: 16000, name });
  const history = await storedHistory(page);
  equal((await downloaded(page, '#history-download')).toString('utf8'), history, 'downloaded corvane.dat');
  const taken = await seconds(page);
  if (taken < 1) {
    // A machine this fast records nothing: the page says so.
    check(!history, `history after a run of ${taken} s: ${history}`);
    return page.closeAll();
  }
  const lines = history.split('\n');
  equal(lines.length, 3, 'lines of the history (name, result, end)');
  equal(lines[0], name, 'name line');
  const line = Buffer.from(lines[1], 'utf8');
  equal(line.length, 66, 'bytes of the result line');
  const field = line.subarray(51).toString('latin1');
  check(/^ +[0-9.]+ {4}$/.test(field) && field.length === 15, `value field: ${JSON.stringify(field)}`);
  checkValueField(field, 16000, await durationField(page), 'benchmark value');
  equal(await text(page, 'value'), `Benchmark value for ${name} is ${field}`, 'the value shown');
  await page.closeAll();
});

test('two copies agree on the native pi.out and record a rate line', async () => {
  const page = await openPage();
  await runOnPage(page, { digits: 16000, copies: 2, name: 'Two copies' });
  check(Buffer.compare(await downloaded(page, '#pi-out'), native.resultFile(16000)) === 0, 'pi.out of 2 copies');
  equal(await page.$eval('#verdict', (v) => v.className), 'verified', 'verdict of 2 copies');
  const history = await storedHistory(page);
  if (await seconds(page) >= 1) {
    const lines = history.split('\n');
    equal(lines[0], 'Two copies', 'name line');
    check(lines[1].startsWith('Two copies [2 copies]'.padEnd(50) + ' '), `rate line ${lines[1]}`);
  } else {
    check(!history, `history after a run under a second: ${history}`);
  }
  await page.closeAll();
});

test('two tabs that finish at once each add their line', async () => {
  const context = await browser.createBrowserContext();
  const tabs = [await openPage(context), await openPage(context)];
  // A third tab holds the history's lock, as a slow writer would, until
  // both runs wait for it: then each must add its line to the other's.
  const holder = await openPage(context);
  await holder.evaluate(() => new Promise((taken) => navigator.locks.request('corvane.dat', () => {
    taken();
    return new Promise((release) => { window.releaseHistory = release; });
  })));
  await Promise.all(tabs.map((tab) => startRun(tab, { digits: 16000, name: 'Two tabs' })));
  const ended = async () => (await Promise.all(tabs.map((tab) => tab.evaluate(() => document.body.dataset.run))))
    .filter((state) => state === 'done').length;
  const waiting = () => holder.evaluate(async () =>
    (await navigator.locks.query()).pending.filter((lock) => lock.name === 'corvane.dat').length);
  const until = Date.now() + 240000;
  while (await waiting() + await ended() < tabs.length) {
    check(Date.now() < until, 'the two runs neither ended nor waited for the history');
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await holder.evaluate(() => window.releaseHistory());
  await Promise.all(tabs.map(runEnded));
  let recorded = 0;
  for (const tab of tabs) recorded += await seconds(tab) >= 1 ? 1 : 0;
  const lines = ((await storedHistory(holder)) || '').split('\n');
  equal(lines.length, recorded ? recorded + 2 : 1, `lines of the history ${JSON.stringify(lines)}`);
  if (recorded) equal(lines[0], 'Two tabs', 'name line');
  for (const line of lines.slice(1, -1)) check(line.startsWith('Two tabs'.padEnd(50) + ' '), `result line ${line}`);
  await context.close();
});

test('a private window keeps no history: the page says so once, offers none, and computes', async () => {
  const privateFirefox = await launch({ 'browser.privatebrowsing.autostart': true });
  try {
    const page = await openPage(await privateFirefox.createBrowserContext());
    const notice = await text(page, 'history-none');
    check(notice.includes('keeps no history in this browser') && notice.includes('gives this page no storage'),
      `the notice in a private window: ${notice}`);
    for (const selector of ['#history-text', '#history-download', '#with-own'])
      equal(await page.$eval(selector, (element) => element.checkVisibility()), false, `${selector} in a private window`);
    await runOnPage(page, { digits: 16000 });
    equal(await page.$eval('#verdict', (v) => v.className), 'verified', 'verdict in a private window');
    for (const id of ['run-error', 'history-message']) equal(await text(page, id), '', `${id} in a private window`);
  } finally {
    await privateFirefox.close();
  }
});

test('where access handles are refused, the history is kept through a writable stream', async () => {
  const page = await openPage(null, testServer.url + '?test-sync-handles=refused');
  equal(await page.$eval('#history-none', (notice) => notice.hidden), true, 'the notice of no history');
  await runOnPage(page, { digits: 16000, name: 'Refused handles' });
  equal(await text(page, 'history-message'), '', 'the history\'s message');
  const history = await storedHistory(page);
  if (await seconds(page) >= 1) {
    const lines = history.split('\n');
    equal(lines.length, 3, `lines of the history ${JSON.stringify(lines)}`);
    check(lines[1].startsWith('Refused handles'.padEnd(50) + ' '), `result line ${lines[1]}`);
  } else {
    equal(history, '', 'the history after a run under a second');
  }
  // The history is the page's one file.
  const names = await page.evaluate(async () => {
    const names = [];
    for await (const name of (await navigator.storage.getDirectory()).keys()) names.push(name);
    return names;
  });
  equal(JSON.stringify(names), '["corvane.dat"]', 'the private files');
  await page.reload();
  await page.waitForFunction(() => !document.getElementById('start').disabled, { timeout: 60000 });
  equal(await text(page, 'history-message'), '', 'the history\'s message after a reload');
  equal(await storedHistory(page), history, 'the history after a reload');
  await page.closeAll();
});

test('comparing histories shows and downloads the native report, and fits a phone', async () => {
  const fixture = comparisonFixture(native, work);
  const page = await openPage();
  await page.setViewport({ width: 1280, height: 900 });
  await (await page.$('#histories')).uploadFile(...fixture.paths);
  await page.waitForFunction(() => document.body.dataset.report === 'done', { timeout: 60000 });
  checkTable(await page.evaluate(() => [...document.querySelectorAll('#report-table tr')]
    .map((tr) => [...tr.children].map((cell) => cell.textContent))), fixture);
  equal(await text(page, 'report-text'), fixture.table, 'the console form against corvane --report');
  check(Buffer.compare(await downloaded(page, '#report-csv-download'), fixture.csv) === 0,
    'the CSV download against corvane --report --csv');
  check(Buffer.compare(await downloaded(page, '#report-chart-download'), fixture.chart) === 0,
    'the chart download against corvane --report --chart');
  equal((await page.evaluate(shownChart)).narrow, false, 'the narrow chart at 1280 px');
  await page.screenshot({ path: join(artifacts, 'firefox-comparison-1280.png'), fullPage: true });
  for (const width of [390, 320]) {
    await page.setViewport({ width, height: 800 });
    const outside = await page.evaluate(() => {
      const width = document.documentElement.clientWidth;
      return [...document.querySelectorAll('#report-table td')].filter((cell) => {
        const box = cell.getBoundingClientRect();
        return box.width > 0 && (box.left < 0 || box.right > width);
      }).length + Math.max(0, document.documentElement.scrollWidth - width);
    });
    equal(outside, 0, `cells or pixels past the edge of a ${width} px screen`);
    equal(JSON.stringify(await page.evaluate(sidewaysScrolled)), '[]', `${width} px: boxes that scroll sideways`);
    // The narrow form once the image has taken it for the new width.
    await page.waitForFunction(() => document.getElementById('report-chart').currentSrc ===
      document.getElementById('report-chart-narrow').srcset && document.getElementById('report-chart').complete,
    { timeout: 60000 });
    const chart = await page.evaluate(shownChart);
    equal(chart.rows, fixture.rows.length - 1, `${width} px: the chart's rows`);
    check(chart.smallest >= 11 - 1e-9 && chart.left >= 0 && chart.right <= width,
      `${width} px: the chart's text of ${chart.smallest} px, its bars and values from ${chart.left} to ${chart.right} px`);
    await page.screenshot({ path: join(artifacts, `firefox-comparison-${width}.png`), fullPage: true });
  }
  await page.closeAll();
});

// A browser context of its own, for the cases of deploys.mjs.
async function browse() {
  const context = await browser.createBrowserContext();
  const open = async (address) => {
    const tab = await context.newPage();
    tab.setDefaultTimeout(120000);
    tab.on('pageerror', (error) => pageErrors.push(error.message));
    await tab.goto(address);
    await tab.waitForFunction(() => !document.getElementById('start').disabled, { timeout: 60000 });
    return tab;
  };
  return { open, close: () => context.close() };
}

test('a new build takes over whole from a host of each kind of caching, never with an old build\'s file',
  () => newBuildOnEachHost({ page: folder, work, browse }));

test('two pages under one origin each keep their own files offline',
  () => twoPagesOffline({ page: folder, work, browse }));

test('link: the native link shows the rows of corvane --report --csv, damage is told, and Copy link gives it', async () => {
  const fixture = comparisonFixture(native, work);
  const page = await openPage();
  const { link, damaged } = shareFixture(native, fixture, await page.evaluate(() => location.href.split('#')[0]));
  await page.goto(link);
  await page.waitForFunction(() => document.body.dataset.shared === 'shown' && !document.getElementById('start').disabled);
  checkTable(await page.evaluate(tableCells, '#shared-table'), fixture);
  const history = await storedHistory(page);
  check(!history, `this browser's history after opening a link: ${JSON.stringify(history)}`);
  for (const [bad, words] of damaged) {
    await page.evaluate(() => delete document.body.dataset.shared);  // not the link before's
    await page.goto(bad);
    await page.waitForFunction(() => document.body.dataset.shared === 'damaged');
    const said = await text(page, 'shared-message');
    check(said.includes(words) && /none of its results are shown/.test(said), `a link ${words}: "${said}"`);
    equal(await page.$eval('#shared-table', (t) => t.children.length), 0, 'rows of a damaged link');
  }
  equal(await text(page, 'share-comparison'), 'Copy link', 'the control without a share sheet');
  await (await page.$('#histories')).uploadFile(...fixture.paths);
  await page.waitForFunction(() => document.body.dataset.report === 'done');
  await page.click('#share-comparison');
  await page.waitForFunction(() => /copied|selected/.test(document.getElementById('share-comparison-said').textContent));
  equal(await page.$eval('#share-comparison-link', (field) => field.value), link, 'the link of the comparison');
  await page.closeAll();
});

test('axe-core finds no serious fault after a run and a comparison, in both colour schemes', async () => {
  const fixture = comparisonFixture(native, work);
  const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  for (const [scheme, override] of [['light', 1], ['dark', 0]]) {
    // Firefox takes the colour scheme from a preference, at its start.
    const schemed = await launch({ 'layout.css.prefers-color-scheme.content-override': override });
    try {
      const page = await openPage(await schemed.createBrowserContext());
      equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark',
        `the ${scheme} scheme`);
      await runOnPage(page, { digits: 1000 });
      await (await page.$('#histories')).uploadFile(...fixture.paths);
      await page.waitForFunction(() => document.body.dataset.report === 'done');
      await page.addScriptTag({ content: axeSource });
      for (const width of [1280, 390]) {
        await page.setViewport({ width, height: 900 });
        const violations = await page.evaluate(async () => (await axe.run(document, { resultTypes: ['violations'] }))
          .violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
          .map((v) => `${v.id} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}: ${v.nodes[0].failureSummary}`));
        check(violations.length === 0, `${scheme} at ${width} px: ${violations.join('; ')}`);
        await page.screenshot({ path: join(artifacts, `firefox-${scheme}-${width}.png`), fullPage: true });
      }
    } finally {
      await schemed.close();
    }
  }
});

// ---- The run

const { launch, missing } = await firefoxLauncher();
if (missing) {
  console.log(`SKIP: ${missing}`);
  process.exit(77);
}
mkdirSync(artifacts, { recursive: true });
server = await serve(folder);
testServer = await serve(testFolder);
browser = await launch();
const status = await runCases(cases, pageErrors);
await browser.close();
server.close();
testServer.close();
process.exit(status);
