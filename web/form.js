// The run's form: the digit count as the console reads it, the copies and
// the environment's name, each checked by the helper with the program's own
// rules; the message under the form says what is wrong or what is kept.
import { $, show } from './dom.js';

export class RunForm {
  constructor(helper, facts) {
    this.helper = helper;
    this.facts = facts;
    this.previousCount = -1;  // kept by a comma or slash before any digit, as on the console (-1: none yet)
    this.latest = 0;  // the latest check; an earlier one that ends later says nothing
    $('environment').maxLength = facts.nameWidth;
  }

  async count() {
    const answer = await this.helper.call('count', $('digits').value, this.previousCount);
    if (answer.ok) this.previousCount = answer.entered;
    return answer;
  }

  copies() {
    const text = $('copies').value.trim();
    const copies = Number(text);
    const most = Math.min(this.facts.maxCopies, Math.max(this.facts.copiesLimit, navigator.hardwareConcurrency || 1));
    if (!/^\d+$/.test(text) || copies < 1 || copies > most)
      return { message: `Copies: a whole number from 1 to ${most}, please.` };
    return { copies };
  }

  // What is wrong with the name (`ok` false), or what of it the history keeps.
  async name(name) {
    if (!name.trim()) return { ok: false, message: 'Name the environment, please.' };
    const { kept, rateMarker } = await this.helper.call('keptName', name);
    if (rateMarker)
      return { ok: false, message: `"${kept}" ends in a copies mark like " [8 copies]", which is not part of a ` +
        `name: ${this.facts.historyName} marks the lines of a run of copies so, from the Copies field.` };
    if (kept !== name.replace(/ +$/, ''))
      return { ok: true, message: `${this.facts.historyName} keeps the first ${this.facts.nameWidth} bytes of the name: "${kept}".` };
    return { ok: true, message: '' };
  }

  // The form's run, or null when it cannot start; the message says why.
  async check() {
    const mine = ++this.latest;
    const count = await this.count();
    const copies = this.copies();
    const name = $('environment').value;
    const named = await this.name(name);
    const ok = count.ok && !copies.message && named.ok;
    const message = [count.ok ? count.line.trim() : count.message, copies.message, named.message]
      .filter(Boolean).join(' ');
    if (mine === this.latest) show('form-message', message, ok ? 'message' : 'error');
    return ok ? { digits: count.digits, workingWords: count.workingWords, copies: copies.copies, name } : null;
  }
}
