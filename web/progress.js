// The progress of a run's copies as one bar and one status line: the
// slowest copy's, all along, redrawn at most every status interval.

// A copy's share of the whole run: the series done, and the part of the
// one it is in.
function shareOf(report, denominators) {
  if (!report) return 0;
  const series = Math.max(0, denominators.indexOf(report.denominator));
  return (series + (report.pairs ? report.done / report.pairs : 1)) / denominators.length;
}

// The slowest copy's share and its last report (null before its first).
export function slowestCopy(reports, denominators) {
  let slowest = { share: Infinity, report: null };
  for (const report of reports) {
    const share = shareOf(report, denominators);
    if (share < slowest.share) slowest = { share, report };
  }
  return slowest;
}

// Takes each copy's reports; `report` answers what to draw now, or null
// while the last drawing is more recent than `interval` ms by `clock`.
export function copiesProgress(copies, { denominators, statusInterval }, clock = () => performance.now()) {
  const reports = new Array(copies).fill(null);
  let due = -Infinity;
  return {
    report(copy, report) {
      reports[copy] = report;
      const now = clock();
      if (now < due) return null;
      due = now + statusInterval;
      return slowestCopy(reports, denominators);
    },
  };
}
