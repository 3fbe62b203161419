// A run: one computing Worker a copy, each with its own module instance,
// started together once all are loaded; then the run's closing steps by
// the program's rules, and the history's line when the close says one is due.  The page itself
// computes nothing, so it never freezes during a run.
import { $, pointAt, show } from './dom.js';
import { visibilityWatch } from './browser_facts.js';
import { hideDigits, showDigits } from './digits_view.js';
import { focusDuringRun } from './focus.js';
import { copiesProgress } from './progress.js';
import { CallFailed, NotLoaded, WorkerClient } from './worker_client.js';

// A run ended by its Stop button.
class Stopped extends Error {}

// What the page says of a run that failed, by where the failure came from.
export function runFailureText(error) {
  if (error instanceof Stopped) return 'Stopped: every Worker of the run was ended, and nothing was recorded.';
  if (error instanceof NotLoaded) return 'A computing Worker could not be loaded: ' + error.message;
  if (error instanceof CallFailed) return `The page's helper failed at "${error.call}": ${error.message}`;
  const reason = error && error.message ? ` (${error.message})` : '';
  return 'A computing Worker stopped before it finished' + reason +
    ': the browser may have run out of memory. Try fewer copies or fewer digits.';
}

function clearOutcome() {
  $('outcome').hidden = true;
  for (const id of ['duration', 'value', 'warning', 'verdict']) show(id, '');
}

// What the run's close decided, shown as it says.
function showOutcome(outcome) {
  show('duration', outcome.durationRecord);
  show('value', outcome.valueLine);
  show('warning', outcome.warning);
  show('verdict', outcome.verdict, outcome.verified ? 'verified' : 'failed');
  $('outcome').hidden = false;
}

// The outcome, said once by the polite live region; the progress, which
// changes four times a second, is not announced at all.
function announceOutcome() {
  const said = ['value', 'warning', 'verdict'].map((id) => $(id).textContent.trim()).filter(Boolean);
  show('announcement', said.join(' '));
}

// The page before a run: nothing of the last one is left to mistake for this one's.
function begin() {
  document.body.dataset.run = 'running';
  for (const id of ['history-message', 'progress-text']) show(id, '');
  show('run-error', '', 'error');
  clearOutcome();
  $('pi-out').hidden = true;
  hideDigits();
  show('announcement', '');
  $('progress').value = 0;
}

export class Runner {
  // `page`: {helper, facts, history, report}.
  constructor(page) {
    this.page = page;
    this.active = null;  // the copies of the run under way
    this.stopped = null;  // rejects the run under way when Stop is pressed
    $('stop').addEventListener('click', () => this.stop());
  }

  // Ends every Worker of the run at once; the run then records nothing.
  stop() {
    if (!this.stopped) return;
    this.stopped(new Stopped());
    for (const worker of this.active) worker.stop();
  }

  // The body's data-run is "running" during a run and "done" after it.
  async run(form) {
    begin();
    const copies = [];
    this.active = copies;
    const stop = new Promise((resolve, reject) => { this.stopped = reject; });
    $('stop').hidden = false;
    focusDuringRun();
    try {
      await Promise.race([this.compute(form, copies), stop]);
    } catch (error) {
      clearOutcome();
      show('run-error', runFailureText(error), error instanceof Stopped ? 'message' : 'error');
    } finally {
      this.stopped = null;
      $('stop').hidden = true;
      for (const worker of copies) worker.stop();
      this.active = null;
      show('progress-text', '');
      if (!$('outcome').hidden) announceOutcome();
      document.body.dataset.run = 'done';
    }
  }

  // Draws the slowest copy's progress; a late answer after the run ends is dropped.
  progressOf(form, copies) {
    const progress = copiesProgress(form.copies, this.page.facts);
    return (k) => async (report) => {
      const drawn = progress.report(k, report);
      if (!drawn || this.active !== copies) return;
      $('progress').value = drawn.share;
      if (!drawn.report) return;
      const { denominator, done, pairs, elapsed } = drawn.report;
      const line = await this.page.helper.call('progressText', denominator, done, pairs, elapsed);
      if (this.active === copies) show('progress-text', line);
    };
  }

  // Every copy's module is instantiated before the common start.
  async compute(form, copies) {
    const onProgress = this.progressOf(form, copies);
    for (let k = 0; k < form.copies; ++k) copies.push(new WorkerClient(onProgress(k)));
    const job = { digits: form.digits, workingWords: form.workingWords };
    await Promise.all(copies.map((worker, k) => worker.prepare({ ...job, copy: k + 1 })));
    show('progress-text', form.copies === 1 ? 'Calculating.' : `${form.copies} copies calculating at once.`);
    const visible = visibilityWatch();
    const results = await Promise.all(copies.map((worker) => worker.go()));
    if (!this.stopped) return;  // stopped just now: nothing to record
    this.stopped = null;  // the computation is over: too late to stop it
    $('stop').hidden = true;
    focusDuringRun();
    $('progress').value = 1;
    const seconds = (Math.max(...results.map((r) => r.end)) - Math.min(...results.map((r) => r.start))) / 1000;
    await this.finish(form, results, seconds, visible());
  }

  async finish(form, results, seconds, visibleShare) {
    const { helper, history, report } = this.page;
    const outcome = await helper.call('closing', results.map((r) => r.words), form.workingWords, form.digits,
      seconds, visibleShare, form.name, results[0].resultFile);
    pointAt($('pi-out'), 'href', outcome.resultFile, 'text/plain');
    $('pi-out').hidden = false;
    showDigits(outcome.resultFile);
    showOutcome(outcome);
    if (!outcome.historyDue) return;
    await history.append(form, outcome.value);
    report.followRun();
  }
}
