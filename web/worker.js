// A Worker of the page, with a module instance of its own.  A computing
// Worker runs one copy of the computation; the helper Worker answers the
// page's calls for everything else the program's code computes or writes:
// the digit count, the closing steps of a run, the
// history's lines, and it keeps corvane.dat in the origin's private file
// system; a comparison's Worker keeps one report, which the page asks for
// in pieces.  Nothing is shared between Workers.
//
// Messages from the page:
//   {type: 'prepare', digits, workingWords, copy, hooks}  ->  {type: 'prepared'}
//   {type: 'go'}  ->  {type: 'progress', denominator, done, pairs, elapsed}...,
//                     {type: 'done', start, end, words, resultFile}
//   {type: 'call', id, name, args}  ->  {type: 'reply', id, result} or {type: 'reply', id, error, errorName}
// and, at any time, {type: 'failed', message, file} when this Worker cannot
// go on (`file`: the one of its files that could not be loaded, if any).
// A series' elapsed time counts from that series' start, as the console's
// status line counts it.
'use strict';

let engine = null;
let job = null;  // the copy this Worker computes
const encoder = new TextEncoder();
const decoder = new TextDecoder();

const now = () => performance.timeOrigin + performance.now();

function fail(error) {
  postMessage({ type: 'failed', message: String(error && error.message ? error.message : error), file: error && error.file });
}

// The module's answer to the last call: a text of linear memory.
function answer(pointer) {
  return decoder.decode(engine.HEAPU8.slice(pointer, pointer + engine._corvane_reply_size()));
}

function json(pointer) {
  return JSON.parse(answer(pointer));
}

// Calls `use` with `values` as the module takes them: a string as a pointer
// to its UTF-8 and a NUL, bytes as a pointer and a size, a number as it is.
function withBytes(values, use) {
  const pointers = [];
  try {
    const args = [];
    for (const value of values) {
      if (typeof value !== 'string' && !(value instanceof Uint8Array)) {
        args.push(value);
        continue;
      }
      const bytes = typeof value === 'string' ? encoder.encode(value) : value;
      const pointer = engine._malloc(bytes.length + 1);
      if (!pointer) throw new Error('out of memory');
      pointers.push(pointer);
      engine.HEAPU8.set(bytes, pointer);
      engine.HEAPU8[pointer + bytes.length] = 0;
      args.push(pointer);
      if (value instanceof Uint8Array) args.push(bytes.length);
    }
    return use(...args);
  } finally {
    for (const pointer of pointers) engine._free(pointer);
  }
}

// ---- corvane.dat, a file of the origin's private file system

const historyName = 'corvane.dat';

// Why this browser keeps no corvane.dat for the page, or null when it does.
function noHistoryReason() {
  if (!self.isSecureContext)
    return 'the page is not served securely (https:// or localhost), and a browser keeps no files for such a page';
  if (!navigator.locks) return 'this browser has no Web Locks, which keep two tabs from writing at once';
  if (!navigator.storage || !navigator.storage.getDirectory)
    return 'this browser keeps no private files for a page';
  if (typeof FileSystemFileHandle !== 'function' || !FileSystemFileHandle.prototype.createSyncAccessHandle)
    return 'this browser cannot write a page\'s private file from a Worker';
  return null;
}

// The same, found out once as the page opens: a browser may have every
// interface and still refuse the page its storage, as in a private window
// or where the user blocks a site's data.
async function historyRefusal() {
  const reason = noHistoryReason();
  if (reason) return reason;
  try {
    await navigator.storage.getDirectory();
  } catch (error) {
    const said = String(error && error.message || error).replace(/\.$/, '');
    return `the browser gives this page no storage (as in a private window, or where a site's data is blocked: ${said})`;
  }
  return null;
}

// Calls `use` with the history's access handle, which only one Worker of
// the origin may hold at a time: under the Web Lock of the history, as the
// native program holds its file lock, so that two tabs that finish at once
// each add their line.
async function withHistory(use) {
  const reason = noHistoryReason();
  if (reason) throw new Error(reason);
  const root = await navigator.storage.getDirectory();
  const file = await root.getFileHandle(historyName, { create: true });
  return navigator.locks.request(historyName, async () => {
    const handle = await file.createSyncAccessHandle();
    try {
      return await use(handle);
    } finally {
      handle.close();
    }
  });
}

function readAll(handle) {
  const bytes = new Uint8Array(handle.getSize());
  handle.read(bytes, { at: 0 });
  return bytes;
}

function historyFailure(error) {
  const full = error && error.name === 'QuotaExceededError';
  const failure = new Error(full
    ? 'The browser\'s storage for this page is full (' + error.message + '), so this run\'s line was not added ' +
      'to corvane.dat (the history is unchanged). Download corvane.dat to keep it, or free some storage.'
    : 'corvane.dat could not be kept in this browser (the history is unchanged): ' + (error && error.message));
  failure.name = full ? 'QuotaExceededError' : 'HistoryError';
  return failure;
}

const calls = {
  kernels: () => engine.UTF8ToString(engine._corvane_kernel_name()),
  pageFacts: () => facts,
  noHistoryReason: historyRefusal,
  readHistory: () => withHistory(readAll).catch((error) => { throw historyFailure(error); }),
  // Appends the lines of a run's recorded value; a write that fails is cut back to what the file held.
  appendHistory: (name, copies, value, hold) => withHistory(async (handle) => {
    const before = readAll(handle);
    const added = withBytes([before, name, copies, value], (...a) => json(engine._corvane_history_append(...a)));
    if (hold) await new Promise((resolve) => setTimeout(resolve, hold));
    try {
      const bytes = encoder.encode(added.appended);
      // A full storage in Chromium: the write comes back short rather than throwing.
      const written = handle.write(bytes, { at: before.length });
      if (written !== bytes.length)
        throw new DOMException(`only ${written} of ${bytes.length} bytes were written`, 'QuotaExceededError');
      handle.flush();
    } catch (error) {
      handle.truncate(before.length);
      handle.flush();
      throw error;
    }
    return added;
  }).catch((error) => { throw historyFailure(error); }),
  count: (typed, previous) => withBytes([typed, previous], (...a) => json(engine._corvane_count(...a))),
  progressText: (denominator, done, pairs, elapsed) =>
    answer(engine._corvane_progress_text(denominator, done, pairs, elapsed)),
  environmentName: (system, browser, threads, memory) =>
    withBytes([system, browser, threads, memory], (...a) => answer(engine._corvane_environment_name(...a))),
  keptName: (name) => withBytes([name], (p) => json(engine._corvane_kept_name(p))),
  historyName: (history) => withBytes([history], (...a) => answer(engine._corvane_history_name(...a))),
  // The closing steps of a run over the copies' words, each copy's three
  // values one after another, and copy 1's pi.out as far as it computed it.
  closing: (copies, n, digits, seconds, visible, name, resultFile) => {
    const words = 3 * (n + 1);
    const pointer = engine._malloc(copies.length * words * 4);
    if (!pointer) throw new Error('out of memory');
    try {
      copies.forEach((values, k) => values.forEach((v, i) => engine.HEAP32.set(v, pointer / 4 + k * words + i * (n + 1))));
      return withBytes([pointer, copies.length, n, digits, seconds, visible, name, encoder.encode(resultFile)],
        (...a) => json(engine._corvane_closing(...a)));
    } finally {
      engine._free(pointer);
    }
  },
  historyView: (history) => withBytes([history], (...a) => answer(engine._corvane_history_view(...a))),
  // The report of histories fed to it one after another, each in slices,
  // so that no history needs room of its size; then shown in pieces, and
  // downloaded whole as a Blob of the module's bytes.
  reportBegin: () => engine._corvane_report_begin(),
  reportAdd: (name) => withBytes([name], (pointer) => engine._corvane_report_add(pointer)),
  reportFeed: (bytes) => withBytes([bytes], (pointer, size) => engine._corvane_report_feed(pointer, size)),
  reportFinishFile: () => engine._corvane_report_finish_file(),
  reportEnd: () => json(engine._corvane_report_end()),
  reportRows: (from, to) => json(engine._corvane_report_rows(from, to)),
  reportFile: (kind, type) => {
    const pointer = kind === 'csv' ? engine._corvane_report_csv() : engine._corvane_report_chart();
    return new Blob([engine.HEAPU8.subarray(pointer, pointer + engine._corvane_reply_size())], { type });
  },
  // A link of results, of histories fed one after another in slices, and a link's fragment read back.
  shareBegin: () => engine._corvane_share_begin(),
  shareAdd: () => engine._corvane_share_add(),
  shareFeed: (bytes) => withBytes([bytes], (pointer, size) => engine._corvane_share_feed(pointer, size)),
  shareFinishFile: () => engine._corvane_share_finish_file(),
  shareLink: (page) => withBytes([page], (pointer) => json(engine._corvane_share_link(pointer))),
  shareOpen: (fragment) => withBytes([fragment], (pointer) => json(engine._corvane_share_open(pointer))),
};

// The series' progress, told to the page at most every status interval
// and at each series' end; its time counts from the series' start.
let facts = null;  // the program's facts the page takes too
let nextProgress = 0;
let series = { denominator: 0, start: 0 };
let computeStart = 0;
function onSeriesProgress(denominator, done, pairs) {
  const t = now();
  if (denominator !== series.denominator) series = { denominator, start: t };
  if (t < nextProgress && done < pairs) return;
  nextProgress = t + facts.statusInterval;
  postMessage({ type: 'progress', denominator, done, pairs, elapsed: (t - series.start) / 1000 });
}

function compute() {
  const { digits, workingWords: n, copy } = job;
  if (self.testHooks && !self.testHooks.beforeCompute(job)) return;
  computeStart = now();
  series = { denominator: 0, start: computeStart };
  engine._corvane_compute(digits);
  const end = now();
  const words = facts.values.map((name, value) => {
    const first = engine._corvane_words(value) / 4;
    return engine.HEAP32.slice(first, first + n + 1);
  });
  if (self.testHooks) self.testHooks.afterCompute(job, words);
  const resultFile = copy === 1 ? answer(engine._corvane_result_file()) : null;
  postMessage({ type: 'done', start: computeStart, end, words, resultFile }, words.map((w) => w.buffer));
}

// The smallest module that uses a SIMD instruction: () -> v128, i8x16.splat of 0.
const simdProbe = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0,
  10, 8, 1, 6, 0, 0x41, 0, 0xfd, 0x0f, 0x0b]);

// A failure to load, with the file that could not be loaded, so that the
// page can find out why.
function loadFailure(file, error) {
  return Object.assign(new Error(String(error && error.message || error)), { file });
}

// The module of the SIMD lanes where the engine has WebAssembly SIMD, else
// the one of the portable kernels; both compute the same words.  The tests'
// hooks first: none in the page users get (see worker_hooks.js).
const loaded = (async () => {
  if (typeof WebAssembly !== 'object') throw new Error('this browser has no WebAssembly');
  const module = WebAssembly.validate(simdProbe) ? 'corvane_web' : 'corvane_web_portable';
  for (const file of ['worker_hooks.js', module + '.js']) {
    try {
      importScripts(file);
    } catch (error) {
      throw loadFailure(file, error);
    }
  }
  engine = await corvaneModule({ onSeriesProgress }).catch((error) => { throw loadFailure(module + '.wasm', error); });
  facts = json(engine._corvane_page_facts());
})();
loaded.catch(() => {});  // said to the page by each message's answer

onmessage = async (event) => {
  const message = event.data;
  try {
    await loaded;
    if (message.type === 'prepare') {
      job = message;
      postMessage({ type: 'prepared' });
    } else if (message.type === 'go') {
      compute();
    } else if (message.type === 'call') {
      try {
        postMessage({ type: 'reply', id: message.id, result: await calls[message.name](...message.args) });
      } catch (error) {
        postMessage({ type: 'reply', id: message.id, error: String(error && error.message ? error.message : error),
          errorName: error && error.name });
      }
    }
  } catch (error) {
    fail(error);
  }
};
