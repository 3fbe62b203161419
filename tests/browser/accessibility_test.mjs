// The page for people on phones and with assistive technology, in Debian's
// Chromium driven by playwright-core: the figures, the history and the chart
// readable at phone widths, the keyboard's focus and the announcement of a
// run, π's digits, and axe-core's rules in both colour schemes at each stage
// of a run, of which the screenshots are left in ARTIFACT_FOLDER.
//
//   node accessibility_test.mjs PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER
//
// PAGE_FOLDER is the page users get: these cases need no test hooks.
// The browser is CHROMIUM, or chromium in /usr/bin or on PATH.
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { serve } from './serve.mjs';
import { check, checkTable, comparisonFixture, equal, findBrowser, nativeProgram, piOf, runCases, shareFixture,
  shownChart, sidewaysScrolled, tableCells as cellsOf, wideNamesFixture, workFolder } from './support.mjs';

const [folder, hostProgram, artifacts] = process.argv.slice(2).map((a) => a && resolve(a));
if (!artifacts) {
  console.error('usage: node accessibility_test.mjs PAGE_FOLDER HOST_PROGRAM ARTIFACT_FOLDER');
  process.exit(2);
}
const work = workFolder('corvane-people-');
const native = nativeProgram(hostProgram, work);

const desktop = { name: 'desktop', viewport: { width: 1280, height: 900 } };
// Too narrow for the table of ten columns, too wide for a phone's rules.
const tablet = { name: 'tablet-800', viewport: { width: 800, height: 1000 }, hasTouch: true };
const phones = [
  { name: 'phone-390', viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
  { name: 'phone-320', viewport: { width: 320, height: 568 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
];

let browser, server, axeSource;
const pageErrors = [];

async function openPage({ screen = desktop, colorScheme = 'light', route, permissions } = {}) {
  const { name, ...context } = screen;
  // The page's service worker would answer worker.js before the route.
  const browserContext = await browser.newContext({ ...context, colorScheme, serviceWorkers: 'block' });
  browserContext.setDefaultTimeout(120000);
  if (permissions) await browserContext.grantPermissions(permissions);
  if (route) await browserContext.route('**/worker.js', route);
  const page = await browserContext.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(server.url);
  await ready(page);
  return page;
}

const ready = (page) => page.waitForFunction(() => !document.getElementById('start').disabled ||
  !document.getElementById('unsupported').hidden);

const text = (page, id) => page.evaluate((id) => document.getElementById(id).textContent, id);

async function fillForm(page, { digits, copies = 1, name = 'Test browser' }) {
  await page.fill('#digits', String(digits));
  await page.fill('#copies', String(copies));
  await page.fill('#environment', name);
  await page.evaluate(() => { delete document.body.dataset.run; });
}

// A short run may have ended by the time the test looks.
const started = (page) => page.waitForFunction(() => document.body.dataset.run);
const running = (page) => page.waitForFunction(() => document.body.dataset.run === 'running');
const done = (page) => page.waitForFunction(() => document.body.dataset.run === 'done', null, { timeout: 240000 });

async function runOnPage(page, options) {
  await fillForm(page, options);
  await page.click('#start');
  await started(page);
  await done(page);
}

async function compare(page, fixture) {
  await page.evaluate(() => { delete document.body.dataset.report; });
  await page.setInputFiles('#histories', fixture.paths);
  await page.waitForFunction(() => document.body.dataset.report === 'done');
  await page.waitForFunction(() => document.getElementById('report-chart').naturalWidth > 0);
}

const tableCells = (page) => page.evaluate(() => [...document.querySelectorAll('#report-table tr')]
  .map((tr) => [...tr.children].map((cell) => cell.textContent)));

// Holds each computing Worker's result until the test lets the page's runs
// end, so that the page stays in its running state while the test looks
// at it.  A Worker that holds a result asks on the channel "test-release",
// and the page answers once the test has released it (release below).
async function holdResults(route) {
  const script = await (await route.fetch()).text();
  route.fulfill({ contentType: 'text/javascript', body: script + `
;(() => {
  const post = self.postMessage.bind(self);
  const held = [];
  const channel = new BroadcastChannel('test-release');
  channel.onmessage = (event) => {
    if (event.data !== 'go') return;
    for (const [message, transfer] of held.splice(0)) post(message, transfer);
    self.postMessage = post;
  };
  self.postMessage = (message, transfer) => {
    if (!message || message.type !== 'done') return post(message, transfer);
    held.push([message, transfer]);
    channel.postMessage('held?');
  };
})();
` });
}

const release = (page) => page.evaluate(() => {
  if (window.testRelease) return;
  window.testRelease = new BroadcastChannel('test-release');
  window.testRelease.onmessage = (event) => { if (event.data === 'held?') window.testRelease.postMessage('go'); };
  window.testRelease.postMessage('go');
});

// axe-core's serious and critical violations on the page as it is now.
async function axeViolations(page) {
  if (!await page.evaluate(() => typeof axe === 'object')) await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () => (await axe.run(document, { resultTypes: ['violations'] }))
    .violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}: ${v.nodes[0].failureSummary}`));
  return violations;
}

async function checkAxe(page, where) {
  const violations = await axeViolations(page);
  check(violations.length === 0, `${where}: ${violations.join('; ')}`);
}

// ---- The cases

const cases = [];
const test = (name, body) => cases.push({ name, body });

test('at phone widths each environment\'s figures, the history and the chart are read without scrolling sideways',
  async () => {
    const fixture = comparisonFixture(native, work);
    // The report's smallest text, which the chart must show at 11 CSS px at least.
    const smallest = Math.min(...[...fixture.chart.toString().matchAll(/font-size="([\d.]+)"/g)].map((m) => Number(m[1])));
    check(smallest >= 11, `the chart's own smallest text is ${smallest} px`);
    for (const screen of [desktop, tablet, ...phones]) {
      const where = screen.name;
      const page = await openPage({ screen });
      // A history whose name fills its 50 bytes with wide letters.
      const wide = 'W'.repeat(50);
      await page.evaluate(async (text) => {
        const root = await navigator.storage.getDirectory();
        const writable = await (await root.getFileHandle('corvane.dat', { create: true })).createWritable();
        await writable.write(text);
        await writable.close();
      }, `${wide}\n${wide} ${'86634.05'.padStart(11)}    \n`);
      await page.reload();
      await ready(page);
      await runOnPage(page, { digits: 1000 });
      await compare(page, fixture);
      checkTable(await tableCells(page), fixture);
      const layout = await page.evaluate(() => {
        const width = document.documentElement.clientWidth;
        const headings = [...document.querySelectorAll('#report-table th')].map((th) => th.textContent);
        const cells = [...document.querySelectorAll('#report-table td')];
        const history = document.getElementById('history-text');
        const chart = document.getElementById('report-chart');
        return {
          overflow: document.documentElement.scrollWidth - width,
          cutCells: cells.filter((cell) => {
            const box = cell.getBoundingClientRect();
            return box.width > 0 && (box.left < 0 || box.right > width);
          }).length,
          // Where the rows are cards, each figure stands under its column's heading.
          cards: getComputedStyle(document.querySelector('#report-table tr')).display === 'block',
          unlabelled: cells.filter((cell) => cell.cellIndex > 0 && cell.textContent &&
            getComputedStyle(cell, '::before').content !== JSON.stringify(headings[cell.cellIndex])).length,
          hiddenFigures: cells.filter((cell) => cell.textContent && cell.getBoundingClientRect().width === 0).length,
          historyOverflow: history.scrollWidth - history.clientWidth,
          chartScale: chart.getBoundingClientRect().width / chart.naturalWidth,
          piOverflow: document.getElementById('pi-first').getBoundingClientRect().right - width,
        };
      });
      check(layout.overflow <= 0, `${where}: the page is ${layout.overflow} px wider than the screen`);
      check(layout.historyOverflow <= 0, `${where}: the history's lines run ${layout.historyOverflow} px past its box`);
      check(layout.piOverflow <= 0, `${where}: π's first decimals run ${layout.piOverflow} px past the screen`);
      equal(layout.hiddenFigures, 0, `${where}: figures not shown`);
      check(smallest * layout.chartScale >= 11 - 1e-9, `${where}: the chart's smallest text is ${smallest * layout.chartScale} px`);
      equal(JSON.stringify(await page.evaluate(sidewaysScrolled)), '[]', `${where}: boxes that scroll sideways`);
      const chart = await page.evaluate(shownChart);
      equal(chart.narrow, screen !== desktop, `${where}: the chart's narrow form shown`);
      equal(chart.rows, fixture.rows.length - 1, `${where}: the chart's rows`);
      check(chart.smallest >= 11 - 1e-9, `${where}: the chart's smallest text is ${chart.smallest} px`);
      check(chart.left >= 0 && chart.right <= screen.viewport.width,
        `${where}: the chart's bars and values reach from ${chart.left} to ${chart.right} px`);
      equal(JSON.stringify(chart.textsPast), '[]', `${where}: the chart's texts past its edges`);
      if (screen === desktop) {
        equal(layout.cards, false, 'rows as cards on a desktop');
      } else {
        equal(layout.cutCells, 0, `${where}: figures past the screen's edge`);
        equal(layout.cards, true, `${where}: rows as cards`);
        equal(layout.unlabelled, 0, `${where}: figures without their heading`);
        // The cards stay a table for a screen reader: its cells, each under a column heading.
        const { nodes } = await (await page.context().newCDPSession(page)).send('Accessibility.getFullAXTree');
        const roles = (role) => nodes.filter((node) => node.role && node.role.value === role).length;
        const [cells, headings] = await page.evaluate(() => ['td', 'th']
          .map((tag) => document.querySelectorAll(`#report-table ${tag}`).length));
        equal(roles('cell'), cells, `${where}: cells a screen reader finds`);
        equal(roles('columnheader'), headings, `${where}: column headings a screen reader finds`);
      }
      await page.context().close();
    }
  });

// Whether the rows of the table in `selector` are cards (run in the page).
const asCards = (selector) => getComputedStyle(document.querySelector(`${selector} tbody tr`)).display === 'block';

test('names too wide for the table make cards at any width, and the narrow chart wraps them within its edges', async () => {
  const wide = wideNamesFixture(work);
  for (const screen of [desktop, tablet, phones[1]]) {
    const where = screen.name;
    const page = await openPage({ screen });
    const { link } = shareFixture(native, wide, await page.evaluate(() => location.href.split('#')[0]));
    await compare(page, wide);
    const cells = await tableCells(page);
    for (const name of wide.names) check(cells.some((row) => row[0] === name), `${where}: ${name} in the table`);
    equal(await page.evaluate(asCards, '#report-table'), true, `${where}: rows as cards`);
    equal(JSON.stringify(await page.evaluate(sidewaysScrolled)), '[]', `${where}: boxes that scroll sideways`);
    // The wide form keeps its column of names as `--report --chart` draws it.
    const chart = await page.evaluate(shownChart);
    if (chart.narrow) equal(JSON.stringify(chart.textsPast), '[]', `${where}: the chart's texts past its edges`);
    check(chart.smallest >= 11 - 1e-9, `${where}: the chart's smallest text is ${chart.smallest} px`);
    await page.goto(link);
    await page.waitForFunction(() => document.body.dataset.shared === 'shown');
    equal(await page.evaluate(asCards, '#shared-table'), true, `${where}: shared rows as cards`);
    equal(JSON.stringify(await page.evaluate(sidewaysScrolled)), '[]', `${where}: boxes that scroll sideways, shared`);
    equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0,
      `${where}: pixels past the edge`);
    await page.context().close();
  }
});

test('after Start the focus stays on a control, and the outcome alone is announced, once', async () => {
  const page = await openPage({ route: holdResults });
  await fillForm(page, { digits: 1000 });
  // Every text that a live region of the page takes while the run lasts.
  await page.evaluate(() => {
    window.announced = [];
    const live = '[aria-live], [role="status"], [role="alert"], [role="log"]';
    new MutationObserver(() => {
      for (const region of document.querySelectorAll(live)) {
        const said = region.textContent.trim();
        if (said && region.dataset.said !== said) window.announced.push({ id: region.id, polite:
          region.getAttribute('aria-live') === 'polite' || region.getAttribute('role') === 'status', said });
        region.dataset.said = said;
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
    document.getElementById('form-message').dataset.said = document.getElementById('form-message').textContent.trim();
  });
  const focused = () => page.evaluate(() => {
    const at = document.activeElement;
    return at && at !== document.body && !at.disabled && at.matches('button, input, a[href], select, textarea') ? at.id : '';
  });
  await page.focus('#start');
  await page.keyboard.press('Enter');
  await running(page);
  equal(await focused(), 'stop', 'the control with the focus during the run');
  check(await page.evaluate(() => !document.getElementById('progress-text')
    .closest('[aria-live], [role="status"], [role="alert"], [role="log"]')), 'the progress is in a live region');
  await release(page);
  await done(page);
  equal(await focused(), 'start', 'the control with the focus after the run');
  const announced = await page.evaluate(() => window.announced);
  equal(announced.length, 1, `announcements ${JSON.stringify(announced)}`);
  check(announced[0].polite, `the outcome is announced by ${announced[0].id}, no polite region`);
  for (const id of ['value', 'verdict'])
    check(announced[0].said.includes((await text(page, id)).trim()), `the announcement "${announced[0].said}" lacks #${id}`);
  // From where the focus rests, the keyboard starts the next run.
  await page.evaluate(() => { delete document.body.dataset.run; });
  await page.keyboard.press('Enter');
  await started(page);
  await done(page);
  await page.context().close();

  // Stop from the keyboard ends the run with the focus on Start again.
  const stopped = await openPage({ route: holdResults });
  await fillForm(stopped, { digits: 1000 });
  await stopped.focus('#start');
  await stopped.keyboard.press('Enter');
  await running(stopped);
  equal(await stopped.evaluate(() => document.activeElement.id), 'stop', 'the focus during the run to be stopped');
  await stopped.keyboard.press('Enter');
  await done(stopped);
  equal(await stopped.evaluate(() => document.activeElement.id), 'start', 'the focus after Stop');
  check((await text(stopped, 'run-error')).startsWith('Stopped'), `after Stop: ${await text(stopped, 'run-error')}`);
  await stopped.context().close();

  // A tap on Start puts the focus into no field, which would open a phone's keyboard.
  const phone = await openPage({ screen: phones[0], route: holdResults });
  await fillForm(phone, { digits: 1000 });
  await phone.tap('#start');
  await running(phone);
  const tapped = await phone.evaluate(() => document.activeElement.tagName);
  check(tapped !== 'INPUT' && tapped !== 'TEXTAREA', `the focus during a tapped run is in a field (${tapped})`);
  await release(phone);
  await done(phone);
  await phone.context().close();
});

test('π\'s first decimals are shown, and all of them can be seen and copied', async () => {
  for (const digits of [4, 1000]) {
    const page = await openPage({ permissions: ['clipboard-read', 'clipboard-write'] });
    await runOnPage(page, { digits });
    const pi = piOf(native.resultFile(digits));
    equal(pi.length, digits + 2, `digits of the host's π at ${digits}`);
    const first = await text(page, 'pi-first');
    check(first.startsWith('3.1415') && pi.startsWith(first.replace(/…$/, '')), `π's first decimals: ${first}`);
    equal(first.endsWith('…'), digits > 50, `the ellipsis of ${first}`);
    equal(await text(page, 'pi-count'), String(digits), 'the count of decimals');
    check(!await page.isVisible('#pi-all'), 'all the decimals shown before they are asked for');
    await page.click('#pi summary');
    check(await page.isVisible('#pi-all'), 'all the decimals, asked for, not shown');
    equal(await text(page, 'pi-all'), pi, `all the decimals at ${digits}`);
    await page.click('#pi-copy');
    await page.waitForFunction(() => document.getElementById('pi-copied').textContent);
    equal(await page.evaluate(() => navigator.clipboard.readText()), pi, `the copied digits at ${digits}`);
    await page.context().close();
  }
});

test('axe-core finds no serious fault, in both colour schemes, at each stage; screenshots of each', async () => {
  const fixture = comparisonFixture(native, work);
  for (const colorScheme of ['light', 'dark']) {
    for (const screen of [desktop, tablet, ...phones]) {
      const where = `${colorScheme} ${screen.name}`;
      const page = await openPage({ screen, colorScheme, route: holdResults });
      const stage = async (name) => {
        await checkAxe(page, `${where}, ${name}`);
        await page.screenshot({ path: join(artifacts, `page-${screen.name}-${colorScheme}-${name}.png`), fullPage: true,
          scale: 'css' });
      };
      await stage('first-view');
      await fillForm(page, { digits: 16000 });
      await page.click('#start');
      await running(page);
      await page.waitForFunction(() => document.getElementById('progress-text').textContent);
      await stage('running');
      await release(page);
      await done(page);
      equal(await page.getAttribute('#verdict', 'class'), 'verified', `${where}: the verdict`);
      await stage('after-run');
      await page.check('#with-own');
      await compare(page, fixture);
      await page.click('#report-console summary');
      await page.click('#pi summary');
      equal(JSON.stringify(await page.evaluate(sidewaysScrolled)), '[]', `${where}: boxes that scroll sideways`);
      await stage('comparison');
      await page.click('#share-comparison');
      await page.waitForFunction(() => /copied|selected/.test(document.getElementById('share-comparison-said').textContent));
      const { link } = shareFixture(native, fixture, await page.evaluate(() => location.href.split('#')[0]));
      await page.goto(link);
      await page.waitForFunction(() => document.body.dataset.shared === 'shown' && document.body.dataset.report === 'done');
      checkTable(await page.evaluate(cellsOf, '#shared-table'), fixture);
      equal(await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth), 0,
        `${where}: pixels past the edge beside the shared results`);
      equal(JSON.stringify(await page.evaluate(sidewaysScrolled)), '[]', `${where}: boxes that scroll sideways, shared`);
      await stage('shared');
      // Every kind of message at once, each in its own colours.
      for (const verdict of ['verified', 'failed']) {
        await page.evaluate((verdict) => {
          const say = (id, text, className) => {
            const element = document.getElementById(id);
            element.textContent = text;
            if (className) element.className = className;
          };
          say('verdict', 'Verification: a verdict', verdict);
          say('warning', 'corvane: a warning');
          say('run-error', 'A computing Worker stopped before it finished.');
          say('history-message', 'corvane.dat could not be kept in this browser.');
          say('report-message', 'The histories could not be compared.', 'error');
          say('shared-message', 'This link of results was altered, so none of its results are shown.', 'error');
          say('form-message', 'Invalid value specified.', 'error');
          // A large comparison's bar while it reads, and its offer of more rows.
          say('report-shown', 'The table shows 100 of 150000 environments, the best of each kind first.');
          for (const id of ['report-progress', 'report-more-line']) document.getElementById(id).hidden = false;
        }, verdict);
        await checkAxe(page, `${where}, every message with a ${verdict} verdict`);
      }
      await page.context().close();
    }
  }
});

// ---- The run

const { chromium } = await import('playwright-core').catch(() => {
  console.log('SKIP: playwright-core is not installed (npm ci --prefix tests/browser)');
  process.exit(77);
});
try {
  axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
} catch {
  console.log('SKIP: axe-core is not installed (npm ci --prefix tests/browser)');
  process.exit(77);
}
const executablePath = findBrowser('CHROMIUM', ['chromium']);
if (!executablePath) {
  console.log('SKIP: no Chromium found (install Debian\'s chromium, or set CHROMIUM)');
  process.exit(77);
}
mkdirSync(artifacts, { recursive: true });
server = await serve(folder);
browser = await chromium.launch({
  executablePath,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const status = await runCases(cases, pageErrors);
await browser.close();
server.close();
process.exit(status);
