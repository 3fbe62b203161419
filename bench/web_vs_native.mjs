// The WebAssembly program under Node.js and the page in Chromium and in
// Firefox against the native program, side by side: every round runs each
// once, in turn, at each count (one copy on the page).  The time taken is each one's
// own "Duration is" (the measured computation, without Node's start, the
// page's load or the module's compilation).  Printed are the medians, of
// the times and of each round's ratio to the native time, and the fastest
// runs and their ratio (a busy machine only adds time); every pi.out must be
// byte-identical.
//
//   node bench/web_vs_native.mjs WASM_BUILD HOST_PROGRAM [rounds] [digits...]   (9 rounds; 16000 64000)
//
// WASM_BUILD is a WebAssembly build folder (build-wasm) with its program and
// its page (the targets corvane and web); the page needs the driver of its
// tests (npm ci --prefix tests/browser), the browsers are Debian's Chromium
// (or CHROMIUM) and Firefox ESR (or FIREFOX, driven as the page's Firefox
// test drives it); without Firefox or its driver its column is left out,
// with the reason.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from '../tests/browser/node_modules/playwright-core/index.mjs';
import { downloaded, fill, firefoxLauncher } from '../tests/browser/firefox.mjs';
import { serve } from '../tests/browser/serve.mjs';

const [build, host] = process.argv.slice(2, 4).map((a) => a && resolve(a));
const rounds = Number(process.argv[4] || 9);
const counts = process.argv.slice(5).map(Number);
if (!counts.length) counts.push(16000, 64000);
if (!host || !existsSync(join(build, 'corvane.js')) || !existsSync(join(build, 'page', 'index.html'))) {
  console.error('usage: node bench/web_vs_native.mjs WASM_BUILD HOST_PROGRAM [rounds] [digits...]');
  process.exit(2);
}

const work = mkdtempSync(join(tmpdir(), 'corvane-bench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const durationOf = (text) => Number(text.match(/Duration is (.{16}) seconds/)[1]);

// A program in a folder of its own, with a history that names it.
function program(name, command, args) {
  const dir = join(work, name);
  mkdirSync(dir);
  writeFileSync(join(dir, 'corvane.dat'), `${name}\n`);
  return (digits) => {
    const run = spawnSync('timeout', ['1800', command, ...args], {
      cwd: dir, input: `${digits}\n`, encoding: 'latin1', env: { ...process.env, NODE_PATH: '/usr/share/nodejs' },
    });
    return { seconds: durationOf(run.stdout), result: readFileSync(join(dir, 'pi.out')) };
  };
}

const server = await serve(join(build, 'page'));
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic'],
});
const page = await (await browser.newContext({ acceptDownloads: true })).newPage();
await page.goto(server.url);
await page.waitForFunction(() => !document.getElementById('start').disabled);
await page.fill('#environment', 'page');

async function onPage(digits) {
  await page.fill('#digits', String(digits));
  await page.fill('#copies', '1');
  await page.evaluate(() => { delete document.body.dataset.run; });
  await page.click('#start');
  await page.waitForFunction(() => document.body.dataset.run === 'done', null, { timeout: 1800000 });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#pi-out')]);
  return { seconds: durationOf(await page.textContent('#duration')), result: readFileSync(await download.path()) };
}

// The same page in Firefox, whose driver saves no download: pi.out is read
// from its link's blob, which is what a click would save.
const { launch: launchFirefox, missing: firefoxMissing } = await firefoxLauncher();
const firefox = firefoxMissing ? null : await launchFirefox({}, { protocolTimeout: 1900000 });
let firefoxPage;
if (firefox) {
  firefoxPage = await (await firefox.createBrowserContext()).newPage();
  await firefoxPage.goto(server.url);
  await firefoxPage.waitForFunction(() => !document.getElementById('start').disabled, { timeout: 120000 });
  await fill(firefoxPage, '#environment', 'page');
}

async function onFirefoxPage(digits) {
  await fill(firefoxPage, '#digits', String(digits));
  await fill(firefoxPage, '#copies', '1');
  await firefoxPage.evaluate(() => { delete document.body.dataset.run; });
  await firefoxPage.click('#start');
  await firefoxPage.waitForFunction(() => document.body.dataset.run === 'done', { timeout: 1800000 });
  const duration = await firefoxPage.$eval('#duration', (record) => record.textContent);
  return { seconds: durationOf(duration), result: await downloaded(firefoxPage, '#pi-out') };
}

const contenders = [
  { name: 'native', run: program('native', host, []) },
  { name: 'Node.js', run: program('node', process.execPath, [join(build, 'corvane.js')]) },
  { name: 'Chromium page', run: onPage },
  ...(firefox ? [{ name: 'Firefox page', run: onFirefoxPage }] : []),
];
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const environment = spawnSync(host, ['--environment'], { encoding: 'utf8' }).stdout.trim();
console.log(`${rounds} rounds, pi.out byte-identical; Node.js ${process.version}, Chromium ${browser.version()}, ` +
  `${firefox ? `Firefox ${(await firefox.version()).replace(/^firefox\//i, '')}` : 'no Firefox'}, ${environment}`);
if (firefoxMissing) console.log(`Firefox left out: ${firefoxMissing}`);
console.log(`${'digits'.padStart(8)}  ${'contender'.padEnd(14)} ${'median s'.padStart(9)} ${'ratio'.padStart(6)}` +
  `  ${'fastest s'.padStart(9)} ${'ratio'.padStart(6)}`);
for (const digits of counts) {
  const seconds = contenders.map(() => []);
  for (let round = 0; round < rounds; ++round) {
    const runs = [];
    for (const contender of contenders) runs.push(await contender.run(digits));
    runs.forEach((run, i) => {
      seconds[i].push(run.seconds);
      if (!run.result.equals(runs[0].result)) {
        console.error(`${digits} digits: pi.out of ${contenders[i].name} differs from native`);
        process.exit(1);
      }
    });
  }
  const fastest = seconds.map((s) => Math.min(...s));
  contenders.forEach(({ name }, i) => {
    const ratio = median(seconds[i].map((s, r) => s / seconds[0][r]));
    console.log(`${String(digits).padStart(8)}  ${name.padEnd(14)} ${median(seconds[i]).toFixed(3).padStart(9)} ` +
      `${ratio.toFixed(3).padStart(6)}  ${fastest[i].toFixed(3).padStart(9)} ${(fastest[i] / fastest[0]).toFixed(3).padStart(6)}`);
  });
}
await browser.close();
if (firefox) await firefox.close();
server.close();
