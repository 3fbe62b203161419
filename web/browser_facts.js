// What the browser tells about itself: its name and system for the
// environment's name, whether it can compute at all, and how long the tab
// was shown during a run.

export function browserFacts() {
  const agent = navigator.userAgent;
  const data = navigator.userAgentData;
  let browser = '';
  let system = '';
  if (data && data.brands) {
    const brand = data.brands.find((b) => !/Not.?A.?Brand/i.test(b.brand) && b.brand !== 'Chromium') ||
      data.brands.find((b) => b.brand === 'Chromium');
    if (brand) browser = `${brand.brand} ${brand.version}`;
    system = data.platform || '';
  }
  if (!browser) {
    const known = [[/Edg\/([\d.]+)/, 'Edge'], [/Firefox\/([\d.]+)/, 'Firefox'], [/OPR\/([\d.]+)/, 'Opera'],
      [/Chrom(?:e|ium)\/([\d.]+)/, 'Chrome'], [/Version\/([\d.]+).*Safari/, 'Safari']];
    for (const [pattern, name] of known) {
      const match = agent.match(pattern);
      if (match) { browser = `${name} ${match[1].split('.')[0]}`; break; }
    }
  }
  if (!system) {
    const systems = [[/Android ([\d.]+)/, 'Android'], [/(?:iPhone|CPU) OS ([\d_]+)/, 'iOS'], [/CrOS/, 'ChromeOS'],
      [/Windows/, 'Windows'], [/Mac OS X/, 'macOS'], [/Linux/, 'Linux']];
    for (const [pattern, name] of systems) {
      const match = agent.match(pattern);
      if (match) { system = match[1] ? `${name} ${match[1].replace(/_/g, '.').split('.')[0]}` : name; break; }
    }
  }
  return { system, browser, threads: navigator.hardwareConcurrency || 0, memory: navigator.deviceMemory || 0 };
}

// Why this browser cannot compute, or null.
export function unsupported() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
    return 'This browser has no WebAssembly, which Corvane needs to compute. Use a current browser, or one ' +
      'where WebAssembly is not switched off.';
  if (typeof Worker !== 'function') return 'This browser has no Web Workers, in which Corvane computes.';
  return null;
}

// Watches the tab from now on; the function it returns gives the share of
// the time since during which the tab was shown.
export function visibilityWatch() {
  let hiddenSince = document.visibilityState === 'hidden' ? performance.now() : null;
  let hidden = 0;
  const started = performance.now();
  const onChange = () => {
    if (document.visibilityState === 'hidden' && hiddenSince === null) hiddenSince = performance.now();
    if (document.visibilityState !== 'hidden' && hiddenSince !== null) {
      hidden += performance.now() - hiddenSince;
      hiddenSince = null;
    }
  };
  document.addEventListener('visibilitychange', onChange);
  return () => {
    document.removeEventListener('visibilitychange', onChange);
    const end = performance.now();
    if (hiddenSince !== null) hidden += end - hiddenSince;
    return end > started ? 1 - hidden / (end - started) : 1;
  };
}
