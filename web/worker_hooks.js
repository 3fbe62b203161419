// The Worker's test hooks: none in the page users get.  The page's tests
// are served web/test/worker_hooks.js in its place.
'use strict';
self.testHooks = null;
