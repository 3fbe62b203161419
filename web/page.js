// The page: it asks the helper Worker to read the count, to name the
// environment, to write every result text and to keep corvane.dat; it
// starts one computing Worker a copy (run.js).  The program's facts that the
// page needs too (the status interval, the name's width, the copy limit,
// the order of the values) come from the module, which owns them.
import { browserFacts, unsupported } from './browser_facts.js';
import { offerCopy } from './digits_view.js';
import { $, show } from './dom.js';
import { focusAfterRun, notePress } from './focus.js';
import { RunForm } from './form.js';
import { HistoryView } from './history_view.js';
import './hooks.js';
import { ReportView } from './report_view.js';
import { Runner } from './run.js';
import { ShareView } from './share_view.js';
import { WorkerClient } from './worker_client.js';

function cannotStart(reason) {
  show('unsupported', reason);
  $('unsupported').hidden = false;
}

// The name proposed: the history's last one, or one from the browser's facts.
async function proposeName(helper, history) {
  const name = history.length ? await helper.call('historyName', history) : '';
  if (name) return name;
  const facts = browserFacts();
  return helper.call('environmentName', facts.system, facts.browser, facts.threads, facts.memory);
}

// One press is one run: the button is off from the moment of the press,
// before the form's checks ask the helper anything.
function startOnSubmit(form, runner) {
  let running = false;
  $('run-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    if (running) return;
    notePress();
    running = true;
    $('start').disabled = true;
    try {
      const run = await form.check();
      if (run) await runner.run(run);
    } catch (error) {
      show('form-message', `The page's helper could not check the form: ${error.message}`, 'error');
    } finally {
      running = false;
      $('start').disabled = false;
      focusAfterRun();
    }
  });
}

async function open(helper) {
  const facts = await helper.call('pageFacts');
  const history = new HistoryView(helper, facts);
  const report = new ReportView(helper, history);
  const share = new ShareView(helper, report, history);
  const form = new RunForm(helper, facts);
  $('copies').value = String(navigator.hardwareConcurrency || 1);
  show('kernels', await helper.call('kernels'));
  $('environment').value = await proposeName(helper, await history.open());
  await form.check();
  await share.open();
  for (const id of ['digits', 'copies', 'environment']) $(id).addEventListener('input', () => form.check());
  offerCopy();
  startOnSubmit(form, new Runner({ helper, facts, history, report }));
  $('start').disabled = false;
}

// After one visit the page's files are kept for offline use (sw.js, which
// the build writes).  Where a browser refuses, the page needs the network
// as before, and nothing else changes, so a refusal is not told.
function keepOffline() {
  if ('serviceWorker' in navigator && isSecureContext) navigator.serviceWorker.register('sw.js').catch(() => {});
}

async function start() {
  keepOffline();
  const reason = unsupported();
  if (reason) return cannotStart(reason);
  try {
    await open(new WorkerClient());
  } catch (error) {
    cannotStart('The engine could not be loaded: ' + error.message);
  }
}

start();
