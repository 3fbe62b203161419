// The Worker's hooks in the page's test build, set by the page from its
// address (test/hooks.js): a copy whose Worker dies before it computes, and
// a word changed in one copy's value, as a faulty core would.
'use strict';
self.testHooks = {
  // False when this copy is to die instead of computing.
  beforeCompute(job) {
    if (job.hooks.die !== job.copy) return true;
    setTimeout(() => { throw new Error('test: copy ' + job.copy + ' dies'); }, 0);
    return false;
  },
  afterCompute(job, words) {
    const change = job.hooks.change;
    if (change && change.copy === job.copy) words[change.value][change.word] ^= 1;
  },
};
