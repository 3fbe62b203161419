// A Worker of the page, with a module instance of its own: it loads the
// module and its scripts, then answers the page's messages.  A computing
// Worker runs one copy of the computation (computing.js); the helper Worker
// answers the page's calls for everything else the program's code computes
// or writes (helper_calls.js), and keeps the history in the origin's
// private file system (history_store.js); a comparison's Worker keeps one
// report, which the page asks for in pieces.  Nothing is shared between
// Workers.
//
// Messages from the page:
//   {type: 'prepare', digits, workingWords, copy}  ->  {type: 'prepared'}
//   {type: 'go'}  ->  {type: 'progress', denominator, done, pairs, elapsed}...,
//                     {type: 'done', start, end, words, resultFile}
//   {type: 'call', id, name, args}  ->  {type: 'reply', id, result} or {type: 'reply', id, error, errorName}
// and, at any time, {type: 'failed', message, file} when this Worker cannot
// go on (`file`: the one of its files that could not be loaded, if any).
// A series' elapsed time counts from that series' start, as the console's
// status line counts it.
'use strict';

let engine = null;
let facts = null;  // the program's facts the page takes too
let job = null;  // the copy this Worker computes

function fail(error) {
  postMessage({ type: 'failed', message: String(error && error.message ? error.message : error), file: error && error.file });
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
  const scripts = ['worker_hooks.js', 'module_values.js', 'computing.js', 'history_store.js', 'helper_calls.js'];
  for (const file of [...scripts, module + '.js']) {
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
      compute(job);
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
