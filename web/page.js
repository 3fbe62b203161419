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

let historyBytes = new Uint8Array();

async function showHistory() {
  try {
    historyBytes = await helper.call('readHistory');
  } catch (error) {
    show('history-message', error.message);
  }
  const text = new TextDecoder().decode(historyBytes);
  $('history-text').textContent = text || '(empty: the first run starts it under the name above)';
  pointAt($('history-download'), 'href', historyBytes, 'text/plain;charset=utf-8');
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
  $('outcome').hidden = true;
  $('pi-out').hidden = true;
  $('pi').hidden = true;
  show('announcement', '');
  $('progress').value = 0;
  keepFocusDuringRun();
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
    showDigits(resultFile);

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
  } catch (error) {
    show('run-error', workerDiedText(error));
  } finally {
    for (const worker of copies) worker.stop();
    running = false;
    $('start').disabled = false;
    if (!$('outcome').hidden) announceOutcome();
    keepFocusAfterRun();
    document.body.dataset.run = 'done';
  }
}

// A disabled or hidden control drops the focus to <body>, from where a
// keyboard user would have to find the way back: a run started from the
// keyboard keeps it on the Stop button where there is one, else on the
// digit count.  A tap leaves it, lest a phone open its keyboard.
let startedByKeyboard = false;

function keepFocusDuringRun() {
  const stop = $('stop');
  if (startedByKeyboard) (stop && !stop.hidden && !stop.disabled ? stop : $('digits')).focus();
}

function keepFocusAfterRun() {
  const at = document.activeElement;
  if (!at || at === document.body || at.disabled || at.closest('[hidden]')) $('start').focus();
}

// The outcome, said once by the polite live region; the progress, which
// changes four times a second, is not announced at all.
function announceOutcome() {
  const said = ['value', 'warning', 'verdict'].map((id) => $(id).textContent.trim()).filter(Boolean);
  show('announcement', said.join(' '));
}

// π from pi.out, whose line "Pi=3.1415…" runs on over indented lines: its
// first decimals on the page, all of them behind a disclosure and a copy button.
function showDigits(resultFile) {
  const at = resultFile.lastIndexOf('Pi=');
  const pi = at < 0 ? '' : resultFile.slice(at + 3).replace(/\s+/g, '');
  const shown = 50;
  show('pi-first', pi.length > shown + 2 ? pi.slice(0, shown + 2) + '…' : pi);
  show('pi-count', String(Math.max(0, pi.length - 2)));
  show('pi-all', pi);
  show('pi-copied', '');
  $('pi').hidden = !pi;
}

async function copyDigits() {
  const pi = $('pi-all').textContent;
  try {
    await navigator.clipboard.writeText(pi);
    show('pi-copied', `Copied all ${pi.length - 2} decimals.`);
  } catch {
    // Without the clipboard (a page not served securely, say) the digits
    // are shown selected, for the browser's own copy.
    $('pi').querySelector('details').open = true;
    getSelection().selectAllChildren($('pi-all'));
    show('pi-copied', 'Selected: copy them with the browser\'s Copy.');
  }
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
  // The console table's words for the CSV's names: "per copy" for per_copy.
  const headings = header.map((name) => name.replace(/_/g, ' '));
  for (const heading of headings) {
    const th = document.createElement('th');
    th.textContent = heading;
    head.appendChild(th);
  }
  const body = table.createTBody();
  for (const cells of rows) {
    const tr = body.insertRow();
    cells.forEach((cell, i) => {
      const td = tr.insertCell();
      td.textContent = cell;
      td.dataset.label = headings[i];  // the heading on a narrow screen, where each row is a card
    });
  }
  // A table shown as cards keeps its rows and cells for a screen reader
  // only where they are named so.
  table.setAttribute('role', 'table');
  for (const row of table.rows) {
    row.setAttribute('role', 'row');
    for (const cell of row.cells) cell.setAttribute('role', cell.tagName === 'TH' ? 'columnheader' : 'cell');
  }
  $('report-table').replaceChildren(table);
}

// The body's data-report is "done" once the histories' report is shown.
async function compare() {
  delete document.body.dataset.report;
  const files = [];
  for (const file of $('histories').files) files.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
  if ($('with-own').checked) files.push({ name: 'this browser', bytes: historyBytes });
  $('report-table').replaceChildren();
  $('report-chart').hidden = true;
  $('report-downloads').hidden = true;
  $('report-console').hidden = true;
  if (!files.length) {
    show('report-message', '');
    document.body.dataset.report = 'done';
    return;
  }
  show('report-message', 'Reading …', 'message');
  try {
    const report = await helper.call('report', files);
    if (!report.results) show('report-message', report.none, 'message');
    else showReport(report);
  } catch (error) {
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
    await showHistory();
    const name = historyBytes.length ? await helper.call('historyName', historyBytes) : '';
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
  $('run-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    startedByKeyboard = document.activeElement === $('start') && $('start').matches(':focus-visible');
    if (running) return;
    const form = await checkForm();
    if (form) run(form);
  });
  $('pi-copy').addEventListener('click', copyDigits);
  $('histories').addEventListener('change', compare);
  $('with-own').addEventListener('change', compare);
}

start();
