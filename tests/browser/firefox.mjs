// Debian's Firefox ESR driven by puppeteer-core over WebDriver BiDi
// (puppeteer-core downloads no browser), and the page's inputs and links
// as a script reaches them there: what the Firefox test and the benchmark
// beside the native program share.
import { fileURLToPath } from 'node:url';
import { findBrowser, linkBytes } from './support.mjs';

// Resolves to { launch(extraPrefsFirefox, options) } for a headless Firefox
// that dies with this process, or { missing } saying what is not there.
// The browser is FIREFOX, or firefox-esr or firefox in /usr/bin or on PATH.
export async function firefoxLauncher() {
  const driver = await import('puppeteer-core').catch(() => null);
  if (!driver) return { missing: 'puppeteer-core is not installed (npm ci --prefix tests/browser)' };
  const executablePath = findBrowser('FIREFOX', ['firefox-esr', 'firefox']);
  if (!executablePath) return { missing: 'no Firefox found (install Debian\'s firefox-esr, or set FIREFOX)' };
  // A browser that the driver reaches over a socket outlives its driver
  // otherwise; where setpriv is, it ends with it, as Chromium does with its pipe.
  const ending = findBrowser('SETPRIV', ['setpriv']) ?
    fileURLToPath(new URL('ending_with_parent.sh', import.meta.url)) : null;
  const launch = (extraPrefsFirefox = {}, { protocolTimeout = 300000 } = {}) => driver.default.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', headless: true, timeout: 300000, protocolTimeout,
    extraPrefsFirefox, executablePath: ending || executablePath, env: { ...process.env, CORVANE_BROWSER: executablePath },
  });
  return { launch };
}

// Sets an input's value as typing would, with the event the page listens to.
export async function fill(page, selector, value) {
  await page.$eval(selector, (input, value) => {
    input.value = value;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

// The bytes a link downloads (see linkBytes).
export async function downloaded(page, selector) {
  return Buffer.from(await page.$eval(selector, linkBytes), 'base64');
}
