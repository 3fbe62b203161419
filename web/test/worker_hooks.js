// The Worker's hooks in the page's test build, set from the page's address
// (which test/hooks.js gives each Worker):
//   test-change-copy=K:VALUE:W changes word W of VALUE (5, 239 or pi) in
//     copy K, as a faulty core would;
//   test-die-copy=K makes copy K's Worker die before it computes;
//   test-hold-history=MS holds the history's lock that long before each use,
//     so that two tabs that finish at once overlap there;
//   test-sync-handles=missing|refused takes the access handles of private
//     files away, or makes each refuse as a browser without them does.
'use strict';
{
  const address = new URLSearchParams(self.location.search);
  const change = (address.get('test-change-copy') || '').split(':');
  const die = address.has('test-die-copy') ? Number(address.get('test-die-copy')) : null;
  self.testHooks = {
    // False when this copy is to die instead of computing.
    beforeCompute(job) {
      if (die !== job.copy) return true;
      setTimeout(() => { throw new Error('test: copy ' + job.copy + ' dies'); }, 0);
      return false;
    },
    afterCompute(job, words) {
      if (Number(change[0]) !== job.copy) return;
      // `facts.values` names the values in the order a copy hands them over.
      const value = facts.values.findIndex((name) => name === change[1] || name === `arctg(1/${change[1]})`);
      words[value][Number(change[2])] ^= 1;
    },
  };

  const hold = Number(address.get('test-hold-history')) || 0;
  if (hold && self.LockManager) {
    const request = LockManager.prototype.request;
    LockManager.prototype.request = function (name, ...rest) {
      const use = rest.pop();
      return request.call(this, name, ...rest, async (lock) => {
        await new Promise((resolve) => setTimeout(resolve, hold));
        return use(lock);
      });
    };
  }

  const handles = address.get('test-sync-handles');
  if (handles === 'missing' && self.FileSystemFileHandle) delete FileSystemFileHandle.prototype.createSyncAccessHandle;
  if (handles === 'refused' && self.FileSystemFileHandle) {
    FileSystemFileHandle.prototype.createSyncAccessHandle = async function () {
      throw new DOMException('Backend does not support this operation', 'NotSupportedError');
    };
  }
}
