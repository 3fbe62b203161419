// The page's hooks in its test build: each Worker the page starts is told
// the page's address, whose test parameters its own hooks read
// (test/worker_hooks.js).
if (location.search) {
  const PageWorker = self.Worker;
  self.Worker = class extends PageWorker {
    constructor(script, options) {
      super(script + location.search, options);
    }
  };
}
