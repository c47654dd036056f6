// What the browser test and the measuring script share: a static server for the site on
// 127.0.0.1 at a free port, headless Chromium from the system, and the page's test hooks.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

// The system's Chromium: on PATH, else Debian's place for it. Never a downloaded one.
export function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      if (dir && existsSync(candidate)) return candidate;
    }
  }
  return existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : null;
}

// Python's http.server on the site, on a port the system picks; ended by its pid.
export function startServer(siteDir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                    '--directory', siteDir],
                        { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    const timer = setTimeout(() => {
      stop();
      reject(new Error('the HTTP server did not start: ' + output));
    }, 10000);
    const stop = () => {
      if (child.exitCode === null && child.signalCode === null) {
        try { process.kill(child.pid); } catch (e) { /* already gone */ }
      }
    };
    // Also when this script ends early (an error, Ctrl+C, a time limit).
    process.on('exit', stop);
    for (const signal of ['SIGINT', 'SIGTERM']) {
      process.once(signal, () => { stop(); process.exit(1); });
    }
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const port = /port (\d+)/.exec(output);
      if (port) {
        clearTimeout(timer);
        resolve({ url: 'http://127.0.0.1:' + port[1] + '/', pid: child.pid, stop });
      }
    });
    child.stderr.on('data', () => {});  // the request log
    child.on('error', (error) => { clearTimeout(timer); reject(error); });
  });
}

export async function startBrowser() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('chromium is not installed');
  const profile = mkdtempSync(join(tmpdir(), 'zem-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=no-user-gesture-required', '--user-data-dir=' + profile];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, args, headless: true,
                                           defaultViewport: { width: 1400, height: 1100 } });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// The clock ticks a second that /proc counts CPU time in, asked once.
let procTicks = null;
// A /proc stat file (a process's or a thread's): its parent's pid and its user plus system CPU
// seconds so far. Throws when it is gone.
export function procStat(path) {
  if (procTicks === null) procTicks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const stat = readFileSync(path, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return { parent: Number(fields[1]),
           cpuSeconds: (Number(fields[11]) + Number(fields[12])) / procTicks };
}

// User plus system CPU seconds of a process and all under it (a browser's renderers, GPU and
// audio processes), from /proc.
export function processTreeCpuSeconds(rootPid) {
  const children = new Map();
  const times = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const { parent, cpuSeconds } = procStat('/proc/' + name + '/stat');
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
      times.set(Number(name), cpuSeconds);
    } catch (e) { /* gone */ }
  }
  let total = 0;
  const pending = [rootPid];
  while (pending.length > 0) {
    const pid = pending.pop();
    total += times.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

// A page with the test hooks set before its script runs.
export async function openPage(browser, url, zemTest) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  if (zemTest) await page.evaluateOnNewDocument((settings) => { window.zemTest = settings; }, zemTest);
  await page.goto(url);
  return page;
}

// Waits until the page's current run has ended; returns what it collected.
export async function runResult(page, timeoutMs = 300000) {
  await page.waitForFunction(() => window.zemRun && window.zemRun.ended, { timeout: timeoutMs,
                                                                              polling: 100 });
  return page.evaluate(() => window.zemRun);
}

// Runs one named case of a test, reporting ok or FAIL with the time taken; counts the failures.
export const outcome = { failures: 0 };
export async function step(name, body) {
  const started = Date.now();
  try {
    await body();
    console.log('ok   ' + name + ' (' + ((Date.now() - started) / 1000).toFixed(1) + ' s)');
  } catch (error) {
    ++outcome.failures;
    console.log('FAIL ' + name + ': ' + (error && error.message ? error.message : error));
  }
}

// Serves the site and starts a browser, runs `cases(server, browser)` (which run steps), ends
// both and then `cleanup`, and ends the process with the outcome under `title`.
export async function runSuite(title, siteDir, cases, cleanup = () => {}) {
  const server = await startServer(siteDir);
  const { browser, close } = await startBrowser();
  try {
    await cases(server, browser);
  } finally {
    await close();
    server.stop();
    cleanup();
  }
  if (outcome.failures > 0) {
    console.log(title + ': ' + outcome.failures + ' failed');
    process.exit(1);
  }
  console.log(title + ': all passed');
}

// A page's run against zem-headless's: every frame and tone line the same, and the status.
function sameLines(what, web, native) {
  const n = Math.min(web.length, native.length);
  for (let i = 0; i < n; ++i) {
    if (web[i] !== native[i]) {
      throw new Error(what + ' ' + (i + 1) + ' differs: page "' + web[i] + '", native "' +
                      native[i] + '"');
    }
  }
  if (web.length !== native.length) {
    throw new Error(what + 's: the page has ' + web.length + ', the native run ' + native.length);
  }
}

export function sameRun(web, native) {
  assert.ok(native.frames.length > 0, 'the native run presented frames');
  sameLines('frame', web.frames, native.frames);
  sameLines('tone', web.tones, native.tones);
  assert.equal(web.ended.status, native.status, 'exit status');
}

// The page's link to a battle: `record` (its 100 bytes) for player 1, with `extra` after it
// (such as '&step=80').
export const linkOf = (url, record, extra = '') =>
  url + '#battle=' + Buffer.from(record).toString('base64url') + '&player=1' + extra;

// What one of the page's report workers answered (window[key]: zemOdds or zemSteps), once it has
// answered about exactly `record`.
export async function workerAnswer(page, key, record) {
  await page.waitForFunction(
    (k, wanted) => window[k] && ['done', 'failed'].includes(window[k].state) &&
                   window[k].record && window[k].record.join() === wanted,
    { polling: 50, timeout: 60000 }, key, Array.from(record).join());
  return page.evaluate((k) => window[k], key);
}
