// Debian's WebKitGTK driven over plain W3C WebDriver: WebKitWebDriver
// (webkit2gtk-driver) starting WebKitGTK's MiniBrowser, or webkit_browser.py,
// under an Xvfb of its own, and a small client of the driver's HTTP
// interface over fetch.
// Every process started here is killed when this one ends, even by a
// signal no handler sees (a test's timeout).
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { findBrowser } from './support.mjs';

const ending = fileURLToPath(new URL('ending_with_parent.sh', import.meta.url));
const ownBrowser = fileURLToPath(new URL('webkit_browser.py', import.meta.url));
const features = '+StorageAPI,+StorageAPIEstimate,+FileSystem,+AccessHandle,+FileSystemWritableStream';
const miniBrowsers = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1/MiniBrowser'];

// Starts `program` with `args`, killed when this process ends.
function child(program, args, options = {}) {
  const started = spawn('setpriv', ['--pdeathsig', 'KILL', program, ...args], options);
  started.on('error', () => {});
  return started;
}

// An X server of its own: resolves to its display, ":N".
function startXvfb() {
  const xvfb = child('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    xvfb.stdio[3].on('data', (data) => {
      said += data;
      if (said.includes('\n')) resolve({ display: ':' + said.trim(), stop: () => xvfb.kill('SIGKILL') });
    });
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended with ${code} before it said its display`)));
  });
}

const freePort = () => new Promise((resolve, reject) => {
  const server = createServer();
  server.on('error', reject);
  server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

// { launch(profile) } for a session of MiniBrowser, or with a profile
// folder, of webkit_browser.py keeping its files there; or { missing }
// saying what is not there.  MiniBrowser is MINIBROWSER, or
// WebKitGTK's own.
export function webkitLauncher() {
  const driver = findBrowser('WEBKIT_DRIVER', ['WebKitWebDriver']);
  if (!driver) return { missing: 'no WebKitWebDriver found (install Debian\'s webkit2gtk-driver)' };
  const miniBrowser = process.env.MINIBROWSER || miniBrowsers.find((path) => existsSync(path));
  if (!miniBrowser) return { missing: 'no MiniBrowser found (install Debian\'s libwebkit2gtk-4.1-0)' };
  if (!findBrowser('XVFB', ['Xvfb']) || !findBrowser('SETPRIV', ['setpriv']))
    return { missing: 'no Xvfb or setpriv found (install Debian\'s xvfb and util-linux)' };
  const bindings = spawnSync('timeout', ['60', '/usr/bin/python3', '-c',
    'import gi; gi.require_version("Gtk", "3.0"); gi.require_version("WebKit2", "4.1")']);
  if (bindings.status !== 0)
    return { missing: 'no WebKitGTK for Python found (install Debian\'s python3-gi and gir1.2-webkit2-4.1)' };
  return { launch: (profile) => launch(driver, profile ? ownBrowser : miniBrowser, profile) };
}

// One driver and its one session of the browser, all under an X server of
// their own.  MiniBrowser's automation keeps a page's files nowhere; the
// storage features are on in both.
async function launch(driverPath, browser, profile) {
  const x = await startXvfb();
  const port = await freePort();
  const env = { ...process.env, DISPLAY: x.display, CORVANE_BROWSER: browser, CORVANE_WEBKIT_PROFILE: profile || '' };
  const driver = child(driverPath, [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  const stop = () => {
    driver.kill('SIGKILL');
    x.stop();
  };
  try {
    const base = `http://127.0.0.1:${port}`;
    const until = Date.now() + 60000;
    for (;;) {
      const ready = await fetch(`${base}/status`).then((r) => r.json(), () => null);
      if (ready && ready.value && ready.value.ready) break;
      if (Date.now() > until) throw new Error('WebKitWebDriver did not answer within a minute');
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const session = new Session(base);
    const args = browser === ownBrowser ? ['--automation'] : ['--automation', `--features=${features}`];
    await session.start({ 'webkitgtk:browserOptions': { binary: ending, args } });
    session.ended = stop;
    return session;
  } catch (error) {
    stop();
    throw error;
  }
}

// A WebDriver session: its commands as the W3C protocol names them.
export class Session {
  constructor(base) {
    this.base = base;
  }

  async command(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok || (answer.value && answer.value.error))
      throw new Error(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  }

  async start(options) {
    const value = await this.command('POST', '/session', { capabilities: { alwaysMatch: options } });
    this.path = `/session/${value.sessionId}`;
    await this.command('POST', `${this.path}/timeouts`, { script: 300000, pageLoad: 120000 });
  }

  async end() {
    await this.command('DELETE', this.path).catch(() => {});
    this.ended?.();
  }

  go(url) { return this.command('POST', `${this.path}/url`, { url }); }

  // Clicks the element `selector` finds as a user's press would: the
  // browser's own input, so the page sees a user's activation.
  async click(selector) {
    const found = await this.command('POST', `${this.path}/element`, { using: 'css selector', value: selector });
    const element = found['element-6066-11e4-a52e-4f735466cecf'];
    await this.command('POST', `${this.path}/element/${element}/click`, {});
  }

  // The value of `script`, a function's source, called with `args` in the
  // current window; a promise it returns is awaited.  A failure is told by
  // its message and its stack (WebKit's may be a bare "@"), in a field of
  // its own: a value's "error" would be taken for the driver's.
  run(script, ...args) {
    return this.command('POST', `${this.path}/execute/async`, {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve((${script})(...Array.prototype.slice.call(arguments, 0, -1)))
          .then((value) => done({ value }), (error) => done({ failed: String(error) + ' ' + (error && error.stack) }));`,
      args,
    }).then((answer) => {
      if (answer && answer.failed) throw new Error(`a script in the page failed: ${answer.failed}`);
      return answer && answer.value;
    });
  }

  // Opens a new window and makes it the current one; resolves to its handle.
  async newWindow() {
    const { handle } = await this.command('POST', `${this.path}/window/new`, { type: 'window' });
    await this.switchTo(handle);
    return handle;
  }

  switchTo(handle) { return this.command('POST', `${this.path}/window`, { handle }); }

  closeWindow() { return this.command('DELETE', `${this.path}/window`); }
}
