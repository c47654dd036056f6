// Measures the web edition in headless Chromium, served from 127.0.0.1:
//   - the site's size, raw and gzipped (level 9), file by file;
//   - the time from the start of loading to the first frame and to the finished battle browser
//     (a fresh browser context each time, so nothing comes from the cache), median of five;
//   - the page's main-thread CPU while the viewer waits in the browser, over ten seconds;
//   - a whole replay at the player's pace (sound on): its CPU, and its wall time against the
//     pacing clock.
//
//   node figures.mjs SITE_DIR [BATTLE]          (BATTLE: 1 to 12 of the demo, default 1)
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { openPage, processTreeCpuSeconds, runResult, startBrowser, startServer }
  from './harness.mjs';

const siteDir = resolve(process.argv[2] || 'build/web/site');
const battle = Number(process.argv[3] || 1);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function taskSeconds(page) {
  const metrics = await page.metrics();
  return metrics.TaskDuration;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

console.log('Site ' + siteDir);
let raw = 0, zipped = 0;
for (const name of readdirSync(siteDir).sort()) {
  const bytes = readFileSync(join(siteDir, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  raw += bytes.length;
  zipped += gz;
  console.log('  ' + name.padEnd(12) + String(bytes.length).padStart(9) + ' bytes, gzipped ' +
              String(gz).padStart(8));
}
console.log('  all         ' + String(raw).padStart(9) + ' bytes, gzipped ' +
            String(zipped).padStart(8) + ' (' + (zipped / 1024).toFixed(0) + ' KiB)');

const server = await startServer(siteDir);
const { browser, close } = await startBrowser();
try {
  const firstShow = [], browserReady = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.zemStats && window.zemStats.firstKeyWaitMs !== null,
                               { polling: 20 });
    const stats = await page.evaluate(() => window.zemStats);
    firstShow.push(stats.firstShowMs);
    browserReady.push(stats.firstKeyWaitMs);
    await context.close();
  }
  console.log('Load to the first frame: ' + median(firstShow).toFixed(0) + ' ms; to the ' +
              'finished battle browser: ' + median(browserReady).toFixed(0) + ' ms (medians of ' +
              'five cold loads: ' + browserReady.map((v) => v.toFixed(0)).join(', ') + ')');

  // Waiting as a player's page waits: the sound was started by a key (its context rests after
  // two silent seconds), one battle seen.
  const waiting = await browser.newPage();
  await waiting.goto(server.url);
  await waiting.waitForFunction(() => window.zemStats.firstKeyWaitMs !== null);
  await waiting.focus('#screen');
  await waiting.keyboard.press('ArrowDown');
  await sleep(4000);
  const root = browser.process().pid;
  const before = await taskSeconds(waiting);
  const beforeAll = processTreeCpuSeconds(root);
  const seconds = 10;
  await sleep(seconds * 1000);
  const busy = (await taskSeconds(waiting)) - before;
  const busyAll = processTreeCpuSeconds(root) - beforeAll;
  console.log('Waiting in the browser: ' + (100 * busy / seconds).toFixed(2) + ' % of a core ' +
              '(main thread), ' + (100 * busyAll / seconds).toFixed(2) + ' % for all of ' +
              'Chromium\'s processes (' + seconds + ' s)');
  await waiting.close();

  const keys = 'DOWN '.repeat(battle - 1) + 'P SPACE ESC';
  const page = await openPage(browser, 'about:blank', null);
  await page.evaluateOnNewDocument((k) => { window.zemTest = { keys: k, speed: 1, log: false }; },
                                   keys);
  await page.goto(server.url);
  await page.click('#screen');  // a click lets the page start its sound
  const start = await taskSeconds(page);
  const startAll = processTreeCpuSeconds(browser.process().pid);
  const run = await runResult(page, 600000);
  const used = (await taskSeconds(page)) - start;
  const usedAll = processTreeCpuSeconds(browser.process().pid) - startAll;
  const { wallSeconds, virtualSeconds } = run.ended;
  const tones = await page.evaluate(() => window.zemStats.tonesRendered);
  console.log('Replay of battle ' + battle + ' (browser, replay, end; ' + tones +
              ' tones rendered with Web Audio): ' + wallSeconds.toFixed(3) + ' s on the wall clock for ' +
              virtualSeconds.toFixed(3) + ' s of the pacing clock (' +
              (100 * (wallSeconds / virtualSeconds - 1)).toFixed(2) + ' %), CPU ' +
              (100 * used / wallSeconds).toFixed(1) + ' % of a core (main thread), ' +
              (100 * usedAll / wallSeconds).toFixed(1) + ' % for all of Chromium\'s processes');
  await page.close();
} finally {
  await close();
  server.stop();
}
