// The history, kept as one file of the origin's private file system under
// the name the module gives it (`facts.historyName`), and only under the
// history's Web Lock, as the native program holds its file lock, so that
// two tabs that finish at once each add their line.
//
// Two ways to the file, found once, at the first question: an access handle
// where the browser gives one, which reads and writes in place; else a
// writable stream, whose write the browser commits whole at its close, with
// the file read through getFile().  No handle or stream is left open when a
// step fails.
'use strict';

// Why this browser keeps no history for the page before any file is tried,
// or null.
function historyEnvironmentReason() {
  if (!self.isSecureContext)
    return 'the page is not served securely (https:// or localhost), and a browser keeps no files for such a page';
  if (!navigator.locks) return 'this browser has no Web Locks, which keep two tabs from writing at once';
  if (!navigator.storage || !navigator.storage.getDirectory)
    return 'this browser keeps no private files for a page';
  if (typeof FileSystemFileHandle !== 'function') return 'this browser keeps no private files for a page';
  return null;
}

const underHistoryLock = (use) => navigator.locks.request(facts.historyName, use);

function readAll(handle) {
  const bytes = new Uint8Array(handle.getSize());
  handle.read(bytes, { at: 0 });
  return bytes;
}

// In place through an access handle; a write that fails is cut back to
// what the file held.
const accessHandleWay = {
  async read(file) {
    const handle = await file.createSyncAccessHandle();
    try {
      return readAll(handle);
    } finally {
      handle.close();
    }
  },
  async append(file, added) {
    const handle = await file.createSyncAccessHandle();
    try {
      const before = readAll(handle);
      const { bytes, result } = added(before);
      try {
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
      return result;
    } finally {
      handle.close();
    }
  },
};

// Through a writable stream over a copy of the file, which becomes the file
// only at its close: a write that fails leaves the file as it was.
const writableWay = {
  async read(file) {
    return new Uint8Array(await (await file.getFile()).arrayBuffer());
  },
  async append(file, added) {
    const before = await writableWay.read(file);
    const { bytes, result } = added(before);
    const stream = await file.createWritable({ keepExistingData: true });
    try {
      await stream.write({ type: 'write', position: before.length, data: bytes });
      await stream.close();
    } catch (error) {
      await stream.abort().catch(() => {});
      throw error;
    }
    return result;
  },
};

// Whether the browser gives an access handle to a file of the page.  The
// trial is on a file of its own, removed at once: where a browser refuses
// (WebKitGTK keeping its files on disk), the file it refused stays unusable
// for any later writer.
async function accessHandlesWork(root) {
  const trialName = facts.historyName + '.trial';
  return underHistoryLock(async () => {
    try {
      const file = await root.getFileHandle(trialName, { create: true });
      (await file.createSyncAccessHandle()).close();
      return true;
    } catch {
      return false;
    } finally {
      await root.removeEntry(trialName).catch(() => {});
    }
  });
}

// {way} for the history's file, or {reason} why this browser keeps none.
async function findHistoryWay() {
  const reason = historyEnvironmentReason();
  if (reason) return { reason };
  // A browser may have every interface and still refuse the page its
  // storage, as in a private window or where the user blocks a site's data.
  let root;
  try {
    root = await navigator.storage.getDirectory();
  } catch (error) {
    const said = String(error && error.message || error).replace(/\.$/, '');
    return { reason: `the browser gives this page no storage (as in a private window, or where a site's data is blocked: ${said})` };
  }
  const prototype = FileSystemFileHandle.prototype;
  // A trial that fails otherwise fails again at the first read, which says why.
  const handles = typeof prototype.createSyncAccessHandle === 'function' && await accessHandlesWork(root).catch(() => true);
  if (handles) return { way: accessHandleWay };
  if (typeof prototype.createWritable === 'function') return { way: writableWay };
  return { reason: 'this browser cannot write a page\'s private file from a Worker' };
}

let historyWay = null;
const historyAccess = () => (historyWay = historyWay || findHistoryWay());

async function noHistoryReason() {
  return (await historyAccess()).reason || null;
}

// Calls `use(way, file)` under the history's lock.
async function withHistory(use) {
  const { way, reason } = await historyAccess();
  if (reason) throw new Error(reason);
  const root = await navigator.storage.getDirectory();
  const file = await root.getFileHandle(facts.historyName, { create: true });
  return underHistoryLock(() => use(way, file));
}

function historyFailure(error) {
  const full = error && error.name === 'QuotaExceededError';
  const failure = new Error(full
    ? `The browser's storage for this page is full (${error.message}), so this run's line was not added ` +
      `to ${facts.historyName} (the history is unchanged). Download ${facts.historyName} to keep it, or free some storage.`
    : `${facts.historyName} could not be kept in this browser (the history is unchanged): ${error && error.message}`);
  failure.name = full ? 'QuotaExceededError' : 'HistoryError';
  return failure;
}

const readHistory = () => withHistory((way, file) => way.read(file)).catch((error) => { throw historyFailure(error); });

// Appends what `added(before)` makes of the history's bytes: {bytes, result},
// resolving to `result` once the bytes are in the file.
const appendHistory = (added) =>
  withHistory((way, file) => way.append(file, added)).catch((error) => { throw historyFailure(error); });
