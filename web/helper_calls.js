// The helper Worker's calls, by name: everything the page asks of the
// program's code other than the computation (the digit count, the closing
// steps of a run, the history's lines and the report), and the history's
// file (history_store.js).
'use strict';

const calls = {
  kernels: () => engine.UTF8ToString(engine._corvane_kernel_name()),
  pageFacts: () => facts,
  noHistoryReason,
  readHistory,
  // Appends the lines of a run's recorded value to the history as the store holds it then.
  appendHistory: (name, copies, value) => appendHistory((before) => {
    const added = withBytes([before, name, copies, value], (...a) => json(engine._corvane_history_append(...a)));
    return { bytes: encoder.encode(added.appended), result: added };
  }),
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
