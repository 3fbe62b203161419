// The page's side of a Worker (worker.js): its calls, its computation, and
// failures that say where they came from: a Worker that could not be
// loaded, one that stopped while it worked, or a call the helper failed.

// A Worker that stopped before it finished, with nothing to say why.
export class WorkerStopped extends Error {}

// A Worker whose files could not be loaded; the message says why.
export class NotLoaded extends Error {}

// A call the helper Worker answered with a failure.
export class CallFailed extends Error {
  constructor(call, message, name) {
    super(message);
    this.call = call;
    this.name = name || 'Error';
  }
}

const isScriptType = (type) => /^(text|application)\/(x-)?(java|ecma)script$/i.test(type);

// Why `file` cannot be loaded as a Worker loads it: the network, the
// server's answer, or the type the server gives it; null when it can be.
export async function whyNotLoaded(file) {
  let response;
  try {
    response = await fetch(file, { cache: 'no-store' });
  } catch {
    return `${file} could not be fetched: the network failed (the browser may be offline, or something blocks ` +
      'the address)';
  }
  if (!response.ok) return `the server answered ${response.status} ${response.statusText} for ${file}`.trim();
  const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
  if (file.endsWith('.js') && !isScriptType(type))
    return `the server gives ${file} the type ${type || '(none)'}, which a browser does not run as a script ` +
      '(it must be text/javascript)';
  return null;
}

async function notLoaded(file, message) {
  return new NotLoaded((await whyNotLoaded(file)) || `${file} could not be loaded (${message})`);
}

// A Worker with its module instance, and a promise for each kind of answer.
export class WorkerClient {
  constructor(onProgress) {
    this.worker = new Worker('worker.js');
    this.onProgress = onProgress;
    this.waiting = new Map();  // call id -> [resolve, reject, name]
    this.pending = [];  // [resolve, reject] of 'prepared' and 'done'
    this.nextId = 1;
    this.died = null;
    this.worker.onmessage = (event) => this.take(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      // A script that could not be loaded comes without a message.
      if (event.message) this.dieWith(new WorkerStopped(event.message));
      else notLoaded('worker.js', 'no reason given').then((error) => this.dieWith(error));
    };
    this.worker.onmessageerror = () => this.dieWith(new WorkerStopped('a message could not be read'));
  }

  take(message) {
    if (message.type === 'reply') this.answer(message);
    else if (message.type === 'progress') this.onProgress?.(message);
    else if (message.type === 'failed' && message.file)
      notLoaded(message.file, message.message).then((error) => this.dieWith(error));
    else if (message.type === 'failed') this.dieWith(new WorkerStopped(message.message));
    else this.pending.shift()?.[0](message);
  }

  answer(message) {
    const call = this.waiting.get(message.id);
    if (!call) return;  // a call that the Worker's death already failed
    this.waiting.delete(message.id);
    if ('error' in message) call[1](new CallFailed(call[2], message.error, message.errorName));
    else call[0](message.result);
  }

  dieWith(error) {
    if (this.died) return;
    this.died = error;
    for (const [, reject] of this.waiting.values()) reject(error);
    for (const [, reject] of this.pending) reject(error);
    this.waiting.clear();
    this.pending = [];
  }

  call(name, ...args) {
    return new Promise((resolve, reject) => {
      if (this.died) return reject(this.died);
      const id = this.nextId++;
      this.waiting.set(id, [resolve, reject, name]);
      this.worker.postMessage({ type: 'call', id, name, args });
    });
  }

  expect(message) {
    const answered = new Promise((resolve, reject) => {
      if (this.died) reject(this.died);
      else this.pending.push([resolve, reject]);
    });
    this.worker.postMessage(message);
    return answered;
  }

  prepare(job) { return this.expect({ type: 'prepare', ...job }); }

  go() { return this.expect({ type: 'go' }); }

  stop() {
    if (this.ended) return;
    this.ended = true;
    this.worker.terminate();
    this.dieWith(new WorkerStopped('stopped'));
  }
}
