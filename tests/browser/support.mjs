// What the page's tests in each browser share: the native program as the
// oracle, the fixture histories of a comparison, the checks and the loop
// that runs the cases.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';

// The browser named by the variable `variable`, else the first of `names`
// in /usr/bin or on PATH; null for none.
export function findBrowser(variable, names) {
  if (process.env[variable]) return process.env[variable];
  const dirs = ['/usr/bin', ...(process.env.PATH || '').split(delimiter)];
  for (const name of names)
    for (const dir of dirs)
      if (dir && existsSync(join(dir, name))) return join(dir, name);
  return null;
}

// A folder of temporary files, removed when the test ends.
export function workFolder(prefix) {
  const work = mkdtempSync(join(tmpdir(), prefix));
  process.on('exit', () => rmSync(work, { recursive: true, force: true }));
  return work;
}

// ---- The native program

export function nativeProgram(program, work) {
  // Runs the program in a fresh directory with `input` on standard input.
  const host = (input, args = [], files = {}) => {
    const dir = mkdtempSync(join(work, 'host-'));
    for (const [name, content] of Object.entries(files)) writeFileSync(join(dir, name), content);
    const run = spawnSync('timeout', ['-k', '10', '300', program, ...args], { cwd: dir, input, encoding: 'latin1', maxBuffer: 1 << 30 });
    if (run.status === 124 || run.status === 137) throw new Error(`the host program hung on ${JSON.stringify(input)}`);
    return { ...run, dir };
  };
  const results = new Map();
  const resultFile = (digits) => {
    if (!results.has(digits)) results.set(digits, readFileSync(join(host(`${digits}\n`).dir, 'pi.out')));
    return results.get(digits);
  };
  return { host, resultFile };
}

// Histories from two machines, one of them with rate runs (so that every
// column of the table has figures), written in `work`, with what the native
// program's report makes of them: the CSV's bytes, the rows the page's
// table shows, the console table's text and its column headings, and the
// chart's bytes.
export function comparisonFixture({ host }, work) {
  const line = (name, value) => name.padEnd(50) + ' ' + value.padStart(11) + '    \n';
  const desk = 'Desk PC\n' + ['86634.05', '86375.33', '86116.61'].map((v) => line('Desk PC', v)).join('') +
    line('Desk PC [4 copies]', '301234.5') + line('Desk PC [4 copies]', '299876.1') +
    '<b>A laptop & "co" with a name of fifty bytes</b>\n' +
    line('<b>A laptop & "co" with a name of fifty bytes</b>', '41230.77');
  const phone = 'Phone\n' + line('Phone', '20123.45') + line('Phone [8 copies]', '98765.43');
  const paths = Object.entries({ 'desk.dat': desk, 'phone.dat': phone }).map(([name, content]) => {
    const path = join(work, name);
    writeFileSync(path, content);
    return path;
  });
  const utf8 = (run) => Buffer.from(run.stdout, 'latin1').toString('utf8');
  const csvRun = host('', ['--report', '--csv', ...paths]);
  check(csvRun.status === 0, `the host program's report ended with ${csvRun.status}: ${csvRun.stderr}`);
  const table = utf8(host('', ['--report', ...paths]));
  const chartRun = host('', ['--report', '--chart', 'chart.svg', ...paths]);
  return {
    paths,
    csv: Buffer.from(csvRun.stdout, 'latin1'),
    rows: shownRows(host, paths),
    table,
    // The words of the console table's heading lines, "per copy" among them.
    headings: new Set(table.split('\n').filter((l) => l.startsWith('environment'))
      .flatMap((l) => l.trim().split(/ {2,}/))),
    chart: readFileSync(join(chartRun.dir, 'chart.svg')),
  };
}

// A history of names as wide as its 50 bytes allow, in letters that are
// wide in any font and in characters of double width, written in `work`.
export function wideNamesFixture(work) {
  const line = (name, value) => name + ' '.repeat(50 - Buffer.byteLength(name)) + ' ' + value.padStart(11) + '    \n';
  const names = ['W'.repeat(50), '\u4E2D'.repeat(16), 'M'.repeat(30) + ' ' + 'W'.repeat(19)];
  const path = join(work, 'wide.dat');
  writeFileSync(path, names[0] + '\n' + names.map((name, i) => line(name, `${86634 - 1000 * i}.05`)).join('') +
    line(`${'W'.repeat(36)} [4 copies]`, '301234.5'));
  return { paths: [path], names };
}

// The native program's link of the fixture's histories to the page at
// `address`, and links damaged in each way the page tells, each with the
// words of its sentence.
export function shareFixture({ host }, fixture, address) {
  const run = host('', ['--report', '--link', address, ...fixture.paths]);
  check(run.status === 0, `the host program's link ended with ${run.status}: ${run.stderr}`);
  const link = run.stdout.trim();
  const at = link.length - 20;
  const damaged = [
    [link.slice(0, -5), 'cut short'],
    [link.slice(0, at) + (link[at] === 'A' ? 'B' : 'A') + link.slice(at + 1), 'altered'],
    [address + '#results=1.' + 'A'.repeat(4100), 'longer than any link'],
    [link.replace('#results=1.', '#results=2.'), 'later version'],
  ];
  return { link, damaged };
}

// The cells of a table's rows in the page, the headings first (run in the page).
export function tableCells(selector) {
  return [...document.querySelectorAll(`${selector} tr`)].map((tr) => [...tr.children].map((cell) => cell.textContent));
}

// Run in the page: the chart as it is shown, drawn inline over its image
// at the same size, where its parts can be measured.  The form shown, the
// smallest text in CSS px, how far its rows' bars, range lines and values
// reach left and right, and the texts that run past its edges.
export async function shownChart() {
  const chart = document.getElementById('report-chart');
  const svg = await (await fetch(chart.currentSrc)).text();
  const box = chart.getBoundingClientRect();
  const holder = document.createElement('div');
  holder.style.cssText = `position: absolute; left: ${box.left + scrollX}px; top: ${box.top + scrollY}px; ` +
    'visibility: hidden; line-height: 0';
  holder.innerHTML = svg.replace(/^<\?xml[^>]*>/, '');
  document.body.appendChild(holder);
  const drawing = holder.querySelector('svg');
  const scale = box.width / Number(drawing.getAttribute('width'));
  drawing.setAttribute('width', box.width);
  drawing.setAttribute('height', box.height);
  const width = drawing.getBoundingClientRect().width;
  const textsPast = [...drawing.querySelectorAll('text')].filter((text) => {
    const { left, right } = text.getBoundingClientRect();
    return left < box.left || right > box.left + width;
  }).map((text) => text.textContent);
  const marks = [...drawing.querySelectorAll('g')].flatMap((row) =>
    [row.querySelector('rect'), row.querySelector('path'), row.querySelector('text:last-of-type')])
    .map((mark) => mark.getBoundingClientRect());
  holder.remove();
  return {
    narrow: chart.currentSrc === document.getElementById('report-chart-narrow').srcset,
    rows: marks.length / 3,
    textsPast,
    smallest: Math.min(...[...svg.matchAll(/font-size="([\d.]+)"/g)].map((m) => Number(m[1]))) * scale,
    left: Math.min(...marks.map((mark) => mark.left)),
    right: Math.max(...marks.map((mark) => mark.right)),
  };
}

// Run in the page: the elements that scroll sideways, but for the console
// form's text inside its disclosure.
export const sidewaysScrolled = () => [...document.body.querySelectorAll('*')].filter((element) =>
  /auto|scroll/.test(getComputedStyle(element).overflowX) && element.scrollWidth > element.clientWidth &&
  !element.closest('#report-console')).map((element) => element.id || element.className || element.tagName);

// ---- Downloads

// Run in the page: the bytes, in base64, that the link `link` downloads.  A
// link whose file is made at the click (the history's, as the storage holds
// it then) hands it to another link that the page clicks in turn: that
// click is kept from saving a file, and the blob it points at is read.
export async function linkBytes(link) {
  const href = link.href.startsWith('blob:') ? link.href : await new Promise((resolve) => {
    const made = (event) => {
      if (event.target === link || !event.target.matches('a[download]')) return;
      event.preventDefault();
      document.removeEventListener('click', made, true);
      resolve(event.target.href);
    };
    document.addEventListener('click', made, true);
    link.click();
  });
  const buffer = new Uint8Array(await (await fetch(href)).arrayBuffer());
  let binary = '';
  for (const byte of buffer) binary += String.fromCharCode(byte);
  return btoa(binary);
}

// ---- Checks

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

export function equal(actual, expected, what) {
  check(actual === expected, `${what}: ${JSON.stringify(actual)} instead of ${JSON.stringify(expected)}`);
}

export function parseCsv(csv) {
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < csv.length; ++i) {
    const c = csv[i];
    if (quoted) {
      if (c === '"' && csv[i + 1] === '"') { field += '"'; ++i; }
      else if (c === '"') quoted = false;
      else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; }
    else if (c === '\r' && csv[i + 1] === '\n') { /* the record's end follows */ }
    else if (c === '\n') { row.push(field); rows.push(row); row = []; field = ''; }
    else field += c;
  }
  if (field || row.length) { row.push(field); rows.push(row); }
  return rows;
}

// The rows the page's table shows of the histories at `paths`, the CSV's
// headings first: each row's name and copies as the CSV has them, its
// figures as the native Markdown form writes them (the console table's
// cells), "" where a kind has no column.
export function shownRows(host, paths, files) {
  const utf8 = (args) => {
    const run = host('', ['--report', ...args, ...paths], files);
    check(run.status === 0, `the host program's report ended with ${run.status}: ${run.stderr}`);
    return Buffer.from(run.stdout, 'latin1').toString('utf8');
  };
  const [columns, ...rows] = parseCsv(utf8(['--csv']));
  const figures = [];
  let count = 0;
  for (const line of utf8(['--markdown']).split('\n').filter((l) => l.startsWith('| '))) {
    const cells = line.slice(2, -2).split(' | ');
    if (cells[0] === 'environment') count = cells.length - 1;
    else figures.push(cells.slice(-count));
  }
  equal(figures.length, rows.length, 'rows of the Markdown form against the CSV');
  return [columns, ...rows.map((row, i) =>
    [row[0], row[1], ...figures[i], ...Array(columns.length - 2 - figures[i].length).fill('')])];
}

// The page's table (its cells' text, the headings first) against the
// native report: the figures as the console table writes them, the
// headings in its words.
export function checkTable(shown, fixture) {
  const [headings, ...rows] = shown;
  equal(JSON.stringify(rows), JSON.stringify(fixture.rows.slice(1)), 'the page\'s table against corvane --report');
  equal(headings.length, fixture.rows[0].length, 'columns of the page\'s table');
  // The console table has no copies column: its sections part the rate runs.
  for (const heading of headings)
    check(heading === 'copies' || fixture.headings.has(heading), `the heading "${heading}" is none of corvane ` +
      `--report's: ${[...fixture.headings].join(', ')}`);
  check(headings.includes('per copy') && headings.includes('vs one copy'), `headings: ${headings.join(', ')}`);
}

// The benchmark value of a duration by the native formula, in binary32, as
// an independent check of the page's value: digits × (digits × 0.0006) / s.
function expectedValue(digits, seconds) {
  const f = Math.fround;
  const d = f(digits);
  return f(f(d * f(d * f(0.0006))) / f(seconds));
}

// Whether a field written to 7 significant digits lies within half a unit
// of its last digit of the exact value.
function fieldHolds(field, value) {
  const written = Number(field.trim());
  const unit = 10 ** (Math.floor(Math.log10(Math.abs(value))) - 6);
  return Math.abs(written - value) <= unit / 2 * (1 + 1e-9);
}

// The binary32 durations that a duration field of 8 significant digits may
// stand for: where floats lie closer than its last digit (from 10 to 16
// seconds, a slow run on a loaded machine) it does not tell them apart, so
// each float within half a unit of its last digit may be the run's.
function possibleDurations(field) {
  const recorded = Number(field.trim());
  if (recorded === 0) return [0];
  const half = 10 ** (Math.floor(Math.log10(recorded)) - 7) / 2 * (1 + 1e-9);
  const bits = new Int32Array(1), float = new Float32Array(bits.buffer);
  float[0] = recorded;
  const durations = [];
  for (let step = -4; step <= 4; ++step) {
    const candidate = new Float32Array(new Int32Array([bits[0] + step]).buffer)[0];
    if (Math.abs(candidate - recorded) <= half) durations.push(candidate);
  }
  return durations;
}

// The value field of a run of `digits` digits whose duration field is
// `durationField`: right for one of the durations that field allows.
export function checkValueField(field, digits, durationField, what) {
  const values = possibleDurations(durationField).map((seconds) => expectedValue(digits, seconds));
  check(values.some((value) => fieldHolds(field, value)),
    `${what}: ${field.trim()} is none of ${values.join(', ')} to 7 digits (duration ${durationField.trim()})`);
}

// π's digits as pi.out holds them after "Pi=", over its indented lines.
export function piOf(resultFile) {
  const text = resultFile.toString('latin1');
  return text.slice(text.indexOf('Pi=') + 3).replace(/\s+/g, '');
}

// ---- The cases

// Runs each case (those whose names hold $PAGE_TEST_ONLY, when it is set);
// a case fails on a thrown error or an error on a page, which the tests
// add to `pageErrors`.  Resolves to the process's exit code.
export async function runCases(cases, pageErrors) {
  let failures = 0, ran = 0;
  const only = process.env.PAGE_TEST_ONLY;
  for (const { name, body } of cases) {
    if (only && !name.includes(only)) continue;
    ++ran;
    const started = Date.now();
    pageErrors.length = 0;
    try {
      await body();
      check(pageErrors.length === 0, 'errors on the page: ' + pageErrors.join('; '));
      console.log(`ok: ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failures;
      console.log(`FAIL: ${name}: ${error.stack || error.message}`);
    }
  }
  console.log(failures ? `${failures} of ${ran} failed` : `all ${ran} passed`);
  return failures ? 1 : 0;
}
