// The balance run's report page, opened from disk in Debian's chromium: every plot is drawn
// (its canvas holds coloured pixels), every figure is plotted for each tuning compared, and
// the page asks the network for nothing.
//
//   node balance_report_test.js --page FILE --tunings A,B [--out DIR] [--chromium PATH]
// Needs playwright-core on NODE_PATH (balance_report.sh installs it).
'use strict';

const {chromium} = require('playwright-core');
const fs = require('fs');
const path = require('path');

const args = {page: null, tunings: null, out: null, chromium: '/usr/bin/chromium'};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!args.page || !args.tunings) throw new Error('usage: node balance_report_test.js --page FILE --tunings A,B');
const tunings = args.tunings.split(',');

let failed = false;
function check(name, ok, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failed = true;
}

(async () => {
  const browser = await chromium.launch({executablePath: args.chromium, headless: true});
  try {
    const page = await browser.newPage({viewport: {width: 1280, height: 900}});
    const requests = [];
    page.on('request', (r) => { if (!r.url().startsWith('file:')) requests.push(r.url()); });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto('file://' + path.resolve(args.page));
    await page.waitForFunction(() => document.body.dataset.drawn !== undefined, null, {timeout: 20000});
    check('the page runs without an error', errors.length === 0, errors.join('; '));
    check('the page loads nothing from the network', requests.length === 0, requests.join(' '));

    const charts = await page.evaluate(() => [...document.querySelectorAll('canvas')].map((c) => {
      const chart = Chart.getChart(c);
      const ctx = c.getContext('2d');
      // Inside the plot area only: the legend's swatches are coloured whatever the data.
      const r = chart.currentDevicePixelRatio, area = chart.chartArea;
      const pixels = ctx.getImageData(Math.ceil(area.left * r), Math.ceil(area.top * r),
                                      Math.floor((area.right - area.left) * r),
                                      Math.floor((area.bottom - area.top) * r)).data;
      // Coloured: neither blank nor the grey of axes and grid lines.
      let coloured = 0;
      for (let i = 0; i < pixels.length; i += 4) {
        const [r, g, b, a] = [pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]];
        if (a > 0 && Math.max(r, g, b) - Math.min(r, g, b) > 40) ++coloured;
      }
      return {title: chart.options.plugins.title.text, labels: chart.data.datasets.map((d) => d.label), coloured};
    }));
    check('the page has its plots', charts.length >= 20, `${charts.length} canvases`);
    const blank = charts.filter((c) => c.coloured < 200).map((c) => c.title);
    check('every plot draws its lines', blank.length === 0, blank.length ? 'blank: ' + blank.join(', ') : '');
    const lacking = charts.filter((c) => !tunings.every((t) => c.labels.some((l) => l.startsWith(t + ' '))))
                          .map((c) => c.title);
    check(`every plot shows ${tunings.join(' and ')}`, lacking.length === 0,
          lacking.length ? 'missing in: ' + lacking.join(', ') : '');
    const titles = charts.map((c) => c.title);
    for (const wanted of ['Win and fail rate per try', 'Level duration', 'Money before', 'Money after',
                          'End-line block reached', 'End-line blocks', 'Podium', 'Refund', 'Best battery at go', 'Batteries', 'Power level']) {
      check(`a plot of ${wanted}`, titles.includes(wanted), titles.includes(wanted) ? '' : titles.join(' | '));
    }
    if (args.out) {
      fs.mkdirSync(args.out, {recursive: true});
      await page.screenshot({path: path.join(args.out, 'balance_report.png'), fullPage: true});
    }
  } finally {
    await browser.close();
  }
  console.log(failed ? 'balance report: FAILED' : 'balance report: all checks passed');
  process.exit(failed ? 1 : 0);
})().catch((e) => { console.error(e); process.exit(1); });
