// The CPU of a replay on the page against the same replay in the window, measured in one run:
// a demo battle played at normal speed, in rounds that alternate between
//   - ZEM's window on a private X server (Xvfb), its keys sent by xdotool, its sound through
//     SDL's dummy driver (which still takes every sample at the device's pace): the CPU of the
//     ZEM process, and of the X server beside it, from /proc;
//   - the page in headless Chromium with its panels (the timeline, the event log, the charts, the
//     odds), its keys pressed on the page as a player presses them, its sound through Web Audio;
//   - a bare page that only puts a small rectangle into a canvas like the page's sixty times a
//     second, and does nothing else: what the browser takes for any page that shows frames at
//     the window's rate, the floor under the page's figures.
// Of each page: its main thread's tasks (Chromium's own task times), its main thread and its
// renderer process as /proc counts them (all their time, as for the window), and all of
// Chromium's processes (from /proc).
// Each round measures SECONDS of the replay from half a second after the key that starts it.
// It prints every round, the medians and the pages' figures as multiples of the window's.
//
//   node cpu_figures.mjs SITE_DIR DEMO_DATA_DIR NATIVE_BUILD_DIR [BATTLE [SECONDS [ROUNDS]]]
//   (BATTLE: 1 to 12 of the demo, default 1; SECONDS default 20; ROUNDS default 3)
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { openPage, processTreeCpuSeconds, procStat, startBrowser, startServer }
  from './harness.mjs';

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

// The CPU seconds of a process's threads so far, from /proc: its own and its main thread's (whose
// id is the process's).
function processCpu(pid) {
  return { all: procStat('/proc/' + pid + '/stat').cpuSeconds,
           main: procStat('/proc/' + pid + '/task/' + pid + '/stat').cpuSeconds };
}

// Chromium's renderer processes now, with their CPU so far.
function renderers() {
  const found = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readFileSync('/proc/' + name + '/cmdline', 'utf8').includes('--type=renderer')) {
        found.set(Number(name), processCpu(Number(name)));
      }
    } catch (e) { /* gone */ }
  }
  return found;
}

// Measures an open page that is showing what it should for SECONDS: its main thread's tasks, its
// main thread and renderer process (the renderer that took the most CPU meanwhile: the other
// pages rest), and all of Chromium.
async function measurePage(browser, page) {
  const taskSeconds = async () => (await page.metrics()).TaskDuration;
  const root = browser.process().pid;
  const before = await taskSeconds();
  const renderersBefore = renderers();
  const beforeAll = processTreeCpuSeconds(root);
  const start = performance.now();
  await sleep(seconds * 1000);
  const wall = (performance.now() - start) / 1000;
  const tasks = 100 * ((await taskSeconds()) - before) / wall;
  const all = 100 * (processTreeCpuSeconds(root) - beforeAll) / wall;
  let main = 0, renderer = 0;
  for (const [pid, was] of renderersBefore) {
    let now;
    try { now = processCpu(pid); } catch (e) { continue; }
    if (now.all - was.all > renderer) {
      renderer = now.all - was.all;
      main = now.main - was.main;
    }
  }
  return { tasks, main: 100 * main / wall, renderer: 100 * renderer / wall, all };
}

// One round on the page while the battle replays.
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
    const figures = await measurePage(browser, page);
    figures.sound = await page.evaluate(() => window.zemStats.tonesRendered);
    return figures;
  } finally {
    await page.close();
  }
}

// The bare page: a canvas of the page's size and kind, a rectangle of it changed and put every
// sixtieth of a second by a timer, as the program's frames are.
const barePage = `<!doctype html><canvas width="640" height="480"></canvas><script>
  const context = document.querySelector('canvas').getContext('2d', { alpha: false,
                                                                       desynchronized: true });
  const image = context.createImageData(640, 480);
  let frame = 0;
  const tick = () => {
    frame += 1;
    image.data.fill(frame & 255, 0, 640 * 4 * 64);
    context.putImageData(image, 0, 0, 32 * (frame % 16), 0, 64, 64);
    setTimeout(tick, 1000 / 60);
  };
  tick();
</script>`;

async function bareRound(browser) {
  const page = await browser.newPage();
  try {
    await page.setContent(barePage);
    await sleep(500);
    return await measurePage(browser, page);
  } finally {
    await page.close();
  }
}

const work = mkdtempSync(join(tmpdir(), 'zem-cpu-'));
const server = await startServer(siteDir);
const x = await startXvfb();
const { browser, close } = await startBrowser();
const rows = [];
const percent = (value) => value.toFixed(2) + ' %';
const pageText = (figures) => 'tasks ' + percent(figures.tasks) + ', main thread ' +
  percent(figures.main) + ', renderer ' + percent(figures.renderer) + ', all of Chromium ' +
  percent(figures.all);
try {
  console.log('Demo battle ' + battle + ', ' + seconds + ' s of its replay at normal speed a ' +
              'round, CPU in % of a core');
  for (let round = 1; round <= rounds; ++round) {
    const window = await windowRound(x, work);
    const page = await pageRound(browser, server.url);
    const bare = await bareRound(browser);
    rows.push({ window, page, bare });
    console.log('  round ' + round + ': window ' + percent(window.zem) + ' (X server ' +
                percent(window.server) + ')');
    console.log('    page (' + page.sound + ' tones rendered): ' + pageText(page));
    console.log('    bare canvas page: ' + pageText(bare));
  }
} finally {
  await close();
  x.stop();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
const medianOf = (pick) => median(rows.map(pick));
const window = medianOf((row) => row.window.zem), xServer = medianOf((row) => row.window.server);
const medians = (which) => Object.fromEntries(
  ['tasks', 'main', 'renderer', 'all'].map((key) => [key, medianOf((row) => row[which][key])]));
const page = medians('page'), bare = medians('bare');
const times = (value) => (value / window).toFixed(2) + ' times';
console.log('Medians: window ' + percent(window) + ' (X server ' + percent(xServer) + ')');
console.log('  page: ' + pageText(page));
console.log('  bare canvas page: ' + pageText(bare));
console.log('The page against the window (goal at most 1.5): tasks ' + times(page.tasks) +
            ', main thread ' + times(page.main) + ', renderer ' + times(page.renderer) +
            '; all of Chromium against the window and its X server ' +
            (page.all / (window + xServer)).toFixed(2) + ' times');
console.log('The bare canvas page against the window: tasks ' + times(bare.tasks) +
            ', main thread ' + times(bare.main) + ', renderer ' + times(bare.renderer));
