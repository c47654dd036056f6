// The page around the screen, as a player meets it, in headless Chromium: the screen's size on
// a desktop and on a phone, the notices that move nothing, the copy button, the page's own
// notices at a battle's end, after the viewer ends and at a fatal stop, and the sound control.
//
//   node page_test.mjs SITE_DIR DEMO_DATA_DIR
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { runResult, runSuite, step } from './harness.mjs';

if (process.argv.length < 4) {
  console.error('usage: node page_test.mjs SITE_DIR DEMO_DATA_DIR');
  process.exit(2);
}
const [siteDir, demoDir] = process.argv.slice(2).map((p) => resolve(p));
const work = mkdtempSync(join(tmpdir(), 'zem-page-test-'));
const demoBattles = readFileSync(join(demoDir, 'data', 'ZEM1.DAT'));
const record = (k) => demoBattles.subarray(2 + (k - 1) * 100, 2 + k * 100);

const desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The viewer's pace is not waited for; the keys are the page's own.
const unpaced = { speed: 0 };

async function openAt(browser, url, viewport, zemTest = unpaced) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument((settings) => { window.zemTest = settings; }, zemTest);
  await page.goto(url);
  return page;
}

const waitingFor = (page, what, timeout = 60000) =>
  page.waitForFunction((w) => window.zemStats.waitingFor === w, { polling: 20, timeout }, what);

// The canvas's box in CSS pixels, and what the window offers.
async function screenBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { x: box.x + window.scrollX, y: box.y + window.scrollY, width: box.width,
             height: box.height, innerWidth: window.innerWidth, innerHeight: window.innerHeight,
             ratio: window.devicePixelRatio,
             rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
  });
}

const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

await runSuite('page test', siteDir, async (server, browser) => {
  await step('the screen is as large as fits, whole device pixels a pixel where they fit',
             async () => {
    // [viewport, the least share of the window's width the screen takes, its least factor]
    const cases = [
      ['desktop 1280x800', desktop, 0, 1],
      ['desktop 2560x1440', { width: 2560, height: 1440, deviceScaleFactor: 1 }, 0, 2],
      ['laptop 1440x900 at scale 2', { width: 1440, height: 900, deviceScaleFactor: 2 }, 0, 1.5],
      ['phone 390x844 at scale 3', phone, 0.9, 0],
      ['phone 360x740 at scale 2', { ...phone, width: 360, height: 740, deviceScaleFactor: 2 },
       0.9, 0],
    ];
    for (const [name, viewport, share, least] of cases) {
      const page = await openAt(browser, server.url, viewport);
      await waitingFor(page, 'choice');
      const box = await screenBox(page);
      const what = name + ': the screen is ' + box.width + 'x' + box.height;
      // Layout keeps sizes to 1/64 of a CSS pixel.
      assert.ok(Math.abs(box.width * 3 - box.height * 4) < 0.2, what + ', not 4:3');
      assert.ok(box.x >= 0 && box.x + box.width <= box.innerWidth,
                what + ', wider than the window');
      assert.ok(box.y + box.height <= box.innerHeight, what + ', below the window');
      assert.ok(box.width >= share * box.innerWidth, what + ', less than ' + share * 100 + ' %');
      assert.ok(box.width >= least * 640, what + ', less than ' + least + ' CSS px a pixel');
      const devicePixels = box.width * box.ratio / 640;
      if (box.width >= 640) {
        assert.equal(devicePixels, Math.round(devicePixels), what + ': not a whole factor');
      }
      assert.equal(box.rendering, 'pixelated', what + ': its pixels are not kept crisp');
      // The notices, under the screen, are in the window too.
      const notices = await page.$eval('#notices', (element) =>
        element.getBoundingClientRect().bottom);
      assert.ok(notices <= box.innerHeight, name + ': the notices are below the window');
      await page.close();
    }
  });

  await step('messages and notices move nothing; a shared battle plays at full size', async () => {
    for (const [name, viewport] of [['desktop', desktop], ['phone', phone]]) {
      const page = await openAt(browser, server.url, viewport);
      await waitingFor(page, 'choice');
      const before = await screenBox(page);
      // Complaints about dropped files, many and long.
      await page.evaluate(() => {
        const files = new DataTransfer();
        files.items.add(new File([new Uint8Array([1, 0, 0])], 'zem1.dat'));
        for (let i = 0; i < 12; ++i) {
          files.items.add(new File(['x'], 'NOT-A-GAME-FILE-' + i + '.TXT'));
        }
        document.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true }));
      });
      await page.waitForFunction(() => /bytes long/.test(
        document.getElementById('message').textContent));
      assert.deepEqual(await screenBox(page), before, name + ': a message moved the screen');
      await page.keyboard.press('p');
      await waitingFor(page, 'battle over');
      assert.deepEqual(await screenBox(page), before, name + ': the battle\'s end moved it');
      await page.keyboard.press('Escape');
      await waitingFor(page, 'choice');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => window.zemRun.ended);
      assert.deepEqual(await screenBox(page), before, name + ': the viewer\'s end moved it');
      await page.close();

      const link = server.url + '#battle=' + record(2).toString('base64url') + '&player=1';
      const shared = await openAt(browser, link, viewport, { speed: 1 });
      await shared.waitForFunction(() => window.zemStats.firstShowMs !== null);
      assert.match(await text(shared, '#message'), /shared battle/);
      assert.deepEqual(await screenBox(shared), before, name + ': a shared battle\'s size');
      await shared.keyboard.press('Escape');
      await waitingFor(shared, 'choice');
      assert.equal(await text(shared, '#message'), '', 'the shared battle\'s notice goes with it');
      await shared.close();
    }
  });

  await step('the copy button copies the share link and says so', async () => {
    await browser.defaultBrowserContext().overridePermissions(
      server.url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write',
                                     'clipboard-sanitized-write']);
    const page = await openAt(browser, server.url, desktop);
    await waitingFor(page, 'choice');
    await page.keyboard.press('ArrowDown');  // battle 2
    await waitingFor(page, 'choice');
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
    assert.equal(await text(page, '#copied'), 'Link copied.');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const fragment = new URLSearchParams(copied.split('#')[1]);
    assert.deepEqual(Buffer.from(fragment.get('battle'), 'base64url'), record(2),
                     'the link holds the battle shown');
    assert.equal(copied.split('#')[0], server.url);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen',
                 'the screen keeps the keys');
    // Where the clipboard is refused, the link is shown selected, to be copied by hand.
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new Error('refused'));
    });
    await page.click('#copy');
    await page.waitForFunction(() => !document.getElementById('share').hidden);
    const shown = await page.$eval('#share', (input) => ({
      value: input.value, selected: input.selectionEnd - input.selectionStart }));
    assert.equal(shown.value, copied);
    assert.equal(shown.selected, copied.length, 'the whole link is selected');
    assert.match(await text(page, '#copied'), /copied|Copy the selected link/);
    await page.close();
  });

  await step('the battle\'s end says "press any key"; any key returns to the battles', async () => {
    const page = await openAt(browser, server.url, desktop);
    await waitingFor(page, 'choice');
    assert.doesNotMatch(await text(page, '#status'), /battle is over/);
    await page.keyboard.press('Enter');
    await waitingFor(page, 'battle over');
    assert.match(await text(page, '#status'), /battle is over\. Press any key/);
    await page.keyboard.press('x');
    await waitingFor(page, 'choice');
    assert.doesNotMatch(await text(page, '#status'), /battle is over/);
    await page.close();
  });

  await step('after Esc the page says the viewer has ended and starts again on a key', async () => {
    const page = await openAt(browser, server.url, desktop);
    await waitingFor(page, 'choice');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.zemRun.ended);
    assert.match(await text(page, '#status'), /The viewer has ended/);
    assert.equal(await page.$eval('#again', (button) => button.hidden), false, 'Start again');
    assert.ok(await page.$eval('#stage', (stage) => stage.classList.contains('ended')),
              'the ended viewer\'s screen is shown as ended');
    const runs = await page.evaluate(() => window.zemStats.runs);
    await page.keyboard.press('Escape');  // the key that ended it does not start it again
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await page.evaluate(() => window.zemStats.runs), runs);
    await page.keyboard.press('ArrowDown');
    await waitingFor(page, 'choice');
    assert.equal(await page.evaluate(() => window.zemStats.runs), runs + 1, 'a fresh run');
    assert.ok(!(await page.$eval('#stage', (stage) => stage.classList.contains('ended'))));
    await page.close();

    // On a phone: the on-screen Esc ends it, and a tap on the screen starts it again.
    const touch = await openAt(browser, server.url, phone);
    await waitingFor(touch, 'choice');
    await touch.tap('#touch [data-key="esc"]');
    await touch.waitForFunction(() => window.zemRun.ended);
    assert.match(await text(touch, '#status'), /The viewer has ended/);
    await touch.tap('#screen');
    await waitingFor(touch, 'choice');
    assert.equal(await touch.evaluate(() => window.zemStats.runs), 2, 'a fresh run');
    await touch.close();
  });

  await step('a fatal stop shows its message and cause before any key', async () => {
    const page = await openAt(browser, server.url, desktop);
    await waitingFor(page, 'choice');
    // Player 0 has no emblem: the browser stops fatally when it would draw one.
    const zero = join(work, 'ZEM0.DAT');
    writeFileSync(zero, Buffer.concat([Buffer.from([1, 0]), record(1)]));
    await (await page.$('#files')).uploadFile(zero);
    await waitingFor(page, 'fatal stop');
    const shown = await text(page, '#status');
    assert.equal(await page.evaluate(() => window.zemRun.ended), null, 'the viewer still waits');
    await page.keyboard.press('x');
    const { ended } = await runResult(page);
    assert.ok(ended.fatalMessage && ended.fatalCause, 'the stop has a message and a cause');
    assert.ok(shown.includes('The viewer stopped: ' + ended.fatalMessage + ': ' +
                             ended.fatalCause), 'the notice was "' + shown + '"');
    assert.match(await text(page, '#status'), /stopped/);
    await page.close();
  });

  await step('the sound control mutes the page\'s sound, and is kept', async () => {
    const page = await openAt(browser, server.url, desktop);
    await waitingFor(page, 'choice');
    const sound = () => page.evaluate(() => window.zemSound());
    assert.equal(await page.$eval('#sound-hint', (hint) => getComputedStyle(hint).visibility),
                 'visible', 'before the first key the page says when sound starts');
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => window.zemSound().allowed);
    assert.deepEqual(await sound(), { on: true, allowed: true, gain: 1, routed: true, pace: 1 });
    assert.equal(await page.$eval('#sound-hint', (hint) => getComputedStyle(hint).visibility),
                 'hidden');
    await page.click('#sound');
    assert.equal((await sound()).gain, 0);
    assert.equal(await page.$eval('#sound', (b) => b.getAttribute('aria-pressed')), 'false');
    assert.equal(await text(page, '#sound'), 'Sound off');
    await page.reload();
    await waitingFor(page, 'choice');
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => window.zemSound().allowed);
    assert.deepEqual(await sound(), { on: false, allowed: true, gain: 0, routed: true, pace: 1 },
                     'the choice is kept');
    await page.click('#sound');
    assert.equal((await sound()).gain, 1);
    await page.close();
  });
}, () => rmSync(work, { recursive: true, force: true }));
