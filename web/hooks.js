// The page's test hooks: none in the page users get.  The page's tests are
// served web/test/hooks.js in its place.
