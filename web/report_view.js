// The comparison of histories opened in the page (and this browser's own):
// each is fed a slice at a time to a Worker of the comparison's own, whose
// module keeps the report, so that no size is a limit to the page.  The
// page shows it in pieces, the best rows first and more on request, as the
// table's rows, the chart and the console form of the rows shown; the
// downloads are of the whole report, made at the click.
import { $, pointAt, show } from './dom.js';
import { WorkerClient } from './worker_client.js';

const reportSlice = 1 << 20;
const pieceRows = 100;  // the rows shown first, and the rows each request adds

function readSlices(file) {
  return async (at, end) => new Uint8Array(await file.slice(at, end).arrayBuffer());
}

// A table shown as cards keeps its rows and cells for a screen reader
// only where they are named so.
function nameRoles(rows) {
  for (const row of rows) {
    row.setAttribute('role', 'row');
    for (const cell of row.cells) cell.setAttribute('role', cell.tagName === 'TH' ? 'columnheader' : 'cell');
  }
}

// The table in `box` as cards where its columns do not fit the box, at any
// width and for any names: measured as a table, once a piece of rows is in
// and again whenever the box's width changes.
function fitTable(box) {
  box.classList.remove('cards');
  box.classList.toggle('cards', box.scrollWidth > box.clientWidth);
}

const fittedWidths = new WeakMap();
const boxWidths = new ResizeObserver((entries) => {
  for (const { target, contentRect } of entries) {
    if (fittedWidths.get(target) === contentRect.width) continue;  // a change of height, as cards come and go
    fittedWidths.set(target, contentRect.width);
    fitTable(target);
  }
});

// The table's headings in `target`, its body to come.
function startTable(columns, target = 'report-table') {
  const table = document.createElement('table');
  table.setAttribute('role', 'table');
  const head = table.createTHead().insertRow();
  // The console table's words for the CSV's names: "per copy" for per_copy.
  for (const name of columns) {
    const th = document.createElement('th');
    th.textContent = name.replace(/_/g, ' ');
    head.appendChild(th);
  }
  nameRoles([head]);
  table.createTBody();
  $(target).replaceChildren(table);
  boxWidths.observe($(target));
}

// Adds rows under the headings; the first of them, to move the focus to.
function addRows(rows, target = 'report-table') {
  const table = $(target).querySelector('table');
  const headings = [...table.tHead.rows[0].cells].map((th) => th.textContent);
  const added = rows.map((cells) => {
    const tr = table.tBodies[0].insertRow();
    cells.forEach((cell, i) => {
      const td = tr.insertCell();
      td.textContent = cell;
      td.dataset.label = headings[i];  // the heading on a narrow screen, where each row is a card
    });
    return tr;
  });
  nameRoles(added);
  fitTable($(target));
  return added[0];
}

// A whole table of rows in `target`.
export function showTable(columns, rows, target) {
  startTable(columns, target);
  addRows(rows, target);
}

function clearReport() {
  $('report-table').replaceChildren();
  for (const id of ['report-chart', 'report-downloads', 'report-console', 'report-more-line']) $(id).hidden = true;
}

// The chart (in the form for the screen's width) and the console form of
// the rows shown, and how many those are.
function showViews(piece, shown, environments) {
  const chart = $('report-chart');
  pointAt($('report-chart-narrow'), 'srcset', piece.narrowChart, 'image/svg+xml');
  pointAt(chart, 'src', piece.chart, 'image/svg+xml');
  chart.hidden = false;
  $('report-text').textContent = piece.table;
  $('report-console').hidden = false;
  $('report-downloads').hidden = false;
  const more = Math.min(pieceRows, environments - shown);
  $('report-more-line').hidden = more === 0;
  show('report-shown', `The table shows ${shown} of ${environments} environments, the best of each kind first; ` +
    'the downloads have them all.');
  show('report-more', `Show ${more} more`);
}

export class ReportView {
  // `history` reads this browser's own history as the storage holds it.
  constructor(helper, history) {
    this.helper = helper;
    this.history = history;
    this.latest = 0;  // the latest comparison asked for; an older one stops
    this.comparer = null;  // the Worker of the comparison shown, which keeps its report
    $('histories').addEventListener('change', () => this.compare());
    $('with-own').addEventListener('change', () => this.compare());
    $('report-more').addEventListener('click', () => this.showMore().catch((error) =>
      show('report-message', 'The next rows could not be shown: ' + error.message, 'error')));
    for (const [id, kind, type] of [['report-csv-download', 'csv', 'text/csv'],
      ['report-chart-download', 'chart', 'image/svg+xml']])
      $(id).addEventListener('click', (event) => this.download(event, kind, type));
  }

  // The histories chosen now, as {name, size, read(at, end)}.
  async chosen() {
    const files = [...$('histories').files].map((file) => ({ name: file.name, size: file.size, read: readSlices(file) }));
    if ($('with-own').checked) {
      const bytes = await this.history.read();
      files.push({ name: 'this browser', size: bytes.length, read: async (at, end) => bytes.subarray(at, end) });
    }
    return files;
  }

  async feedFile(file, mine, progress) {
    await this.comparer.call('reportAdd', file.name);
    for (let at = 0; at < file.size; at += reportSlice) {
      let bytes;
      try {
        bytes = await file.read(at, Math.min(file.size, at + reportSlice));
      } catch (error) {
        throw new Error(`${file.name} could not be read (${error.message || error.name})`);
      }
      if (mine !== this.latest) return;
      await this.comparer.call('reportFeed', bytes);
      progress(bytes.length);
    }
    await this.comparer.call('reportFinishFile');
  }

  // The report of `files` in a new Worker, or null once a newer comparison began.
  async report(files, mine) {
    this.comparer = new WorkerClient();
    const bar = $('report-progress');
    const total = files.reduce((sum, file) => sum + file.size, 0);
    let read = 0;
    bar.value = 0;
    bar.hidden = false;
    await this.comparer.call('reportBegin');
    for (const file of files) {
      await this.feedFile(file, mine, (size) => { bar.value = total ? (read += size) / total : 1; });
      if (mine !== this.latest) return null;
    }
    const report = await this.comparer.call('reportEnd');
    return mine === this.latest ? report : null;
  }

  // Shows the next rows of the report, with the chart and the console form
  // of all the rows shown; the focus moves to them when the button goes.
  async showMore() {
    const { comparer, shown, environments } = this;
    const to = Math.min(environments, shown + pieceRows);
    const piece = await comparer.call('reportRows', shown, to).catch((error) => {
      if (comparer === this.comparer) throw error;  // else a newer comparison ended this one
    });
    if (comparer !== this.comparer || shown !== this.shown) return;
    const first = addRows(piece.rows);
    this.shown = to;
    const hadFocus = document.activeElement === $('report-more');
    showViews(piece, to, environments);
    if (hadFocus && to === environments && first) {
      first.cells[0].tabIndex = -1;
      first.cells[0].focus();
    }
  }

  async showReport(report) {
    show('report-message', '');
    startTable(report.columns);
    this.shown = 0;
    this.environments = report.environments;
    await this.showMore();
  }

  // A download of the whole report, which its Worker makes at the click.
  async download(event, kind, type) {
    event.preventDefault();
    const name = event.currentTarget.download;
    const { comparer } = this;
    try {
      const blob = await comparer.call('reportFile', kind, type);
      if (comparer !== this.comparer) return;
      const link = $('report-file');
      link.download = name;
      pointAt(link, 'href', blob, type);
      link.click();
    } catch (error) {
      if (comparer === this.comparer) show('report-message', `${name} could not be made: ${error.message}`, 'error');
    }
  }

  // Ends the Worker of the comparison shown, and with it its report.
  endComparison() {
    this.comparer?.stop();
    this.comparer = null;
  }

  // The body's data-report is "done" once the latest comparison is shown.
  async compare() {
    const mine = ++this.latest;
    this.endComparison();
    this.shown = 0;
    delete document.body.dataset.report;
    clearReport();
    show('report-message', 'Reading …', 'message');
    try {
      const files = await this.chosen();
      if (mine !== this.latest) return;
      const report = files.length ? await this.report(files, mine) : { none: '' };
      if (!report) return;
      if (report.results) await this.showReport(report);
      else show('report-message', report.none, 'message');
    } catch (error) {
      if (mine !== this.latest) return;
      this.endComparison();
      clearReport();
      show('report-message', 'The histories could not be compared: ' + error.message, 'error');
    }
    if (mine !== this.latest) return;
    if (!this.shown) this.endComparison();
    $('report-progress').hidden = true;
    document.body.dataset.report = 'done';
  }

  // After a run, a comparison that includes this browser's history is drawn again.
  followRun() {
    if ($('with-own').checked) this.compare();
  }
}
