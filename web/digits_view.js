// π from pi.out, whose line "Pi=3.1415…" runs on over indented lines: its
// first decimals on the page, all of them behind a disclosure and a copy
// button.
import { $, show } from './dom.js';

const shown = 50;

export function showDigits(resultFile) {
  const at = resultFile.lastIndexOf('Pi=');
  const pi = at < 0 ? '' : resultFile.slice(at + 3).replace(/\s+/g, '');
  show('pi-first', pi.length > shown + 2 ? pi.slice(0, shown + 2) + '…' : pi);
  show('pi-count', String(Math.max(0, pi.length - 2)));
  show('pi-all', pi);
  show('pi-copied', '');
  $('pi').hidden = !pi;
}

export function hideDigits() {
  $('pi').hidden = true;
}

async function copyDigits() {
  const pi = $('pi-all').textContent;
  try {
    await navigator.clipboard.writeText(pi);
    show('pi-copied', `Copied all ${pi.length - 2} decimals.`);
  } catch {
    // Without the clipboard (a page not served securely, say) the digits
    // are shown selected, for the browser's own copy.
    $('pi').querySelector('details').open = true;
    getSelection().selectAllChildren($('pi-all'));
    show('pi-copied', 'Selected: copy them with the browser\'s Copy.');
  }
}

export function offerCopy() {
  $('pi-copy').addEventListener('click', copyDigits);
}
