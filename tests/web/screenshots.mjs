// Screenshots of the page as a player meets it, on a desktop (1280x800) and a phone (390x844 at
// device scale 3): the end of demo battle 1, with the page's notice under the screen; and the
// Odds and What-if panels for demo battle 4, an outcome's starts listed and a refused value in
// the editor (the whole page on the desktop, the two panels on the phone).
//
//   node screenshots.mjs SITE_DIR OUT_DIR
//   (writes page-desktop.png, page-phone.png, panels-desktop.png, panels-phone.png,
//   board-desktop.png and board-phone.png)
// The board: demo battle 1 opened by its link at step 150 and paused there, with the timeline,
// the event log and the charts (the whole page on the desktop, the screen to the charts on the
// phone).
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { startBrowser, startServer } from './harness.mjs';

const [siteDir, outDir] = process.argv.slice(2).map((p) => resolve(p));
if (!outDir) {
  console.error('usage: node screenshots.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const devices = [
  ['desktop', { width: 1280, height: 800, deviceScaleFactor: 1 }],
  ['phone', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
];

const server = await startServer(siteDir);
const { browser, close } = await startBrowser();
try {
  // The end of demo battle `battle`, unpaced so that it comes at once; the keys are the page's.
  const battleOver = async (viewport, battle) => {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument(() => { window.zemTest = { speed: 0 }; });
    await page.goto(server.url);
    await page.waitForFunction(() => window.zemStats.waitingFor === 'choice', { polling: 50 });
    for (let i = 1; i < battle; ++i) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.zemStats.waitingFor === 'battle over',
                               { polling: 50, timeout: 60000 });
    return page;
  };
  for (const [name, viewport] of devices) {
    const page = await battleOver(viewport, 1);
    await page.screenshot({ path: join(outDir, 'page-' + name + '.png') });
    await page.close();
  }
  for (const [name, viewport] of devices) {
    const page = await battleOver(viewport, 4);
    await page.waitForFunction(() => window.zemOdds.state === 'done' &&
                                      document.querySelectorAll('button.outcome').length > 1,
                               { polling: 50, timeout: 60000 });
    await page.click('#odds-table tr:nth-child(3) button.outcome');
    await page.$eval('#whatif-form [name="leftBeamCount"]', (input) => {
      input.value = '12';
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    const path = join(outDir, 'panels-' + name + '.png');
    if (name === 'desktop') {
      await page.screenshot({ path, fullPage: true });
    } else {
      const box = await page.evaluate(() => {
        const top = document.getElementById('odds').getBoundingClientRect();
        const bottom = document.getElementById('whatif').getBoundingClientRect();
        return { x: 0, y: top.top + window.scrollY - 8, width: window.innerWidth,
                 height: bottom.bottom - top.top + 16 };
      });
      await page.screenshot({ path, clip: box, captureBeyondViewport: true });
    }
    await page.close();
  }
  for (const [name, viewport] of devices) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.evaluateOnNewDocument(() => { window.zemTest = { speed: 4 }; });
    await page.goto(server.url);
    await page.waitForFunction(() => window.zemStats.waitingFor === 'choice', { polling: 50 });
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.zemBoardState.step > 0, { polling: 20 });
    await page.evaluate(() => window.zemBoardSeek(5, 0));
    await page.waitForFunction(() => window.zemBoardState.paused, { polling: 20 });
    await page.evaluate(() => window.zemBoardSeek(2, 150));
    await page.waitForFunction(() => window.zemBoardState.step === 150 &&
                                      window.zemSteps.state === 'done', { polling: 20 });
    await new Promise((done) => setTimeout(done, 300));
    const path = join(outDir, 'board-' + name + '.png');
    if (name === 'desktop') {
      await page.screenshot({ path, fullPage: true });
    } else {
      const box = await page.evaluate(() => {
        const bottom = document.getElementById('charts').getBoundingClientRect();
        return { x: 0, y: 0, width: window.innerWidth, height: bottom.bottom + window.scrollY + 8 };
      });
      await page.screenshot({ path, clip: box, captureBeyondViewport: true });
    }
    await page.close();
  }
} finally {
  await close();
  server.stop();
}
