// Measures the page's odds in headless Chromium: the time from the page's question to the
// worker's answer for one demo battle (all 119 starts), the first one (the worker's module
// compiled and started) and the median of five more (the What-if panel's Odds button), and, with
// a native build, zem-report --odds of the same record in the same run, for the ratio.
//
//   node odds_figures.mjs SITE_DIR DEMO_DATA_DIR [NATIVE_BUILD_DIR] [BATTLE]   (BATTLE: default 11)
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { openPage, startBrowser, startServer } from './harness.mjs';

const siteDir = resolve(process.argv[2] || 'build/web/site');
const demoDir = resolve(process.argv[3] || 'build/web/demo-data');
const native = process.argv[4] ? resolve(process.argv[4]) : null;
const battle = Number(process.argv[5] || 11);

const demo = readFileSync(join(demoDir, 'data', 'ZEM1.DAT'));
const record = demo.subarray(2 + (battle - 1) * 100, 2 + battle * 100);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function answered(page, since) {
  await page.waitForFunction(
    (n) => window.zemOdds.state === 'done' && window.zemOdds.answers > n,
    { polling: 5, timeout: 60000 }, since);
  return page.evaluate(() => window.zemOdds);
}

const server = await startServer(siteDir);
const { browser, close } = await startBrowser();
let first, warm, steps;
try {
  const link = server.url + '#battle=' + Buffer.from(record).toString('base64url') + '&player=1';
  const page = await openPage(browser, link, { speed: 0, keys: 'SPACE' });
  const odds = await answered(page, 0);
  first = odds.ms;
  steps = odds.figures.steps;
  warm = [];
  for (let i = 0; i < 5; ++i) {
    const n = await page.evaluate(() => window.zemOdds.answers);
    await page.click('#whatif-odds');
    warm.push((await answered(page, n)).ms);
  }
} finally {
  await close();
  server.stop();
}
console.log('Odds of demo battle ' + battle + ' on the page (119 starts, steps ' + steps.fewest +
            ' to ' + steps.most + '): first ' + first.toFixed(0) + ' ms (with the worker\'s ' +
            'start), then ' + median(warm).toFixed(0) + ' ms (median of five: ' +
            warm.map((v) => v.toFixed(0)).join(', ') + ')');

if (native) {
  const dir = mkdtempSync(join(tmpdir(), 'zem-odds-figures-'));
  cpSync(demoDir, dir, { recursive: true });
  writeFileSync(join(dir, 'BATTLES.DAT'), Buffer.concat([Buffer.from([1, 0]), record]));
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const started = process.hrtime.bigint();
    execFileSync(join(native, 'tools/report/zem-report'), ['--odds', '--battle', '1',
                                                            'BATTLES.DAT'], { cwd: dir });
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  rmSync(dir, { recursive: true, force: true });
  console.log('zem-report --odds of the same record, native: ' + median(times).toFixed(0) +
              ' ms (median of five, the whole process); the page takes ' +
              (median(warm) / median(times)).toFixed(2) + ' times as long');
}
