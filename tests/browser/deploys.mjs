// Builds of the page deployed one after another, as a host serves them,
// and what the page's service worker keeps of them: the cases of offline
// use that the tests in each browser share.  A tab is driven through what
// playwright-core's and puppeteer-core's pages have alike (goto, evaluate
// with one argument, close) in a browser context of its own: `browse()`
// resolves to { open(address), close() }, where `open` gives a new tab of
// the context once its page is ready to start.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, utimesSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { cachingModes, serve } from './serve.mjs';
import { check, equal } from './support.mjs';

const sources = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

// Copies the page folder `from` to `to`, its files dated ten days ago, as
// those of a build deployed then (a date alone keeps them a day in the
// browser's HTTP cache).
function deployed(from, to) {
  cpSync(from, to, { recursive: true });
  const then = new Date(Date.now() - 10 * 86400000);
  for (const name of readdirSync(to)) utimesSync(join(to, name), then, then);
}

// Writes the service worker of the build in `folder`, as the build does.
function writeServiceWorker(folder) {
  const written = spawnSync('timeout', ['-k', '10', '120', 'cmake', `-DFOLDER=${folder}`,
    `-DTEMPLATE=${join(sources, 'web', 'service_worker.js.in')}`, '-P', join(sources, 'web', 'service_worker.cmake')],
  { encoding: 'utf8' });
  equal(written.status, 0, `the service worker's build: ${written.stderr}`);
}

// Makes the build in `folder` a new one, marked `mark`: its page and its
// module changed, and its service worker written for them.
function nextBuild(folder, mark) {
  const index = join(folder, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('</head>', `<meta name="build" content="${mark}">\n</head>`));
  const module = join(folder, 'corvane_web.js');
  writeFileSync(module, readFileSync(module, 'utf8') + `\n// ${mark}\n`);
  writeServiceWorker(folder);
}

// The mark of the build a tab shows, or '' for the first.
const buildOf = (tab) => tab.evaluate(() => document.querySelector('meta[name="build"]')?.content || '');

// In a tab: waits until the page's service worker is in charge of its scope.
export const serviceWorkerActive = (tab) => tab.evaluate(async () => (await navigator.serviceWorker.ready).active.state);

// Whether a tab's page is the service worker's.
const controlled = (tab) => tab.evaluate(() => navigator.serviceWorker.controller !== null);

// In a tab: asks for a new service worker and resolves to the state its
// install ends in ('installed', or 'redundant' when it failed), or 'none'.
const updated = (tab) => tab.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  const found = new Promise((resolve) =>
    registration.addEventListener('updatefound', () => resolve(registration.installing), { once: true }));
  await registration.update();
  const worker = registration.installing || registration.waiting ||
    await Promise.race([found, new Promise((resolve) => setTimeout(resolve, 30000, null))]);
  if (!worker) return 'none';
  while (worker.state === 'installing')
    await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
  return worker.state;
});

// In a tab: every cache of the origin, each as its files' SHA-256 by address.
const keptFiles = (tab) => tab.evaluate(async () => {
  const hex = (bytes) => Array.from(new Uint8Array(bytes), (byte) => byte.toString(16).padStart(2, '0')).join('');
  const kept = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    kept[name] = {};
    for (const request of await cache.keys())
      kept[name][request.url] = hex(await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer()));
  }
  return kept;
});

// Checks that the page at `address` is kept in one cache, which holds the
// files of the build in `folder`, each as the folder holds it.
async function checkKept(tab, address, folder, what) {
  const kept = await keptFiles(tab);
  const own = Object.values(kept).filter((files) => files[address]);
  equal(own.length, 1, `${what}: the caches of ${address} among ${JSON.stringify(Object.keys(kept))}`);
  const expected = { [address]: createHash('sha256').update(readFileSync(join(folder, 'index.html'))).digest('hex') };
  for (const name of readdirSync(folder).filter((name) => name !== 'sw.js'))
    expected[address + name] = createHash('sha256').update(readFileSync(join(folder, name))).digest('hex');
  for (const [file, digest] of Object.entries(expected)) equal(own[0][file], digest, `${what}: the SHA-256 of the kept ${file}`);
  equal(Object.keys(own[0]).length, Object.keys(expected).length, `${what}: the files kept`);
}

// The page in `folder`, served at `address`, is visited and, while that tab
// is open, a new build is deployed: first torn (its service worker beside a
// file of the old build), which the browser must not install, then whole,
// which takes over once the old build's tabs are closed.
async function newBuildTakesOver({ open, folder, address }) {
  let tab = await open(address);
  await serviceWorkerActive(tab);
  // The first visit's tab loaded before the service worker was there: the
  // next is a tab of the kept build.
  await tab.close();
  tab = await open(address);
  check(await controlled(tab), 'a tab of the first build, from its kept files');
  await checkKept(tab, address, folder, 'the first build');
  // Caches named by their build alone, as earlier service workers named
  // theirs: this page's, which goes with the new build, and another's.
  const other = 'corvane-0123456789abcdef';
  await tab.evaluate(async ([address, other]) => {
    await (await caches.open('corvane-fedcba9876543210')).put(address, new Response('an earlier build'));
    await (await caches.open(other)).put(address + 'elsewhere/', new Response('another page'));
  }, [address, other]);
  const module = join(folder, 'corvane_web.js');
  const earlier = readFileSync(module);
  nextBuild(folder, 'new');
  const next = readFileSync(module);
  writeFileSync(module, earlier);
  equal(await updated(tab), 'redundant', 'the install of a new build with a file of the old one');
  writeFileSync(module, next);
  equal(await updated(tab), 'installed', 'the install of the new build');
  // The new build waits until no tab of the old one is open.
  const until = Date.now() + 120000;
  do {
    check(Date.now() < until, 'the new build never took over');
    await tab.close();
    tab = await open(address);
  } while (await tab.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting !== null));
  check(await controlled(tab), 'a tab of the new build, from its kept files');
  equal(await buildOf(tab), 'new', 'the build shown once the new one is in charge');
  await checkKept(tab, address, folder, 'the new build');
  check((await tab.evaluate(() => caches.keys())).includes(other), 'another page\'s cache after the new build took over');
}

// The page users get, in folder `page`, on a host of each kind of caching
// in turn (a folder of `work`), deployed and then replaced by a new build.
export async function newBuildOnEachHost({ page, work, browse }) {
  for (const caching of cachingModes) {
    const folder = mkdtempSync(join(work, 'served-'));
    deployed(page, folder);
    const site = await serve(folder, { caching });
    const { open, close } = await browse();
    try {
      await newBuildTakesOver({ open, folder, address: site.url });
    } catch (error) {
      error.message = `served with ${caching}: ${error.message}`;
      throw error;
    } finally {
      await close();
      site.close();
    }
  }
}

// Two builds of the page in folder `page` under one origin, at p1/ and p2/
// of a folder of `work`, each visited in turn: each keeps its own files,
// and loads from them with the host out of reach.  Their host has every
// file checked again at each use, so that nothing loads from the browser's
// HTTP cache offline.
export async function twoPagesOffline({ page, work, browse }) {
  const root = mkdtempSync(join(work, 'origin-'));
  const site = await serve(root, { caching: 'no-cache' });
  const { open, close } = await browse();
  try {
    await visitTwoPages({ open, site, root, page });
  } finally {
    await close();
    site.close();
  }
}

async function visitTwoPages({ open, site, root, page }) {
  const pages = [['p1', ''], ['p2', 'p2']];
  for (const [path, mark] of pages) {
    deployed(page, join(root, path));
    if (mark) nextBuild(join(root, path), mark);
  }
  const tabs = [];
  for (const [path] of pages) {
    tabs.push(await open(site.url + path + '/'));
    await serviceWorkerActive(tabs.at(-1));
  }
  for (const [path] of pages) await checkKept(tabs[0], site.url + path + '/', join(root, path), `the page at /${path}/`);
  for (const tab of tabs) await tab.close();
  site.offline = true;
  try {
    for (const [path, mark] of pages) {
      const tab = await open(site.url + path + '/');
      equal(await buildOf(tab), mark, `the build at /${path}/ offline`);
      await tab.close();
    }
  } finally {
    site.offline = false;
  }
}
