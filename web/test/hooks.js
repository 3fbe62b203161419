// The page's hooks in its test build, from the address:
// test-change-copy=K:VALUE:W changes word W of VALUE (5, 239 or pi) in copy
// K, as a faulty core would; test-die-copy=K makes copy K's Worker die;
// test-hold-history=MS waits that long between reading and writing the
// history, so that two tabs overlap there.
export const hooks = { change: null, die: null, hold: 0 };

// Reads the hooks; `facts.values` names the values in the order a copy hands them over.
export function readHooks(facts) {
  const address = new URLSearchParams(location.search);
  const change = address.get('test-change-copy');
  if (change) {
    const [copy, value, word] = change.split(':');
    const index = facts.values.findIndex((name) => name === value || name === `arctg(1/${value})`);
    hooks.change = { copy: Number(copy), value: index, word: Number(word) };
  }
  if (address.has('test-die-copy')) hooks.die = Number(address.get('test-die-copy'));
  hooks.hold = Number(address.get('test-hold-history')) || 0;
}
