// Where the keyboard's focus rests around a run.  A disabled or hidden
// control drops the focus to <body>, from where a keyboard user would have
// to find the way back: a run started from the keyboard keeps it on the
// Stop button while that shows, else on the digit count, and after the run
// it goes back to Start.  A tap leaves it, lest a phone open its keyboard.
import { $ } from './dom.js';

let startedByKeyboard = false;
let placed = null;  // the control this module put the focus on

// Called as the form is submitted, before Start is disabled.
export function notePress() {
  startedByKeyboard = document.activeElement === $('start') && $('start').matches(':focus-visible');
}

// A focus on a disabled or hidden control is as good as lost, though the
// browser may not yet have moved it to <body>.
const lost = (at) => !at || at === document.body || at.disabled || at.closest('[hidden]') !== null;

// Also called when the Stop button hides as the computation ends; a focus
// that the user moved elsewhere stays where it is.
export function focusDuringRun() {
  const at = document.activeElement;
  if (!startedByKeyboard || !(lost(at) || at === placed)) return;
  const stop = $('stop');
  placed = !stop.hidden && !stop.disabled ? stop : $('digits');
  placed.focus();
}

export function focusAfterRun() {
  const at = document.activeElement;
  if (lost(at) || at === placed) $('start').focus();
  placed = null;
}
