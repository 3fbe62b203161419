// Results that travel without a server: a link to this page whose fragment
// (after '#', which no browser sends to a server) holds the compared
// environments' result lines, made and read by the module's one format.
// The page's Share gives it to the phone's share sheet (the Web Share API)
// or copies it; a page opened by such a link shows those results in the
// comparison, marked as shared, beside this browser's own history, and
// writes nothing into that history.
import { $, show } from './dom.js';
import { showTable } from './report_view.js';

const slice = 1 << 20;

// The page's own address, without a fragment.
const pageAddress = () => location.href.split('#')[0];

// The link of `files` ({name, size, read(at, end)}), or {refused}.
async function linkOf(helper, files) {
  await helper.call('shareBegin');
  for (const file of files) {
    await helper.call('shareAdd');
    for (let at = 0; at < file.size; at += slice)
      await helper.call('shareFeed', await file.read(at, Math.min(file.size, at + slice)));
    await helper.call('shareFinishFile');
  }
  return helper.call('shareLink', pageAddress());
}

// Hands the link to the share sheet where the browser has one, else to
// the clipboard, else leaves it selected in its field for the browser's Copy.
async function handOver(link, where) {
  const field = $(`${where}-link`);
  field.value = link.link;
  field.hidden = false;
  const told = `A link of ${link.environments} environment${link.environments === 1 ? '' : 's'}`;
  const leftOut = link.leftOut ? ' ' + link.leftOut : '';
  if (navigator.share) {
    try {
      await navigator.share({ title: 'Corvane results', url: link.link });
      return show(`${where}-said`, `${told} was shared.${leftOut}`);
    } catch (error) {
      if (error.name === 'AbortError') return show(`${where}-said`, `Not shared; the link is above.${leftOut}`);
    }
  }
  try {
    await navigator.clipboard.writeText(link.link);
    show(`${where}-said`, `${told} was copied.${leftOut}`);
  } catch {
    field.select();
    show(`${where}-said`, `${told} is selected above: copy it with the browser's Copy.${leftOut}`);
  }
}

export class ShareView {
  // `report` gives the histories compared now; `history` this browser's own.
  constructor(helper, report, history) {
    this.helper = helper;
    this.report = report;
    this.history = history;
    const label = navigator.share ? 'Share' : 'Copy link';
    for (const where of ['share-comparison', 'share-run']) {
      $(where).textContent = label;
      $(where).addEventListener('click', () => this.share(where));
    }
    // A finished run offers this browser's history; a run under way, nothing.
    new MutationObserver(() => {
      $('share-run-line').hidden = document.body.dataset.run !== 'done' || !history.kept || $('outcome').hidden;
    }).observe(document.body, { attributes: true, attributeFilter: ['data-run'] });
    addEventListener('hashchange', () => this.open());
  }

  async share(where) {
    show(`${where}-said`, 'Making the link …');
    $(`${where}-link`).hidden = true;
    try {
      const bytes = where === 'share-run' ? await this.history.read() : null;
      const files = bytes
        ? [{ name: 'this browser', size: bytes.length, read: async (at, end) => bytes.subarray(at, end) }]
        : await this.report.chosen();
      const link = await linkOf(this.helper, files);
      if (link.refused) show(`${where}-said`, link.refused);
      else await handOver(link, where);
    } catch (error) {
      show(`${where}-said`, 'No link could be made: ' + error.message);
    }
  }

  // The results of the address's fragment, if it holds a link of results;
  // the body's data-shared is then "shown" or "damaged".
  async open() {
    const opened = await this.helper.call('shareOpen', location.hash.slice(1));
    $('shared').hidden = !!opened.none;
    $('shared-table').replaceChildren();
    show('shared-message', '', 'message');
    if (opened.none) return delete document.body.dataset.shared;
    if (opened.damage) {
      show('shared-message', opened.damage, 'error');
      document.body.dataset.shared = 'damaged';
      return;
    }
    showTable(opened.columns, opened.rows, 'shared-table');
    show('shared-message', opened.leftOut);
    document.body.dataset.shared = 'shown';
    // Beside this browser's own history, read as the storage holds it.
    if (!$('with-own').disabled && !$('with-own').checked) {
      $('with-own').checked = true;
      $('with-own').dispatchEvent(new Event('change'));
    }
  }
}
