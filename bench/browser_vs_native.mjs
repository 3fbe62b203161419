// The page in Chromium against the native program, side by side: every
// round runs the native program and one copy on the page once each, in
// turn, at the same count, and takes the durations both record (the
// measured computation, without the page's or the module's loading).  The
// medians and the median of each round's ratio are printed.
//
//   node bench/browser_vs_native.mjs PAGE_FOLDER HOST_PROGRAM [digits] [rounds]
//
// The page is build-wasm/page (the target `web`); playwright-core comes from
// tests/browser (npm ci --prefix tests/browser), the browser is Debian's
// Chromium (or CHROMIUM).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve } from '../tests/browser/serve.mjs';

const [folder, hostProgram] = process.argv.slice(2, 4).map((a) => a && resolve(a));
const digits = Number(process.argv[4] || 16000), rounds = Number(process.argv[5] || 9);
if (!hostProgram) {
  console.error('usage: node bench/browser_vs_native.mjs PAGE_FOLDER HOST_PROGRAM [digits] [rounds]');
  process.exit(2);
}
const { chromium } = createRequire(new URL('../tests/browser/package.json', import.meta.url))('playwright-core');

const work = mkdtempSync(join(tmpdir(), 'corvane-bench-'));
process.on('exit', () => rmSync(work, { recursive: true, force: true }));
const seconds = (text) => Number(text.match(/^Duration is (.{16}) seconds$/m)[1].trim());

function native() {
  writeFileSync(join(work, 'corvane.dat'), 'bench\n');
  const run = spawnSync('timeout', ['600', hostProgram], { cwd: work, input: `${digits}\n`, encoding: 'latin1' });
  return { seconds: seconds(run.stdout), result: readFileSync(join(work, 'pi.out')) };
}

const server = await serve(folder);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium' });
const page = await (await browser.newContext({ acceptDownloads: true })).newPage();
await page.goto(server.url);
await page.waitForFunction(() => !document.getElementById('start').disabled);

async function onPage() {
  await page.fill('#digits', String(digits));
  await page.fill('#copies', '1');
  await page.evaluate(() => { delete document.body.dataset.run; });
  await page.click('#start');
  await page.waitForFunction(() => document.body.dataset.run === 'done', null, { timeout: 600000 });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#pi-out')]);
  return {
    seconds: seconds(await page.evaluate(() => document.getElementById('duration').textContent)),
    result: readFileSync(await download.path()),
  };
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const times = { native: [], chromium: [] }, ratios = [];
for (let round = 0; round < rounds; ++round) {
  const n = native(), c = await onPage();
  if (!n.result.equals(c.result)) throw new Error('the page\'s pi.out differs from the native program\'s');
  times.native.push(n.seconds);
  times.chromium.push(c.seconds);
  ratios.push(c.seconds / n.seconds);
}
console.log(`${digits} digits, ${rounds} rounds, pi.out byte-identical; Chromium ${browser.version()}`);
console.log(`native    median ${median(times.native).toFixed(3)} s`);
console.log(`chromium  median ${median(times.chromium).toFixed(3)} s`);
console.log(`chromium / native   median ratio ${median(ratios).toFixed(3)}`);
await browser.close();
server.close();
