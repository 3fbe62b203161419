// A computing Worker's one copy of the computation (`job`, from the page's
// 'prepare'), and its progress told to the page.
'use strict';

const now = () => performance.timeOrigin + performance.now();

// The series' progress, told to the page at most every status interval
// and at each series' end; its time counts from the series' start.
let nextProgress = 0;
let series = { denominator: 0, start: 0 };
let computeStart = 0;
function onSeriesProgress(denominator, done, pairs) {
  const t = now();
  if (denominator !== series.denominator) series = { denominator, start: t };
  if (t < nextProgress && done < pairs) return;
  nextProgress = t + facts.statusInterval;
  postMessage({ type: 'progress', denominator, done, pairs, elapsed: (t - series.start) / 1000 });
}

function compute(job) {
  const { digits, workingWords: n, copy } = job;
  if (self.testHooks && !self.testHooks.beforeCompute(job)) return;
  computeStart = now();
  series = { denominator: 0, start: computeStart };
  engine._corvane_compute(digits);
  const end = now();
  const words = facts.values.map((name, value) => {
    const first = engine._corvane_words(value) / 4;
    return engine.HEAP32.slice(first, first + n + 1);
  });
  if (self.testHooks) self.testHooks.afterCompute(job, words);
  const resultFile = copy === 1 ? answer(engine._corvane_result_file()) : null;
  postMessage({ type: 'done', start: computeStart, end, words, resultFile }, words.map((w) => w.buffer));
}
