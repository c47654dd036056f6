// Measures moves in a replay on the page in headless Chromium: demo battle 11 (2,000 steps) is
// opened by its link and paused, then moved to steps across it; each figure is the time from the
// page's move (zem_web_seek) until the program shows the step, the wait of the paused replay
// (about a frame) included. The page's CPU while it replays, against the window's, is
// cpu_figures.mjs's.
//
//   node board_figures.mjs SITE_DIR DEMO_DATA_DIR [BATTLE]   (BATTLE: default 11)
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { openPage, startBrowser, startServer } from './harness.mjs';

const siteDir = resolve(process.argv[2] || 'build/web/site');
const demoDir = resolve(process.argv[3] || 'build/web/demo-data');
const battle = Number(process.argv[4] || 11);

const demo = readFileSync(join(demoDir, 'data', 'ZEM1.DAT'));
const record = demo.subarray(2 + (battle - 1) * 100, 2 + battle * 100);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await startServer(siteDir);
const { browser, close } = await startBrowser();
const times = [];
let steps = 0;
try {
  const link = server.url + '#battle=' + Buffer.from(record).toString('base64url') + '&player=1';
  const page = await openPage(browser, link, { speed: 1 });
  await page.waitForFunction(() => window.zemBoardState.step > 0, { polling: 5, timeout: 60000 });
  await page.evaluate(() => window.zemBoardSeek(5, 0));
  await page.waitForFunction(() => window.zemBoardState.paused, { polling: 5 });
  await page.waitForFunction(() => window.zemSteps.state === 'done', { polling: 5 });
  steps = await page.evaluate(() => window.zemSteps.lines.length);
  const targets = [steps, 1, Math.floor(steps / 2), steps - 1, 2, Math.floor(steps / 4),
                   Math.floor(steps * 3 / 4), 1, steps, Math.floor(steps / 3)];
  for (const target of targets) {
    times.push(await page.evaluate((to) => new Promise((done) => {
      const module = window.zemBoardModule();
      const started = performance.now();
      module._zem_web_seek(2, to);
      const look = () => {
        const now = module._zem_web_replay_step();
        if (now === to || performance.now() - started > 5000) {
          done(now === to ? performance.now() - started : -now);
        } else {
          setTimeout(look, 0);
        }
      };
      look();
    }), target));
  }
  await page.close();
} finally {
  await close();
  server.stop();
}
console.log('Moves in demo battle ' + battle + ' (' + steps + ' steps) on the page, paused: ' +
            'median ' + median(times).toFixed(1) + ' ms, most ' + Math.max(...times).toFixed(1) +
            ' ms (' + times.map((t) => t.toFixed(0)).join(', ') + ')');
