// Screenshots of the page as a player meets it, on a desktop (1280x800) and a phone (390x844 at
// device scale 3): the end of demo battle 1, with the page's notice under the screen.
//
//   node screenshots.mjs SITE_DIR OUT_DIR      (writes page-desktop.png and page-phone.png)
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
  for (const [name, viewport] of devices) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    // Unpaced, so that the battle's end comes at once; the keys are the page's.
    await page.evaluateOnNewDocument(() => { window.zemTest = { speed: 0 }; });
    await page.goto(server.url);
    await page.waitForFunction(() => window.zemStats.waitingFor === 'choice', { polling: 50 });
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.zemStats.waitingFor === 'battle over',
                               { polling: 50, timeout: 60000 });
    await page.screenshot({ path: join(outDir, 'page-' + name + '.png') });
    await page.close();
  }
} finally {
  await close();
  server.stop();
}
