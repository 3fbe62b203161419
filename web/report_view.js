// The comparison of histories opened in the page (and this browser's own):
// each is fed to the helper's report a slice at a time, so that its size is
// no limit, and the report comes back as the table's rows, the chart, the
// CSV to download and the console form.
import { $, pointAt, show } from './dom.js';

const reportSlice = 1 << 20;

function readSlices(file) {
  return async (at, end) => new Uint8Array(await file.slice(at, end).arrayBuffer());
}

// A table shown as cards keeps its rows and cells for a screen reader
// only where they are named so.
function nameRoles(table) {
  table.setAttribute('role', 'table');
  for (const row of table.rows) {
    row.setAttribute('role', 'row');
    for (const cell of row.cells) cell.setAttribute('role', cell.tagName === 'TH' ? 'columnheader' : 'cell');
  }
}

export function showTable(columns, rows, target = 'report-table') {
  const table = document.createElement('table');
  const head = table.createTHead().insertRow();
  // The console table's words for the CSV's names: "per copy" for per_copy.
  const headings = columns.map((name) => name.replace(/_/g, ' '));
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
  nameRoles(table);
  $(target).replaceChildren(table);
}

function clearReport() {
  $('report-table').replaceChildren();
  for (const id of ['report-chart', 'report-downloads', 'report-console']) $(id).hidden = true;
}

function showReport(report) {
  show('report-message', '');
  showTable(report.columns, report.rows);
  const chart = $('report-chart');
  pointAt(chart, 'src', report.chart, 'image/svg+xml');
  chart.hidden = false;
  pointAt($('report-chart-download'), 'href', report.chart, 'image/svg+xml');
  pointAt($('report-csv-download'), 'href', report.csv, 'text/csv');
  $('report-downloads').hidden = false;
  $('report-text').textContent = report.table;
  $('report-console').hidden = false;
}

export class ReportView {
  // `history` reads this browser's own history as the storage holds it.
  constructor(helper, history) {
    this.helper = helper;
    this.history = history;
    this.latest = 0;  // the latest comparison asked for; an older one stops
    $('histories').addEventListener('change', () => this.compare());
    $('with-own').addEventListener('change', () => this.compare());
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

  async feedFile(file, mine) {
    await this.helper.call('reportAdd', file.name);
    for (let at = 0; at < file.size; at += reportSlice) {
      let bytes;
      try {
        bytes = await file.read(at, Math.min(file.size, at + reportSlice));
      } catch (error) {
        throw new Error(`${file.name} could not be read (${error.message || error.name})`);
      }
      if (mine !== this.latest) return;
      await this.helper.call('reportFeed', bytes);
    }
    await this.helper.call('reportFinishFile');
  }

  // The report of `files`, or null once a newer comparison began.
  async report(files, mine) {
    await this.helper.call('reportBegin');
    for (const file of files) {
      await this.feedFile(file, mine);
      if (mine !== this.latest) return null;
    }
    const report = await this.helper.call('reportEnd');
    return mine === this.latest ? report : null;
  }

  // The body's data-report is "done" once the latest comparison is shown.
  async compare() {
    const mine = ++this.latest;
    delete document.body.dataset.report;
    clearReport();
    show('report-message', 'Reading …', 'message');
    try {
      const files = await this.chosen();
      if (mine !== this.latest) return;
      const report = files.length ? await this.report(files, mine) : { none: '' };
      if (!report) return;
      if (report.results) showReport(report);
      else show('report-message', report.none, 'message');
    } catch (error) {
      if (mine !== this.latest) return;
      clearReport();
      show('report-message', 'The histories could not be compared: ' + error.message, 'error');
    }
    document.body.dataset.report = 'done';
  }

  // After a run, a comparison that includes this browser's history is drawn again.
  followRun() {
    if ($('with-own').checked) this.compare();
  }
}
