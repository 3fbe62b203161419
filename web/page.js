// The page: it asks the helper Worker to read the count, to name the
// environment, to write every result text and to keep corvane.dat; it
// starts one computing Worker a copy.  The page itself computes nothing, so
// it never freezes during a run.
'use strict';

const $ = (id) => document.getElementById(id);

// For the tests, from the address: test-change-copy=K:VALUE:W changes word
// W of VALUE (5, 239 or pi) in copy K, as a faulty core would; test-die-copy=K
// makes copy K's Worker die; test-hold-history=MS waits that long between
// reading and writing the history, so that two tabs overlap there.
const hooks = new URLSearchParams(location.search);
const testChange = (() => {
  const setting = hooks.get('test-change-copy');
  if (!setting) return null;
  const [copy, value, word] = setting.split(':');
  return { copy: Number(copy), value: { 5: 0, 239: 1, pi: 2 }[value], word: Number(word) };
})();
const testDie = hooks.has('test-die-copy') ? Number(hooks.get('test-die-copy')) : null;
const testHold = Number(hooks.get('test-hold-history')) || 0;

function show(id, text, className) {
  const element = $(id);
  element.textContent = text || '';
  if (className !== undefined) element.className = className;
}

// ---- Workers

function workerDiedText(error) {
  const reason = error && error.message ? ` (${error.message})` : '';
  return 'A computing Worker stopped before it finished' + reason +
    ': the browser may have run out of memory. Try fewer copies or fewer digits.';
}

// A Worker with its module instance, and a promise for each kind of answer.
function startWorker(onProgress) {
  const worker = new Worker('worker.js');
  const waiting = new Map();
  let nextId = 1;
  let died = null;
  let pending = [];  // [resolve, reject] of 'prepared' and 'done'
  const dieWith = (error) => {
    died = error;
    for (const [, reject] of waiting.values()) reject(error);
    for (const [, reject] of pending) reject(error);
    waiting.clear();
    pending = [];
  };
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'reply') {
      if (!waiting.has(message.id)) return;  // a call that the Worker's death already failed
      const [resolve, reject] = waiting.get(message.id);
      waiting.delete(message.id);
      if ('error' in message) reject(Object.assign(new Error(message.error), { name: message.errorName }));
      else resolve(message.result);
    } else if (message.type === 'progress') {
      if (onProgress) onProgress(message);
    } else if (message.type === 'failed') {
      dieWith(new Error(message.message));
    } else {
      const [resolve] = pending.shift();
      resolve(message);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    dieWith(new Error(event.message || 'the Worker failed'));
  };
  worker.onmessageerror = () => dieWith(new Error('a message could not be read'));
  const expect = () => new Promise((resolve, reject) => {
    if (died) reject(died);
    else pending.push([resolve, reject]);
  });
  return {
    call(name, ...args) {
      return new Promise((resolve, reject) => {
        if (died) return reject(died);
        const id = nextId++;
        waiting.set(id, [resolve, reject]);
        worker.postMessage({ type: 'call', id, name, args });
      });
    },
    prepare(job) {
      const prepared = expect();
      worker.postMessage({ type: 'prepare', ...job });
      return prepared;
    },
    go() {
      const done = expect();
      worker.postMessage({ type: 'go' });
      return done;
    },
    stop() { worker.terminate(); },
  };
}

let helper = null;

// ---- The environment's name, proposed from the browser

function browserFacts() {
  const agent = navigator.userAgent;
  const data = navigator.userAgentData;
  let browser = '';
  let system = '';
  if (data && data.brands) {
    const brand = data.brands.find((b) => !/Not.?A.?Brand/i.test(b.brand) && b.brand !== 'Chromium') ||
      data.brands.find((b) => b.brand === 'Chromium');
    if (brand) browser = `${brand.brand} ${brand.version}`;
    system = data.platform || '';
  }
  if (!browser) {
    const known = [[/Edg\/([\d.]+)/, 'Edge'], [/Firefox\/([\d.]+)/, 'Firefox'], [/OPR\/([\d.]+)/, 'Opera'],
      [/Chrom(?:e|ium)\/([\d.]+)/, 'Chrome'], [/Version\/([\d.]+).*Safari/, 'Safari']];
    for (const [pattern, name] of known) {
      const match = agent.match(pattern);
      if (match) { browser = `${name} ${match[1].split('.')[0]}`; break; }
    }
  }
  if (!system) {
    const systems = [[/Android ([\d.]+)/, 'Android'], [/(?:iPhone|CPU) OS ([\d_]+)/, 'iOS'], [/CrOS/, 'ChromeOS'],
      [/Windows/, 'Windows'], [/Mac OS X/, 'macOS'], [/Linux/, 'Linux']];
    for (const [pattern, name] of systems) {
      const match = agent.match(pattern);
      if (match) { system = match[1] ? `${name} ${match[1].replace(/_/g, '.').split('.')[0]}` : name; break; }
    }
  }
  return { system, browser, threads: navigator.hardwareConcurrency || 0, memory: navigator.deviceMemory || 0 };
}

// ---- The history in this browser, kept by the helper Worker

// corvane.dat as the storage holds it now: other tabs of the page add to it too.
async function readHistory() {
  return helper.call('readHistory');
}

async function showHistory() {
  let bytes = new Uint8Array();
  try {
    bytes = await readHistory();
  } catch (error) {
    show('history-message', error.message);
  }
  const text = bytes.length ? await helper.call('historyView', bytes) : '';
  $('history-text').textContent = text || '(empty: the first run starts it under the name above)';
  return bytes;
}

// The download is of the history as it stands at the click, not as it stood
// when the view was last drawn.
async function downloadHistory(event) {
  event.preventDefault();
  try {
    const bytes = await showHistory();
    const link = $('history-file');
    pointAt(link, 'href', bytes, 'text/plain;charset=utf-8');
    link.click();
  } catch (error) {
    show('history-message', 'corvane.dat could not be read for the download: ' + error.message);
  }
}

// ---- The digit count, the copies and the name

let previousCount = -1;  // kept by a comma or slash before any digit, as on the console (-1: none yet)

async function checkCount() {
  const answer = await helper.call('count', $('digits').value, previousCount);
  if (answer.ok) previousCount = answer.entered;
  return answer;
}

function copiesWanted() {
  const text = $('copies').value.trim();
  const copies = Number(text);
  const most = Math.max(64, navigator.hardwareConcurrency || 1);
  if (!/^\d+$/.test(text) || copies < 1 || copies > most)
    return { message: `Copies: a whole number from 1 to ${most}, please.` };
  return { copies };
}

async function checkForm() {
  const count = await checkCount();
  const copies = copiesWanted();
  const name = $('environment').value;
  let message = count.ok ? count.line.trim() : count.message;
  let ok = count.ok;
  if (copies.message) { message += ' ' + copies.message; ok = false; }
  if (!name.trim()) { message += ' Name the environment, please.'; ok = false; }
  else {
    const kept = await helper.call('keptName', name);
    if (kept !== name.replace(/ +$/, '')) message += ` corvane.dat keeps the first 50 bytes of the name: "${kept}".`;
  }
  show('form-message', message, ok ? 'message' : 'error');
  return ok ? { digits: count.digits, workingWords: count.workingWords, copies: copies.copies, name } : null;
}

// ---- A run

let running = false;

function visibilityWatch() {
  let hiddenSince = document.visibilityState === 'hidden' ? performance.now() : null;
  let hidden = 0;
  const started = performance.now();
  const onChange = () => {
    if (document.visibilityState === 'hidden' && hiddenSince === null) hiddenSince = performance.now();
    if (document.visibilityState !== 'hidden' && hiddenSince !== null) {
      hidden += performance.now() - hiddenSince;
      hiddenSince = null;
    }
  };
  document.addEventListener('visibilitychange', onChange);
  return () => {
    document.removeEventListener('visibilitychange', onChange);
    const end = performance.now();
    if (hiddenSince !== null) hidden += end - hiddenSince;
    return end > started ? 1 - hidden / (end - started) : 1;
  };
}

// The body's data-run is "running" during a run and "done" after it.
async function run(form) {
  running = true;
  document.body.dataset.run = 'running';
  $('start').disabled = true;
  show('run-error', '');
  show('history-message', '');
  show('progress-text', '');
  clearOutcome();
  $('pi-out').hidden = true;
  $('progress').value = 0;
  const copies = [];
  try {
    // Every copy's module is instantiated before the common start.
    const progress = new Array(form.copies).fill(0);
    let shown = 0;
    const onProgress = (k) => async (message) => {
      progress[k] = (message.denominator === 5 ? 0 : 1) + (message.pairs ? message.done / message.pairs : 1);
      const slowest = progress.indexOf(Math.min(...progress));
      if (slowest !== k || performance.now() < shown) return;
      shown = performance.now() + 250;
      $('progress').value = Math.min(...progress) / 2;
      show('progress-text', await helper.call('progressText', message.denominator, message.done, message.pairs,
        message.elapsed));
    };
    for (let k = 0; k < form.copies; ++k) copies.push(startWorker(onProgress(k)));
    await Promise.all(copies.map((worker, k) => worker.prepare({
      digits: form.digits, workingWords: form.workingWords, copy: k + 1, testChange, testDie,
    })));
    show('progress-text', form.copies === 1 ? 'Calculating.' : `${form.copies} copies calculating at once.`);
    const visible = visibilityWatch();
    const results = await Promise.all(copies.map((worker) => worker.go()));
    const visibleShare = visible();
    $('progress').value = 1;
    show('progress-text', '');
    const run = {
      digits: form.digits,
      copies: form.copies,
      seconds: (Math.max(...results.map((r) => r.end)) - Math.min(...results.map((r) => r.start))) / 1000,
    };
    const resultFile = results[0].resultFile;
    pointAt($('pi-out'), 'href', resultFile, 'text/plain');
    $('pi-out').hidden = false;

    if (form.copies > 1) {
      const check = await helper.call('crossCheck', results.map((r) => r.words), form.workingWords);
      if (!check.agree) {
        showOutcome({ verdict: check.message, verified: false });
        return;
      }
    }
    const outcome = await helper.call('outcome', run.digits, run.copies, run.seconds, visibleShare, resultFile);
    showOutcome(outcome);
    if (!outcome.verified) return;
    if (!outcome.due) return;
    try {
      const added = await helper.call('appendHistory', form.name, run.digits, run.copies, run.seconds, testHold);
      show('value', added.benchmarkLine);
    } catch (error) {
      show('history-message', error.message);
    }
    await showHistory();
    if ($('with-own').checked) compare();
  } catch (error) {
    clearOutcome();
    show('run-error', workerDiedText(error));
  } finally {
    for (const worker of copies) worker.stop();
    running = false;
    $('start').disabled = false;
    document.body.dataset.run = 'done';
  }
}

function clearOutcome() {
  $('outcome').hidden = true;
  for (const id of ['duration', 'value', 'warning', 'verdict']) show(id, '');
}

function showOutcome(outcome) {
  $('outcome').hidden = false;
  show('duration', outcome.durationRecord || '');
  show('value', outcome.due ? outcome.value : outcome.notice || '');
  show('warning', outcome.warning || '');
  show('verdict', outcome.verdict, outcome.verified ? 'verified' : 'failed');
}

// ---- Comparing

function parseCsv(text) {
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { field += '"'; ++i; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; }
    else if (c === '\n') { row.push(field.replace(/\r$/, '')); rows.push(row); row = []; field = ''; }
    else field += c;
  }
  if (field || row.length) { row.push(field); rows.push(row); }
  return rows;
}

function showTable(csv) {
  const [header, ...rows] = parseCsv(csv);
  const table = document.createElement('table');
  const head = table.createTHead().insertRow();
  for (const name of header) {
    const th = document.createElement('th');
    th.textContent = name;
    head.appendChild(th);
  }
  const body = table.createTBody();
  for (const cells of rows) {
    const tr = body.insertRow();
    for (const cell of cells) tr.insertCell().textContent = cell;
  }
  $('report-table').replaceChildren(table);
}

// The histories chosen now, as {name, read(at, end)}: each is read a slice
// at a time, so that its size is no limit.
async function chosenHistories() {
  const files = [...$('histories').files].map((file) => ({
    name: file.name,
    size: file.size,
    read: async (at, end) => new Uint8Array(await file.slice(at, end).arrayBuffer()),
  }));
  if ($('with-own').checked) {
    const bytes = await readHistory();  // as the storage holds it at this moment
    files.push({ name: 'this browser', size: bytes.length, read: async (at, end) => bytes.subarray(at, end) });
  }
  return files;
}

const reportSlice = 1 << 20;
let comparison = 0;  // the latest comparison asked for; an older one stops

// Feeds every history to the helper's report; false once a newer comparison began.
async function feedReport(files, mine) {
  await helper.call('reportBegin');
  for (const file of files) {
    await helper.call('reportAdd', file.name);
    for (let at = 0; at < file.size; at += reportSlice) {
      let bytes;
      try {
        bytes = await file.read(at, Math.min(file.size, at + reportSlice));
      } catch (error) {
        throw new Error(`${file.name} could not be read (${error.message || error.name})`);
      }
      if (mine !== comparison) return false;
      await helper.call('reportFeed', bytes);
    }
    await helper.call('reportFinishFile');
  }
  return mine === comparison;
}

function clearReport() {
  $('report-table').replaceChildren();
  $('report-chart').hidden = true;
  $('report-downloads').hidden = true;
  $('report-console').hidden = true;
}

// The body's data-report is "done" once the histories' report is shown.
async function compare() {
  const mine = ++comparison;
  delete document.body.dataset.report;
  clearReport();
  show('report-message', 'Reading …', 'message');
  try {
    const files = await chosenHistories();
    if (mine !== comparison) return;
    if (!files.length) show('report-message', '');
    else if (await feedReport(files, mine)) {
      const report = await helper.call('reportEnd');
      if (mine !== comparison) return;
      if (!report.results) show('report-message', report.none, 'message');
      else showReport(report);
    } else return;
  } catch (error) {
    if (mine !== comparison) return;
    clearReport();
    show('report-message', 'The histories could not be compared: ' + error.message, 'error');
  }
  document.body.dataset.report = 'done';
}

// Points an element's address (src or href) at a new Blob of `content`.
function pointAt(element, attribute, content, type) {
  if (element[attribute].startsWith('blob:')) URL.revokeObjectURL(element[attribute]);
  element[attribute] = URL.createObjectURL(new Blob([content], { type }));
}

// The report's table (from its CSV), its chart and its console form.
function showReport(report) {
  show('report-message', '');
  showTable(report.csv);
  const chart = $('report-chart');
  pointAt(chart, 'src', report.chart, 'image/svg+xml');
  chart.hidden = false;
  pointAt($('report-chart-download'), 'href', report.chart, 'image/svg+xml');
  pointAt($('report-csv-download'), 'href', report.csv, 'text/csv');
  $('report-downloads').hidden = false;
  $('report-text').textContent = report.table;
  $('report-console').hidden = false;
}

// ---- Start

function unsupported() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
    return 'This browser has no WebAssembly, which Corvane needs to compute. Use a current browser, or one ' +
      'where WebAssembly is not switched off.';
  if (typeof Worker !== 'function') return 'This browser has no Web Workers, in which Corvane computes.';
  return null;
}

async function start() {
  const reason = unsupported();
  if (reason) {
    show('unsupported', reason);
    $('unsupported').hidden = false;
    return;
  }
  helper = startWorker();
  try {
    $('copies').value = String(navigator.hardwareConcurrency || 1);
    show('kernels', await helper.call('kernels'));
    const history = await showHistory();
    const name = history.length ? await helper.call('historyName', history) : '';
    if (name) {
      $('environment').value = name;
    } else {
      const facts = browserFacts();
      $('environment').value = await helper.call('environmentName', facts.system, facts.browser, facts.threads,
        facts.memory);
    }
    await checkForm();
    $('start').disabled = false;
  } catch (error) {
    show('unsupported', 'The engine could not be loaded: ' + error.message);
    $('unsupported').hidden = false;
    return;
  }
  for (const id of ['digits', 'copies', 'environment']) $(id).addEventListener('input', () => checkForm());
  // One press is one run: the button is off from the moment of the press,
  // before the form's checks ask the helper anything.
  $('run-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if (running) return;
    running = true;
    $('start').disabled = true;
    let form = null;
    try {
      form = await checkForm();
    } finally {
      if (form) run(form);
      else {
        running = false;
        $('start').disabled = false;
      }
    }
  });
  $('history-download').addEventListener('click', downloadHistory);
  $('histories').addEventListener('change', compare);
  $('with-own').addEventListener('change', compare);
}

start();
