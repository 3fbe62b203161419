// The page in Chromium against the native program, side by side: every
// round runs the native program, the page with its SIMD kernels and the
// page with its portable kernels once each, in turn, at the same count and
// one copy.  The time taken is each one's own "Duration is" (the measured
// computation, without the page's load or the module's compilation); the
// medians of each round's ratios to the native time are printed, and every
// pi.out must be byte-identical.
//
//   node bench/page_vs_native.mjs PAGE_FOLDER HOST_PROGRAM [digits] [rounds]   (16000 digits, 9 rounds)
//
// PAGE_FOLDER is an assembled page (build-wasm/page); it needs the driver
// of the page's tests (npm ci --prefix tests/browser).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from '../tests/browser/node_modules/playwright-core/index.mjs';
import { serve } from '../tests/browser/serve.mjs';

const [folder, host] = process.argv.slice(2, 4).map((a) => a && resolve(a));
const digits = Number(process.argv[4] || 16000);
const rounds = Number(process.argv[5] || 9);
if (!host) {
  console.error('usage: node bench/page_vs_native.mjs PAGE_FOLDER HOST_PROGRAM [digits] [rounds]');
  process.exit(2);
}

const work = mkdtempSync(join(tmpdir(), 'corvane-bench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
writeFileSync(join(work, 'corvane.dat'), 'native\n');

const durationOf = (text) => Number(text.match(/Duration is (.{16}) seconds/)[1]);

function native() {
  const run = spawnSync('timeout', ['600', host], { cwd: work, input: `${digits}\n`, encoding: 'latin1' });
  return { seconds: durationOf(run.stdout), result: readFileSync(join(work, 'pi.out')) };
}

const server = await serve(folder);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic'],
});

// A page whose Workers take the SIMD module, or (portable) believe their
// engine has no SIMD and take the portable one.
async function openPage(portable) {
  const context = await browser.newContext({ acceptDownloads: true });
  if (portable) {
    await context.route('**/worker.js', async (route) => {
      const script = await (await route.fetch()).text();
      route.fulfill({ contentType: 'text/javascript', body: 'WebAssembly.validate = () => false;\n' + script });
    });
  }
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => !document.getElementById('start').disabled);
  await page.fill('#digits', String(digits));
  await page.fill('#copies', '1');
  await page.fill('#environment', portable ? 'page portable' : 'page SIMD');
  return page;
}

async function onPage(page) {
  await page.evaluate(() => { delete document.body.dataset.run; });
  await page.click('#start');
  await page.waitForFunction(() => document.body.dataset.run === 'done', null, { timeout: 600000 });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#pi-out')]);
  return { seconds: durationOf(await page.textContent('#duration')), result: readFileSync(await download.path()) };
}

const pages = [await openPage(false), await openPage(true)];
const names = ['native', 'page-simd', 'page-portable'];
const seconds = names.map(() => []);
for (let round = 0; round < rounds; ++round) {
  const runs = [native(), await onPage(pages[0]), await onPage(pages[1])];
  runs.forEach((run, i) => {
    seconds[i].push(run.seconds);
    if (Buffer.compare(run.result, runs[0].result) !== 0) {
      console.error(`pi.out of ${names[i]} differs from native`);
      process.exit(1);
    }
  });
}
await browser.close();
server.close();

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const environment = spawnSync(host, ['--environment'], { encoding: 'utf8' }).stdout.trim();
console.log(`${digits} digits, ${rounds} rounds, pi.out byte-identical; Chromium ${browser.version()}, ${environment}`);
names.forEach((name, i) => console.log(`${name.padEnd(14)} median ${median(seconds[i]).toFixed(3).padStart(8)} s`));
for (const i of [1, 2]) {
  const ratio = median(seconds[i].map((s, r) => s / seconds[0][r]));
  console.log(`${names[i].padEnd(14)} / native   median ratio ${ratio.toFixed(3)}`);
}
