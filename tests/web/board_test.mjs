// The page's replay board in headless Chromium, against the native tools: the figures and events
// the page shows equal zem-report --steps (demo battles, generated ones, hostile records); a move
// made on the page (forward and back, from playing and from paused) gives, from the step moved
// to, the frames and tones of the unbroken replay in zem-headless; the page takes its keys only
// while a replay runs; a link's step opens the replay there.
//
//   node board_test.mjs SITE_DIR DEMO_DATA_DIR NATIVE_BUILD_DIR
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { linkOf, openPage, runResult, runSuite, step, workerAnswer } from './harness.mjs';
import { nativeTools, oneRecordFile, recordsOf } from './native.mjs';

if (process.argv.length < 5) {
  console.error('usage: node board_test.mjs SITE_DIR DEMO_DATA_DIR NATIVE_BUILD_DIR');
  process.exit(2);
}
const [siteDir, demoDir, native] = process.argv.slice(2).map((p) => resolve(p));
const work = mkdtempSync(join(tmpdir(), 'zem-board-test-'));
const { report, headless, generatedRecords } = nativeTools(native, demoDir, work);
const demoBattles = readFileSync(join(demoDir, 'data', 'ZEM1.DAT'));

// zem-report --steps of a record as the page asks its worker: every line, the fatal one too.
const nativeSteps = (record) => report(['--steps'], record).map((l) => JSON.parse(l));
// zem-headless on the one-record file for player 1: its frame and tone logs.
const nativeRun = (record, keys, extra = []) => headless(oneRecordFile(record), keys, extra);

const stepOf = (frame) => Number(frame.split(' ')[2]);
const timeOf = (line) => Number(line.split(' ').pop());
const toneTime = (line) => Number(line.split(' ')[2]);

const pageSteps = (page, record) => workerAnswer(page, 'zemSteps', record);

const waitFor = (page, what) => page.waitForFunction(
  (w) => window.zemStats.waitingFor === w, { polling: 20, timeout: 120000 }, what);

// Ends a run that shows the battle over: a key back to the battles, Esc to end.
async function finish(page) {
  await waitFor(page, 'battle over');
  await page.keyboard.press('Space');
  await waitFor(page, 'choice');
  await page.keyboard.press('Escape');
  return runResult(page);
}

await runSuite('board test', siteDir, async (server, browser) => {
  const generated = generatedRecords('mixed', 31, 4);
  const hostile = generatedRecords('hostile', 7, 3);
  const demo = recordsOf(demoBattles);

  await step('the page\'s figures and events equal zem-report --steps', async () => {
    const cases = [
      ...demo.map((r, i) => ['demo battle ' + (i + 1), r]),
      ...generated.map((r, i) => ['generated ' + (i + 1), r]),
      ...hostile.map((r, i) => ['hostile ' + (i + 1), r]),
    ];
    const page = await openPage(browser, server.url, { speed: 0, keys: 'SPACE ESC' });
    for (const [what, record] of cases) {
      await page.evaluate((link) => { location.href = link; }, linkOf(server.url, record));
      const steps = await pageSteps(page, record);
      assert.equal(steps.state, 'done', what + ': the page has figures');
      const lines = steps.fatal ? steps.lines.concat([steps.fatal]) : steps.lines;
      assert.deepEqual(lines, nativeSteps(record), what);
      // One line of the log a event, and the bar's marks with them.
      const events = steps.lines.reduce((n, l) => n + l.events.length, 0);
      assert.equal(await page.$$eval('#event-list button.event', (b) => b.length), events, what);
      assert.equal(await page.$$eval('#tl-marks .mark', (m) => m.length), events, what);
    }
    await page.close();
  });

  // A move made on the page to step `to`, after the replay reached `at`, paused first or not.
  const moves = [
    ['forward from playing', demo[0], 5, 60, false],
    ['back from playing', demo[0], 70, 12, false],
    ['forward from paused', demo[4], 3, 40, true],
    ['back from paused', demo[4], 50, 1, true],
  ];
  for (const [what, record, at, to, paused] of moves) {
    await step('a move ' + what + ' gives the unbroken replay from that step', async () => {
      const page = await openPage(browser, linkOf(server.url, record), { speed: 4, log: true });
      await page.waitForFunction((s) => window.zemBoardState.step >= s, { polling: 5,
                                                                       timeout: 60000 }, at);
      if (paused) {
        await page.keyboard.press('Space');
        await page.waitForFunction(() => window.zemBoardState.paused, { polling: 5 });
      }
      const mark = await page.evaluate((n) => {
        const marks = { frames: window.zemRun.frames.length, tones: window.zemRun.tones.length };
        window.zemBoardSeek(2, n);
        return marks;
      }, to);
      if (paused) {
        // The paused replay shows the step's screen; the frames from the step are those after.
        await page.waitForFunction((n) => window.zemBoardState.step === n, { polling: 5 }, to);
        mark.frames = await page.evaluate(() => window.zemRun.frames.length);
        await page.keyboard.press('Space');
      }
      const web = await finish(page);
      await page.close();
      const unbroken = await nativeRun(record, 'P SPACE ESC');
      const first = web.frames.findIndex((f, i) => i >= mark.frames && stepOf(f) === to);
      assert.ok(first >= 0, 'the page presented step ' + to);
      const from = unbroken.frames.findIndex((f) => stepOf(f) === to);
      assert.deepEqual(web.frames.slice(first), unbroken.frames.slice(from), 'frames');
      // The tones from the step moved to: those logged after the move was taken.
      const start = timeOf(web.frames[first]);
      let j = mark.tones;
      for (let k = mark.tones + 1; k < web.tones.length; ++k) {
        if (toneTime(web.tones[k]) < toneTime(web.tones[k - 1])) j = k;
      }
      while (j < web.tones.length && toneTime(web.tones[j]) < start) ++j;
      assert.deepEqual(web.tones.slice(j),
                       unbroken.tones.filter((t) => toneTime(t) >= start), 'tones');
      // And zem-headless --seek makes the same frames from there.
      const seeked = await nativeRun(record, 'SPACE ESC', ['--battle', '1', '--seek', String(to)]);
      const seekFrom = seeked.frames.findIndex((f) => stepOf(f) === to);
      assert.deepEqual(web.frames.slice(first), seeked.frames.slice(seekFrom), '--seek frames');
    });
  }

  await step('the page takes its keys only while a replay runs, and never passes them on',
             async () => {
    const page = await openPage(browser, server.url, { speed: 1, log: true });
    await waitFor(page, 'choice');
    const toViewer = () => page.evaluate(() => window.zemStats.keysToViewer);
    // Among the battles the keys are the viewer's: Right moves nothing there, Enter starts.
    assert.equal(await page.evaluate(() => window.zemBoardState.step), 0);
    const before = await toViewer();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    assert.equal(await toViewer(), before + 2, 'Right and Enter went to the viewer');
    await page.waitForFunction(() => window.zemBoardState.step > 2, { polling: 5 });
    // While it runs, every key that moves in it is the page's alone.
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.zemBoardState.paused, { polling: 5 });
    await page.keyboard.press('End');
    await page.waitForFunction(() => window.zemBoardState.step === window.zemBoardState.steps,
                               { polling: 5 });
    await page.keyboard.press('Home');
    await page.waitForFunction(() => window.zemBoardState.step === 1, { polling: 5 });
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.up('Shift');
    await page.waitForFunction(() => window.zemBoardState.step === 11, { polling: 5 });
    await page.keyboard.press('ArrowLeft');
    await page.waitForFunction(() => window.zemBoardState.step === 10, { polling: 5 });
    assert.ok(await page.evaluate(() => window.zemBoardState.paused), 'still paused');
    await page.keyboard.press('End');
    await page.keyboard.press('Space');
    assert.equal(await toViewer(), before + 2, 'no key of the page reached the viewer');
    // A key left in the viewer's buffer would end its wait at the battle's end at once.
    await waitFor(page, 'battle over');
    await new Promise((done) => setTimeout(done, 500));
    assert.equal(await page.evaluate(() => window.zemStats.waitingFor), 'battle over');
    // The pace chosen is the sound's too.
    await page.select('#tl-speed', '4');
    assert.equal(await page.evaluate(() => window.zemSound().pace), 4);
    await page.close();
  });

  await step('a link with a step opens the replay there', async () => {
    const record = demo[0];
    const page = await openPage(browser, linkOf(server.url, record, '&step=80'),
                                { speed: 4, log: true });
    const web = await finish(page);
    await page.close();
    const unbroken = await nativeRun(record, 'P SPACE ESC');
    const first = web.frames.findIndex((f) => stepOf(f) === 80);
    assert.ok(first >= 0, 'step 80 was shown');
    const from = unbroken.frames.findIndex((f) => stepOf(f) === 80);
    assert.deepEqual(web.frames.slice(first), unbroken.frames.slice(from), 'frames');
  });
}, () => rmSync(work, { recursive: true, force: true }));
