// Page load to first drawn frame, in headless chromium with software WebGL: a fresh profile
// each time (nothing cached, an empty IndexedDB), then reloads of one page.
//   node bench/web_load.js BUILD_DIR [LOADS]
'use strict';
const {chromium} = require('playwright-core');
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const build = process.argv[2];
const loads = +(process.argv[3] || 5);
const launch = {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  viewport: {width: 540, height: 960},
};

function serve() {
  const child = spawn('python3', [path.join(__dirname, '..', 'app', 'web', 'serve.py'), build, '--port', '0'],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/(http:\/\/127\.0\.0\.1:\d+\/voltrun\.html)/);
      if (m) resolve({child, url: m[1]});
    });
  });
}

const firstFrame = (page) => page.waitForFunction(
    () => window.voltrun && window.voltrun.stats.firstFrameMs, null, {timeout: 60000, polling: 20})
    .then((h) => h.jsonValue());
const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];

(async () => {
  const {child, url} = await serve();
  const cold = [], warm = [];
  try {
    for (let i = 0; i < loads; i++) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'voltrun-web-bench-'));
      const context = await chromium.launchPersistentContext(profile, launch);
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(url);
      cold.push(await firstFrame(page));
      await page.reload();
      warm.push(await firstFrame(page));
      await context.close();
      fs.rmSync(profile, {recursive: true, force: true});
    }
  } finally {
    child.kill();
  }
  const ms = (a) => a.map((v) => Math.round(v)).join(' ');
  console.log(`first drawn frame, fresh profile: median ${Math.round(median(cold))} ms (${ms(cold)})`);
  console.log(`first drawn frame, reload:        median ${Math.round(median(warm))} ms (${ms(warm)})`);
})();
