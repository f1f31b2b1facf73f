// The web page in Debian's chromium with software WebGL: it boots into the game, taps on the
// canvas buy a battery and press GO, II pauses a run that then stands still, the console
// carries the game's log lines, the picture is not blank, and the money and the board survive
// a reload and a browser restart. A wide window shows the game in a column over its backdrop;
// a phone page is the game edge to edge.
//
// Everything goes by the game's own rules from an empty store, through real input only: the
// first level's tutorial grants the money for its batteries, the developer key W completes
// it, the finish view's play button opens level 2 (where the board is kept), and there a
// click buys a battery and a touch presses GO.
//
// A bot run from the page's address (?bot=casual&levels=1) logs the very lines the native
// build logs for the same run on a screen of the page's size, and a recording made in the page
// (?record=1) replays natively to the page's own lines.
//
//   node page_test.js --build DIR [--out DIR] [--chromium PATH] [--native VOLTRUN]
// Needs playwright-core on NODE_PATH (run.sh installs it).
'use strict';

const {chromium} = require('playwright-core');
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {decodePng} = require('./png');

const args = {build: null, out: null, chromium: '/usr/bin/chromium', native: null};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!args.build) throw new Error('usage: node page_test.js --build DIR [--out DIR] [--chromium PATH] [--native VOLTRUN]');
args.out = args.out || path.join(args.build, 'test-out');
fs.mkdirSync(args.out, {recursive: true});

const kLaunch = {
  executablePath: args.chromium,
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  viewport: {width: 540, height: 960},
  hasTouch: true,
};

const results = [];
let failed = false;
function check(name, ok, detail) {
  results.push({name, ok});
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
  if (!ok) failed = true;
  return ok;
}

function startServer(dir) {
  const serve = path.join(__dirname, '..', '..', 'app', 'web', 'serve.py');
  const child = spawn('python3', [serve, dir, '--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({child, base: `http://127.0.0.1:${m[1]}/`});
    });
    child.on('exit', (code) => reject(new Error(`the static server stopped (${code})`)));
  });
}

// Collects the console and page errors of a page from the start.
const pageErrors = [];
function watch(page) {
  const log = {lines: [], gameLines: []};
  page.on('console', (m) => {
    log.lines.push(m.text());
    // The game's own lines come through console.log; the browser's and the front end's
    // messages are warnings and errors.
    if (m.type() === 'log') log.gameLines.push(m.text());
  });
  page.on('pageerror', (e) => pageErrors.push(String(e)));
  return log;
}

async function waitForLine(log, text, timeoutMs) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    if (log.lines.some((l) => l.includes(text))) return true;
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
}

// The centre of a visible button in page coordinates, once it is there (and interactable).
async function button(page, name, interactable, timeoutMs = 60000) {
  const handle = await page.waitForFunction(([n, i]) => {
    const b = window.voltrun && window.voltrun.buttonCentre(n);
    return b && (!i || b.interactable) ? b : null;
  }, [name, interactable], {timeout: timeoutMs, polling: 100});
  return handle.jsonValue();
}

const dump = (page) => page.evaluate(() => window.voltrun.storeDump());

// Everything written is in IndexedDB: no sync running, and the store still for a moment.
async function settled(page) {
  let last = null;
  for (let i = 0; i < 100; i++) {
    const now = await page.evaluate(() => ({d: JSON.stringify(window.voltrun.storeDump()),
                                            syncing: window.voltrun.stats.syncing}));
    if (!now.syncing && last === now.d) return JSON.parse(now.d);
    last = now.syncing ? null : now.d;
    await page.waitForTimeout(300);
  }
  throw new Error('the store never settled');
}

// Distinct colours (to 4 bits a channel) and the share of the commonest one.
function colourSpread(png) {
  const counts = new Map();
  const {width, height, rgba} = decodePng(png);
  for (let i = 0; i < width * height; i++) {
    const k = ((rgba[4 * i] >> 4) << 8) | ((rgba[4 * i + 1] >> 4) << 4) | (rgba[4 * i + 2] >> 4);
    counts.set(k, (counts.get(k) || 0) + 1);
  }
  const top = Math.max(...counts.values());
  return {colours: counts.size, topShare: top / (width * height)};
}

// The canvas and the game's areas in page coordinates, and the canvas's drawing buffer.
async function areas(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const a = window.voltrun.gameArea();
    return {canvas: {x: r.left, y: r.top, width: r.width, height: r.height}, pixels: [c.width, c.height],
            game: a.game, safe: a.safe};
  });
}

const pixelAt = (png, x, y) => {
  const i = 4 * (y * png.width + x);
  return [png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]];
};
// How many of the world's things of a kind show in their own colour (in any light: equal once
// scaled to their brightest channel) round the point the camera puts them, in a screenshot
// taken at the same moment; and what was found, for the message.
function thingsShown(png, things, kind, scale) {
  let shown = 0;
  const found = [];
  for (const t of things.filter((t) => t.thing === kind)) {
    const want = t.color.map((v) => v * 255);
    const norm = (c) => { const m = Math.max(...c); return m < 40 ? null : c.map((v) => v / m); };
    const w = norm(want);
    let near = 0, all = 0;
    for (let dy = -4; dy <= 4; dy++) {
      for (let dx = -4; dx <= 4; dx++, all++) {
        const x = Math.round(t.x * scale) + dx, y = Math.round(t.y * scale) + dy;
        if (x < 0 || y < 0 || x >= png.width || y >= png.height) continue;
        const c = norm(pixelAt(png, x, y));
        if (c && w && c.every((v, i) => Math.abs(v - w[i]) <= 0.12)) near++;
      }
    }
    if (near / all >= 0.25) shown++;
    found.push(`${pixelAt(png, Math.round(t.x * scale), Math.round(t.y * scale))} for ${want.map(Math.round)}`);
  }
  return {shown, found: found.join('; ')};
}

const nearBlack = (p) => p[0] < 8 && p[1] < 8 && p[2] < 8;
const luma = (p) => 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];

async function main() {
  const server = await startServer(args.build);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'voltrun-web-profile-'));
  const url = server.base + 'voltrun.html';
  try {
    // ---- first visit: an empty store ----
    let context = await chromium.launchPersistentContext(profile, kLaunch);
    let page = context.pages()[0] || (await context.newPage());
    let log = watch(page);
    await page.goto(url);
    await page.waitForFunction(() => window.voltrun && window.voltrun.stats.firstFrameMs !== null,
                               null, {timeout: 60000});
    check('a WebGL2 context draws the page', await page.evaluate(() => window.voltrun.webgl2()));
    await button(page, 'spawn', true);
    check('the game logs to the console',
          await waitForLine(log, "<color='white'>GameMotor.SetState</color>: PLAYING", 30000));
    check('the play view shows', await waitForLine(log, "<color='green'>ViewPlayController OnShow</color>", 30000));
    check('the tutorial grants money for its batteries', (await dump(page)).MoneyAmount > 0,
          JSON.stringify(await dump(page)));

    // The key W completes level 1; the finish view's play button opens level 2.
    await page.keyboard.press('w');
    check('the key W completes the level',
          await waitForLine(log, "<color='purple'>LevelEventsManager OnLevelCompleted</color>", 30000));
    const playAt = await button(page, 'play', true);
    await page.mouse.click(playAt.x, playAt.y);
    check('the finish view\'s play button opens level 2',
          await waitForLine(log, "<color='white'>Current Level</color>: 2", 30000));

    // A mouse click on the spawn button buys a battery.
    const spawnAt = await button(page, 'spawn', true);
    const before = await dump(page);
    await page.mouse.click(spawnAt.x, spawnAt.y);
    await page.waitForFunction((m) => window.voltrun.storeDump().MoneyAmount < m, before.MoneyAmount,
                               {timeout: 30000}).catch(() => {});
    const bought = await dump(page);
    const levels = bought.SavedGrid ? JSON.parse(bought.SavedGrid).listMergeableLevels : [];
    check('a click on spawn buys a battery', bought.MoneyAmount < before.MoneyAmount && levels.some((l) => l > 0),
          `${before.MoneyAmount} -> ${bought.MoneyAmount}, SavedGrid ${bought.SavedGrid}`);

    // The bought battery stands on the board in its own colour, where the camera puts it.
    await page.waitForTimeout(800);
    const boardThings = await page.evaluate(() => window.voltrun.world());
    const boardShot = decodePng(await page.screenshot({path: path.join(args.out, 'merge-board.png')}));
    const batteries = thingsShown(boardShot, boardThings, 'battery', 1);
    check('the board shows its batteries in their colours', batteries.shown > 0, batteries.found);

    // A finger on GO starts the pre-run.
    const goAt = await button(page, 'go', true, 30000);
    await page.touchscreen.tap(goAt.x, goAt.y);
    check('a touch on GO starts the pre-run',
          await waitForLine(log, "<color='purple'>LevelEventsManager OnStageChanged: </color>PreRun", 30000));
    check('the batteries reach the runner',
          await waitForLine(log, "<color='purple'>LevelEventsManager OnStageChanged: </color>LevelRun", 60000));

    const shot = await page.screenshot({path: path.join(args.out, 'run-stage.png')});
    const spread = colourSpread(shot);
    check('the picture is not blank', spread.colours >= 8 && spread.topShare < 0.9,
          `${spread.colours} colours, the commonest ${(spread.topShare * 100).toFixed(0)}%`);

    // The run's first touch, then II: the pause view over a level that stands still, until
    // RESUME.
    const mid = await areas(page);
    await page.touchscreen.tap(mid.game.x + mid.game.width / 2, mid.game.y + mid.game.height * 0.6);
    check('a touch starts the run', await waitForLine(log, 'OnFirstTouchOccured', 30000));
    await page.waitForTimeout(1000);
    // The camera follows the runner, so it stands still on screen between asking and looking.
    const runThings = await page.evaluate(() => window.voltrun.world());
    const runShot = decodePng(await page.screenshot({path: path.join(args.out, 'run.png')}));
    const runners = thingsShown(runShot, runThings, 'runner', 1);
    check('the run shows the runner in its colour', runners.shown === 1, runners.found);
    const pauseAt = await button(page, 'pause', true);
    await page.touchscreen.tap(pauseAt.x, pauseAt.y);
    check('II shows the pause view',
          await waitForLine(log, "<color='green'>ViewPauseController OnShow</color>", 30000));
    const frozenA = await page.screenshot({path: path.join(args.out, 'paused.png')});
    await page.waitForTimeout(1000);
    const frozenB = await page.screenshot();
    check('a paused level stands still: two pictures a second apart are the same', frozenA.equals(frozenB));
    const resumeAt = await button(page, 'resume', true);
    await page.touchscreen.tap(resumeAt.x, resumeAt.y);
    check('RESUME goes on with the level', await waitForLine(log, 'GameMotor.ResumeGame', 30000));

    const kept = await settled(page);
    const firstFrameMs = await page.evaluate(() => window.voltrun.stats.firstFrameMs);

    // ---- a reload ----
    log = watch(page);
    await page.reload();
    await button(page, 'spawn', false);
    let after = await dump(page);
    check('a reload keeps the money', after.MoneyAmount === kept.MoneyAmount,
          `${kept.MoneyAmount} -> ${after.MoneyAmount}`);
    check('a reload keeps "SavedGrid"', after.SavedGrid === kept.SavedGrid, `${kept.SavedGrid} -> ${after.SavedGrid}`);
    const reloaded = await settled(page);
    await context.close();

    // ---- the browser closed and started again ----
    context = await chromium.launchPersistentContext(profile, kLaunch);
    page = context.pages()[0] || (await context.newPage());
    log = watch(page);
    await page.goto(url);
    await button(page, 'spawn', false);
    after = await dump(page);
    check('a browser restart keeps the money and "SavedGrid"',
          after.MoneyAmount === reloaded.MoneyAmount && after.SavedGrid === reloaded.SavedGrid,
          JSON.stringify({MoneyAmount: after.MoneyAmount, SavedGrid: after.SavedGrid}));
    check('no script errors on the page', pageErrors.length === 0, pageErrors.join(' | '));
    await context.close();

    // ---- a wide, high-density window: the game in a centred column over the backdrop, and a
    // click still finds its button ----
    const browser = await chromium.launch({executablePath: kLaunch.executablePath, headless: true, args: kLaunch.args});
    page = await browser.newPage({viewport: {width: 1280, height: 720}, deviceScaleFactor: 2});
    await page.goto(url);
    const wideSpawn = await button(page, 'spawn', true);
    const wide = await areas(page);
    check('a wide window shows the game 9:16 in the middle',
          Math.abs(wide.game.width / wide.game.height - 9 / 16) < 0.01 && wide.game.height === 720 &&
          Math.abs(wide.game.x - (1280 - wide.game.width) / 2) < 1 && wide.canvas.width === 1280 &&
          wide.canvas.height === 720 && wide.pixels[1] === 1440, JSON.stringify(wide));
    const wideShot = decodePng(await page.screenshot({path: path.join(args.out, 'wide-window.png')}));
    const side = (y) => pixelAt(wideShot, Math.round(wide.game.x / 4) * 2, y);
    const sideTop = side(10), sideBottom = side(wideShot.height - 10);
    check('beside the column is the backdrop: not black, darker above than below',
          !nearBlack(sideTop) && !nearBlack(sideBottom) && luma(sideTop) + 10 < luma(sideBottom),
          `top ${sideTop}, bottom ${sideBottom}`);
    const wideMoney = (await dump(page)).MoneyAmount;
    await page.mouse.click(wideSpawn.x, wideSpawn.y);
    await page.waitForFunction((m) => window.voltrun.storeDump().MoneyAmount < m, wideMoney, {timeout: 30000})
        .catch(() => {});
    check('a click in the column buys a battery', (await dump(page)).MoneyAmount < wideMoney);
    await page.close();

    // ---- a phone held upright (412x915 CSS pixels, 19.5:9 and more): the game fills the
    // screen, no bars, its interface inside the notch and home bar's safe area ----
    page = await browser.newPage({viewport: {width: 412, height: 915}, deviceScaleFactor: 2.625,
                                  isMobile: true, hasTouch: true});
    // The insets of a notched phone, where this chromium can pretend them.
    const kTop = 40, kBottom = 30;
    let insets = true;
    try {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: kTop, bottom: kBottom}});
    } catch (e) {
      insets = false;
    }
    await page.goto(url);
    const phoneSpawn = await button(page, 'spawn', true);
    const phone = await areas(page);
    check('a phone page is the game, edge to edge',
          phone.canvas.x === 0 && phone.canvas.y === 0 && phone.canvas.width === 412 &&
          phone.canvas.height === 915 && Math.abs(phone.game.width - 412) < 0.5 &&
          Math.abs(phone.game.height - 915) < 0.5, JSON.stringify(phone));
    const phoneShot = decodePng(await page.screenshot({path: path.join(args.out, 'phone-page.png')}));
    const rowBlack = (y) => {
      let black = 0;
      for (let x = 0; x < phoneShot.width; x++) if (nearBlack(pixelAt(phoneShot, x, y))) black++;
      return black / phoneShot.width;
    };
    const edges = [0, 1, 2, phoneShot.height - 3, phoneShot.height - 2, phoneShot.height - 1].map(rowBlack);
    check('no bars: the top and bottom rows are drawn', edges.every((b) => b < 0.05),
          `black share of rows ${edges.map((b) => b.toFixed(2)).join(' ')} (${phoneShot.width}x${phoneShot.height})`);
    if (insets) {
      const pause = await button(page, 'pause', false);
      check('the interface keeps inside the safe area',
            Math.abs(phone.safe.y - kTop) < 1 && Math.abs(phone.safe.y + phone.safe.height - (915 - kBottom)) < 1 &&
            pause.y > kTop && phoneSpawn.y < 915 - kBottom, JSON.stringify({safe: phone.safe, pause}));
    } else {
      console.log('note: this chromium cannot pretend safe-area insets; their check is left out');
    }
    const phoneMoney = (await dump(page)).MoneyAmount;
    await page.touchscreen.tap(phoneSpawn.x, phoneSpawn.y);
    await page.waitForFunction((m) => window.voltrun.storeDump().MoneyAmount < m, phoneMoney, {timeout: 30000})
        .catch(() => {});
    check('a touch on a phone buys a battery', (await dump(page)).MoneyAmount < phoneMoney);

    // ---- a bot run from the address, against the native build's log of the same run ----
    page = await browser.newPage({viewport: {width: 540, height: 960}});
    const botLog = watch(page);
    await page.goto(url + '?bot=casual&levels=1');
    check('a bot run from the address plays its level to the end',
          await waitForLine(botLog, 'voltrun: the bot run is over: 1 levels', 240000),
          botLog.lines.filter((l) => l.startsWith('voltrun: ')).join(' | '));
    // Up to the run's end: closing the page later pauses the game, which logs it.
    const got = botLog.gameLines.slice();
    await page.close();
    if (args.native) {
      const nativeLog = path.join(args.out, 'native-bot.log');
      const ran = spawnSync(args.native, ['play', '--headless', '--memory-store', '--bot', 'casual', '--levels',
                                          '1', '--screen', '540x960', '--log', nativeLog], {encoding: 'utf8'});
      const want = ran.status === 0 ? fs.readFileSync(nativeLog, 'utf8').split('\n').filter((l) => l !== '') : [];
      fs.writeFileSync(path.join(args.out, 'page-bot.log'), got.join('\n') + '\n');
      let first = 0;
      while (first < want.length && first < got.length && want[first] === got[first]) first++;
      check('the page logs the native build\'s lines for the same bot run',
            ran.status === 0 && want.length > 0 && first === want.length && first === got.length,
            ran.status !== 0 ? `the native run failed: ${ran.stderr}` :
            first === want.length && first === got.length ? `${first} lines alike` :
            `line ${first + 1} of ${want.length} native, ${got.length} in the page: ` +
            `native ${JSON.stringify(want[first])}, page ${JSON.stringify(got[first])}`);
    } else {
      console.log('note: no --native build given; the bot run\'s log is not compared with one');
    }

    // ---- ?record=1: a player's taps in the page, downloaded as a recording that the native
    // build replays headless to the page's own log lines ----
    page = await browser.newPage({viewport: {width: 540, height: 960}, hasTouch: true, acceptDownloads: true});
    const recLog = watch(page);
    await page.goto(url + '?record=1');
    // A click, a key and a touch: the tutorial's first battery, W for the level, level 2's
    // first battery.
    const recSpawn = await button(page, 'spawn', true);
    await page.mouse.click(recSpawn.x, recSpawn.y);
    await page.waitForTimeout(500);
    await page.keyboard.press('w');
    await waitForLine(recLog, "<color='purple'>LevelEventsManager OnLevelCompleted</color>", 30000);
    const recPlay = await button(page, 'play', true);
    await page.mouse.click(recPlay.x, recPlay.y);
    await waitForLine(recLog, "<color='white'>Current Level</color>: 2", 30000);
    const recSpawn2 = await button(page, 'spawn', true);
    await page.touchscreen.tap(recSpawn2.x, recSpawn2.y);
    await page.waitForTimeout(500);
    await page.screenshot({path: path.join(args.out, 'recording-page.png')});
    const downloading = page.waitForEvent('download', {timeout: 30000}).catch(() => null);
    await page.keyboard.press('r');
    const download = await downloading;
    const saved = download ? fs.readFileSync(await download.path(), 'utf8') : '';
    // The lines logged by the frames the recording holds: it and their count are taken at once.
    const taken = await page.evaluate(() => ({text: window.voltrun.recording(), lines: window.voltrun.stats.logLines}));
    await page.waitForTimeout(500);
    const pageLines = recLog.gameLines.slice(0, taken.lines);
    check('R downloads the recording',
          download !== null && download.suggestedFilename() === 'voltrun-recording.txt' &&
          saved.startsWith('# A session played in the page') && saved.includes('\nstore empty\n'),
          download ? `${download.suggestedFilename()}: ${JSON.stringify(saved.slice(0, 200))}` : 'no download');
    if (args.native && taken.text) {
      const recFile = path.join(args.out, 'page.rec');
      fs.writeFileSync(recFile, taken.text);
      const replayLog = path.join(args.out, 'page-replay.log');
      const ran = spawnSync(args.native, ['play', '--headless', '--memory-store', '--script', recFile, '--log',
                                          replayLog], {encoding: 'utf8'});
      const want = ran.status === 0 ? fs.readFileSync(replayLog, 'utf8').split('\n').filter((l) => l !== '') : [];
      let first = 0;
      while (first < pageLines.length && first < want.length && want[first] === pageLines[first]) first++;
      // Past the recording's last frame the replay only quits, which the page never did.
      check('the page\'s recording replays natively to the page\'s log',
            ran.status === 0 && pageLines.length > 0 && first === pageLines.length,
            ran.status !== 0 ? `the replay failed: ${ran.stderr}` :
            first === pageLines.length ? `${first} lines alike` :
            `line ${first + 1}: page ${JSON.stringify(pageLines[first])}, replay ${JSON.stringify(want[first])}`);
    }
    await page.close();
    await browser.close();

    console.log(`web: first drawn frame ${Math.round(firstFrameMs)} ms after the page was requested`);
  } finally {
    server.child.kill();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const deadline = setTimeout(() => {
  console.log('FAIL the page test took longer than 8 minutes');
  process.exit(1);
}, 480000);

main().then(() => {
  clearTimeout(deadline);
  const passed = results.filter((r) => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(failed ? 1 : 0);
}, (e) => {
  clearTimeout(deadline);
  console.log('FAIL ' + (e && e.stack || e));
  process.exit(1);
});
