// The page's test hooks: none in the page users get.  The page's tests are
// served web/test/hooks.js in its place.
export const hooks = { change: null, die: null, hold: 0 };
export const readHooks = () => {};
