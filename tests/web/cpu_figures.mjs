// The CPU of a replay on the page against the same replay in the window, measured in one run:
// a demo battle played at normal speed, in rounds that alternate between
//   - ZEM's window on a private X server (Xvfb), its keys sent by xdotool, its sound through
//     SDL's dummy driver (which still takes every sample at the device's pace): the CPU of the
//     ZEM process, and of the X server beside it, from /proc;
//   - the page in headless Chromium with its panels (the timeline, the event log, the charts, the
//     odds), its keys pressed on the page as a player presses them, its sound through Web Audio:
//     the page's main-thread CPU (Chromium's own task times) and that of all Chromium's
//     processes (from /proc).
// Each round measures SECONDS of the replay from half a second after the key that starts it.
// It prints every round, the medians and the page's figures as multiples of the window's.
//
//   node cpu_figures.mjs SITE_DIR DEMO_DATA_DIR NATIVE_BUILD_DIR [BATTLE [SECONDS [ROUNDS]]]
//   (BATTLE: 1 to 12 of the demo, default 1; SECONDS default 20; ROUNDS default 3)
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { openPage, processTreeCpuSeconds, startBrowser, startServer } from './harness.mjs';

const siteDir = resolve(process.argv[2] || 'build/web/site');
const demoDir = resolve(process.argv[3] || 'build/web/demo-data');
const native = resolve(process.argv[4] || 'build/ci');
const battle = Number(process.argv[5] || 1);
const seconds = Number(process.argv[6] || 20);
const rounds = Number(process.argv[7] || 3);
if (!(battle >= 1 && battle <= 12) || !(seconds > 0) || !(rounds >= 1)) {
  console.error('usage: node cpu_figures.mjs SITE_DIR DEMO_DATA_DIR NATIVE_BUILD_DIR ' +
                '[BATTLE [SECONDS [ROUNDS]]]');
  process.exit(2);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// A private X server; its display number comes back on a descriptor of its own (-displayfd).
function startXvfb() {
  return new Promise((done, fail) => {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten',
                                 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const stop = () => {
      if (child.exitCode === null && child.signalCode === null) {
        try { process.kill(child.pid); } catch (e) { /* gone */ }
      }
    };
    process.on('exit', stop);
    let text = '';
    const timer = setTimeout(() => { stop(); fail(new Error('Xvfb did not start')); }, 10000);
    child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        done({ display: ':' + text.trim(), pid: child.pid, stop });
      }
    });
    child.on('error', (error) => { clearTimeout(timer); fail(error); });
  });
}

const xdotool = (display, args) =>
  execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, timeout: 20000 })
    .toString().trim();

// One round in the window: the CPU share of the ZEM process while the battle replays.
async function windowRound(x, work) {
  const display = x.display;
  const game = join(work, 'game');
  rmSync(game, { recursive: true, force: true });
  cpSync(demoDir, game, { recursive: true });
  cpSync(join(native, 'TOKSTUB'), join(game, 'TOKSTUB'));
  execFileSync(join(native, 'tools/zemkit/zemkit'),
               ['launch', '--player', '1', '--data', 'data', '--game', game, '--no-start'],
               { cwd: game, stdio: 'ignore' });
  const zem = spawn(join(native, 'ZEM'), [], {
    cwd: game, stdio: 'ignore',
    env: { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy' } });
  try {
    const window = xdotool(display, ['search', '--sync', '--name', '^ZEM']).split('\n')[0];
    await sleep(1500);  // the battle browser is drawn
    const keys = [...Array(battle - 1).fill('Down'), 'p'];
    for (const key of keys) {
      xdotool(display, ['windowfocus', '--sync', window, 'key', key]);
      await sleep(300);
    }
    await sleep(500);  // past the combat screen's first drawing
    const before = processTreeCpuSeconds(zem.pid);
    const serverBefore = processTreeCpuSeconds(x.pid);
    const start = performance.now();
    await sleep(seconds * 1000);
    const wall = (performance.now() - start) / 1000;
    return { zem: 100 * (processTreeCpuSeconds(zem.pid) - before) / wall,
             server: 100 * (processTreeCpuSeconds(x.pid) - serverBefore) / wall };
  } finally {
    zem.kill('SIGKILL');
    await new Promise((done) => (zem.exitCode !== null ? done() : zem.on('exit', done)));
  }
}

// One round on the page: its main thread and all of Chromium while the battle replays.
async function pageRound(browser, url) {
  const page = await openPage(browser, url, null);
  try {
    await page.waitForFunction(() => window.zemStats.firstKeyWaitMs !== null &&
                               window.zemSteps.state === 'done' &&
                               window.zemOdds.state !== 'working', { polling: 50, timeout: 60000 });
    await page.focus('#screen');
    for (let k = 1; k < battle; ++k) {
      await page.keyboard.press('ArrowDown');
      await sleep(300);
    }
    await page.keyboard.press('p');  // a key lets the page start its sound, as a player's does
    await page.waitForFunction(() => window.zemBoardState.step > 0, { polling: 20 });
    await sleep(500);
    const taskSeconds = async () => (await page.metrics()).TaskDuration;
    const root = browser.process().pid;
    const before = await taskSeconds();
    const beforeAll = processTreeCpuSeconds(root);
    const start = performance.now();
    await sleep(seconds * 1000);
    const wall = (performance.now() - start) / 1000;
    const main = 100 * ((await taskSeconds()) - before) / wall;
    const all = 100 * (processTreeCpuSeconds(root) - beforeAll) / wall;
    const sound = await page.evaluate(() => window.zemStats.tonesRendered);
    return { main, all, sound };
  } finally {
    await page.close();
  }
}

const work = mkdtempSync(join(tmpdir(), 'zem-cpu-'));
const server = await startServer(siteDir);
const x = await startXvfb();
const { browser, close } = await startBrowser();
const windows = [], servers = [], mains = [], alls = [];
try {
  console.log('Demo battle ' + battle + ', ' + seconds + ' s of its replay at normal speed a ' +
              'round, CPU in % of a core');
  for (let round = 1; round <= rounds; ++round) {
    const window = await windowRound(x, work);
    const page = await pageRound(browser, server.url);
    windows.push(window.zem);
    servers.push(window.server);
    mains.push(page.main);
    alls.push(page.all);
    console.log('  round ' + round + ': window ' + window.zem.toFixed(2) + ' % (X server ' +
                window.server.toFixed(2) + ' %); page main thread ' +
                page.main.toFixed(2) + ' %, all of Chromium ' + page.all.toFixed(2) + ' % (' +
                page.sound + ' tones rendered)');
  }
} finally {
  await close();
  x.stop();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
const window = median(windows), xServer = median(servers);
const main = median(mains), all = median(alls);
console.log('Medians: window ' + window.toFixed(2) + ' % (X server ' + xServer.toFixed(2) +
            ' %), page main thread ' + main.toFixed(2) + ' %, all of Chromium ' +
            all.toFixed(2) + ' %');
console.log('The page against the window: main thread ' + (main / window).toFixed(2) +
            ' times (goal at most 1.5), all of Chromium ' + (all / window).toFixed(2) +
            ' times, all of Chromium against the window and its X server ' +
            (all / (window + xServer)).toFixed(2) + ' times');
