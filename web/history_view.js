// The history in this browser, kept by the helper Worker: its view, its
// download, and where the browser keeps none, one notice that says why.
import { $, pointAt, show } from './dom.js';

export class HistoryView {
  constructor(helper, facts) {
    this.helper = helper;
    this.facts = facts;
    this.kept = true;
    $('history-download').addEventListener('click', (event) => this.download(event));
  }

  // Asks once whether this browser keeps a history for the page; where it
  // keeps none, says why and offers no view, no download and no comparison.
  async open() {
    const reason = await this.helper.call('noHistoryReason');
    if (!reason) return this.show();
    this.kept = false;
    show('history-none', `This page keeps no history in this browser: ${reason}. Runs compute and show their ` +
      'value all the same; no line is recorded.');
    $('history-none').hidden = false;
    for (const id of ['history-text', 'history-download']) $(id).hidden = true;
    $('with-own').disabled = true;
    $('with-own').closest('label').hidden = true;
    return new Uint8Array();
  }

  // The history as the storage holds it now: other tabs of the page add to it too.
  read() {
    return this.kept ? this.helper.call('readHistory') : Promise.resolve(new Uint8Array());
  }

  async show() {
    let bytes = new Uint8Array();
    try {
      bytes = await this.read();
    } catch (error) {
      show('history-message', error.message);
    }
    const text = bytes.length ? await this.helper.call('historyView', bytes) : '';
    $('history-text').textContent = text || '(empty: the first run starts it under the name above)';
    return bytes;
  }

  // The download is of the history as it stands at the click, not as it
  // stood when the view was last drawn.
  async download(event) {
    event.preventDefault();
    try {
      const bytes = await this.show();
      const link = $('history-file');
      pointAt(link, 'href', bytes, 'text/plain;charset=utf-8');
      link.click();
    } catch (error) {
      show('history-message', `${this.facts.historyName} could not be read for the download: ${error.message}`);
    }
  }

  // Adds the line of a run's recorded value; says why when it could not.
  async append(form, value) {
    if (!this.kept) return;
    try {
      await this.helper.call('appendHistory', form.name, form.copies, value);
    } catch (error) {
      show('history-message', error.message);
    }
    await this.show();
  }
}
