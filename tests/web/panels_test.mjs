// The page's Odds and What-if panels in headless Chromium, against the native tools: the page's
// odds equal zem-report --odds figure for figure (demo battles, generated ones, hostile records);
// a start picked on the page replays frame for frame and tone for tone as zem-headless does on
// the record with that seed; an edited record replays as the same figures written by zemkit
// battles from TOML; every field value the kit refuses is refused on the page with the kit's
// message; and without Web Workers the panel says it cannot compute.
//
//   node panels_test.mjs SITE_DIR DEMO_DATA_DIR NATIVE_BUILD_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { linkOf, openPage, runResult, runSuite, sameRun, step, workerAnswer } from './harness.mjs';
import { nativeTools, oneRecordFile, recordsOf } from './native.mjs';

if (process.argv.length < 5) {
  console.error('usage: node panels_test.mjs SITE_DIR DEMO_DATA_DIR NATIVE_BUILD_DIR');
  process.exit(2);
}
const [siteDir, demoDir, native] = process.argv.slice(2).map((p) => resolve(p));
const work = mkdtempSync(join(tmpdir(), 'zem-panels-test-'));
const { tools, gameFolder, report, headless, generatedRecords } =
  nativeTools(native, demoDir, work);
const demoBattles = readFileSync(join(demoDir, 'data', 'ZEM1.DAT'));

// zem-report --odds of a record, as the page asks its worker.
const nativeOdds = (record) => JSON.parse(report(['--odds'], record)[0]);
// zem-headless on the one-record file for player 1; resolves to its frame and tone logs.
const nativeRun = (battleFile, keys) => headless(battleFile, keys);

// The page's odds of `record`, once its worker has answered about exactly that record.
const pageOdds = (page, record) => workerAnswer(page, 'zemOdds', record);

async function showLink(page, url, record) {
  await page.evaluate((link) => { location.href = link; }, linkOf(url, record));
}

const fast = { speed: 0, log: true, keys: 'SPACE ESC' };

await runSuite('panels test', siteDir, async (server, browser) => {
  await step('the page\'s odds equal zem-report --odds: demo, generated and hostile battles',
             async () => {
    const generated = generatedRecords('mixed', 23, 6);
    const hostile = generatedRecords('hostile', 5, 3);
    const missingPicture = Buffer.from(recordsOf(demoBattles)[2]);
    missingPicture.writeInt16LE(999, 40);
    const cases = [
      ...recordsOf(demoBattles).map((r, i) => ['demo battle ' + (i + 1), r]),
      ...generated.map((r, i) => ['generated ' + (i + 1), r]),
      ...hostile.map((r, i) => ['hostile ' + (i + 1), r]),
      ['a picture the archive does not hold', missingPicture],
    ];
    const page = await openPage(browser, server.url, { speed: 0, keys: 'SPACE ESC' });
    let fatal = 0;
    for (const [what, record] of cases) {
      await showLink(page, server.url, record);
      const odds = await pageOdds(page, record);
      assert.equal(odds.state, 'done', what + ': the page has odds');
      assert.equal(odds.progress, 119, what + ': the progress went to the last start');
      assert.deepEqual(odds.figures, nativeOdds(record), what);
      if (odds.figures.fatal) {
        ++fatal;
        const text = await page.$eval('#odds', (e) => e.textContent);
        assert.equal(text.split(odds.figures.fatal.message).length - 1, 1,
                     what + ': the fatal message is said once');
      }
    }
    assert.ok(fatal >= 1, 'a fatal battle was among them');
    // The battle the browser shows, from the demo's own file.
    await page.evaluate(() => { window.zemTest = { speed: 0 }; location.href = location.href.split('#')[0]; });
    await page.waitForNavigation().catch(() => {});
    const first = recordsOf(demoBattles)[0];
    const odds = await pageOdds(page, first);
    const dir = gameFolder({ 'BATTLES.DAT': demoBattles });
    const expected = JSON.parse(execFileSync(tools.report, ['--odds', '--battle', '1',
                                                            'BATTLES.DAT'], { cwd: dir }));
    assert.deepEqual(odds.figures, expected, 'battle 1 of the demo file');
    await page.close();
  });

  await step('the odds of a dropped battle file use the run\'s own weapon tables', async () => {
    // Player 3's file of two demo battles, and beams that do twice the damage and more.
    const battles = Buffer.concat([Buffer.from([2, 0]), recordsOf(demoBattles)[3],
                                   recordsOf(demoBattles)[6]]);
    const beams = Buffer.from(readFileSync(join(demoDir, 'BEAMSPEC.DAT')));
    for (let r = 0; r < 10; ++r) beams.writeInt16LE(beams.readInt16LE(r * 36 + 34) * 2 + 9, r * 36 + 34);
    const dropped = gameFolder({ 'ZEM3.DAT': battles, 'BEAMSPEC.DAT': beams });
    const page = await openPage(browser, server.url, { speed: 0 });
    await page.waitForFunction(() => window.zemStats.waitingFor === 'choice', { polling: 50 });
    await (await page.$('#files')).uploadFile(join(dropped, 'ZEM3.DAT'),
                                              join(dropped, 'BEAMSPEC.DAT'));
    await page.waitForFunction(() => window.zemStats.waitingFor === 'choice', { polling: 50 });
    await page.keyboard.press('ArrowDown');  // the second battle of the file
    const odds = await pageOdds(page, recordsOf(battles)[1]);
    const dir = gameFolder({ 'BATTLES.DAT': battles, 'BEAMSPEC.DAT': beams });
    const expected = JSON.parse(execFileSync(tools.report, ['--odds', '--battle', '2', '--player',
                                                            '3', 'BATTLES.DAT'], { cwd: dir }));
    assert.deepEqual(odds.figures, expected);
    assert.notDeepEqual(odds.figures.startSteps, nativeOdds(recordsOf(battles)[1]).startSteps,
                        'the stronger beams change the odds (a check of the check)');
    await page.close();
  });

  await step('a start picked on the page replays as zem-headless with that seed', async () => {
    const record = recordsOf(demoBattles)[3];  // battle 4: won by either side
    const page = await openPage(browser, linkOf(server.url, record), fast);
    const odds = await pageOdds(page, record);
    assert.ok(odds.figures.outcomes.length >= 2, 'battle 4 ends in more than one way');
    // The second outcome, its last start.
    const outcome = odds.figures.outcomes[1];
    const seed = outcome.seeds[outcome.seeds.length - 1];
    const buttons = await page.$$('#odds-table button.outcome');
    await buttons[1].click();
    const seedButton = await page.waitForSelector('#odds-starts button.seed:last-child');
    assert.equal(await seedButton.evaluate((b) => Number(b.textContent)), seed);
    await page.evaluate(() => { window.zemRun = null; });
    await seedButton.click();
    const web = await runResult(page);
    const seeded = Buffer.from(record);
    seeded.writeInt32LE(seed, 0);
    sameRun(web, await nativeRun(oneRecordFile(seeded), 'P SPACE ESC'));
    // The share link now carries the record with that seed.
    const link = await page.$eval('#share', (e) => e.value);
    assert.deepEqual(Buffer.from(new URLSearchParams(link.split('#')[1]).get('battle'),
                                 'base64url'), seeded);
    await page.close();
  });

  await step('an edited record replays as zemkit battles writes it from TOML', async () => {
    const record = recordsOf(demoBattles)[1];
    const page = await openPage(browser, linkOf(server.url, record), fast);
    await pageOdds(page, record);
    const edits = { leftName: 'What If', leftBeamCount: '7', rightShield: '40',
                    rightTorpedoType: '9', leftMass: '90' };
    for (const [field, value] of Object.entries(edits)) {
      await page.$eval('#whatif-form [name="' + field + '"]', (input, v) => {
        input.value = v;
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }, value);
    }
    await page.evaluate(() => { window.zemRun = null; });
    await page.click('#whatif-replay');
    const web = await runResult(page);
    // The same figures through the kit: the record dumped to TOML, edited there, built again.
    const dir = gameFolder({ 'one.dat': oneRecordFile(record) });
    execFileSync(tools.zemkit, ['battles', '--dump', 'one.dat', '-o', 'one.toml'], { cwd: dir });
    let toml = readFileSync(join(dir, 'one.toml'), 'utf8');
    for (const [field, value] of Object.entries(edits)) {
      const line = new RegExp('^' + field + ' = .*$', 'm');
      const wanted = field + ' = ' + (field.endsWith('Name') ? JSON.stringify(value) : value);
      toml = line.test(toml) ? toml.replace(line, wanted) : toml.replace(/\[\[battle\]\]\n/,
                                                                         '[[battle]]\n' + wanted + '\n');
    }
    writeFileSync(join(dir, 'edited.toml'), toml);
    execFileSync(tools.zemkit, ['battles', 'edited.toml', '-o', 'edited.dat'], { cwd: dir });
    const kitFile = readFileSync(join(dir, 'edited.dat'));
    const link = await page.$eval('#share', (e) => e.value);
    assert.deepEqual(Buffer.from(new URLSearchParams(link.split('#')[1]).get('battle'),
                                 'base64url'), kitFile.subarray(2),
                     'the page\'s edited record is the kit\'s, and the link carries it');
    sameRun(web, await nativeRun(kitFile, 'P SPACE ESC'));
    // Odds recomputes for the edited record; Reset gives back the file's figures.
    await page.click('#whatif-odds');
    const odds = await pageOdds(page, kitFile.subarray(2));
    assert.deepEqual(odds.figures, nativeOdds(kitFile.subarray(2)));
    await page.click('#whatif-reset');
    assert.equal(await page.$eval('#whatif-form [name="leftBeamCount"]', (e) => e.value),
                 String(record.readInt16LE(44)));
    await page.close();
  });

  await step('every value the kit refuses is refused on the page with the kit\'s message',
             async () => {
    const record = recordsOf(demoBattles)[0];
    const page = await openPage(browser, linkOf(server.url, record), { speed: 0, keys: 'SPACE' });
    await pageOdds(page, record);
    const ranges = await page.evaluate(() => window.zemFieldRanges);
    assert.ok(ranges.length >= 20, 'the page has the kit\'s table');
    const dir = gameFolder({ 'one.dat': oneRecordFile(record) });
    execFileSync(tools.zemkit, ['battles', '--dump', 'one.dat', '-o', 'one.toml'], { cwd: dir });
    const base = readFileSync(join(dir, 'one.toml'), 'utf8');
    const setIn = (toml, field, value) => {
      const line = new RegExp('^' + field + ' = .*$', 'm');
      return line.test(toml) ? toml.replace(line, field + ' = ' + value)
                             : toml.replace(/\[\[battle\]\]\n/, '[[battle]]\n' + field + ' = ' +
                                            value + '\n');
    };
    let checked = 0;
    for (const range of ranges) {
      const limit = range.field === 'seed' ? 2 ** 31 : 2 ** 15;
      const values = [range.low - 1];
      if (range.high !== null && range.high + 1 < limit) values.push(range.high + 1);
      for (const value of values) {
        if (value < -limit) continue;
        const set = { [range.field]: value };
        if (range.when) set[range.when] = 1;  // the condition under which it is checked
        // A count above 0 has its weapon type checked: one the table takes.
        for (const other of ranges) {
          if (other.when === range.field && value > 0) set[other.field] = other.low;
        }
        // The kit: the message of zemkit battles.
        let toml = base;
        for (const [field, v] of Object.entries(set)) toml = setIn(toml, field, v);
        writeFileSync(join(dir, 'bad.toml'), toml);
        let kitMessage = '';
        try {
          execFileSync(tools.zemkit, ['battles', 'bad.toml', '-o', 'bad.dat'],
                       { cwd: dir, stdio: ['ignore', 'ignore', 'pipe'] });
        } catch (error) {
          kitMessage = error.stderr.toString();
        }
        // The page: the same value in its editor.
        const shown = await page.evaluate((fields) => {
          for (const [field, v] of Object.entries(fields)) {
            const input = document.querySelector('#whatif-form [name="' + field + '"]');
            if (input.tagName === 'SELECT' && !Array.from(input.options).some((o) => o.value === String(v))) {
              input.add(new Option(String(v), String(v)));
            }
            input.value = String(v);
            input.dispatchEvent(new Event('input', { bubbles: true }));
          }
          const lines = Array.from(document.querySelectorAll('#whatif-problems li'));
          return { lines: lines.map((l) => l.textContent),
                   replay: document.getElementById('whatif-replay').disabled };
        }, set);
        const what = range.field + ' = ' + value;
        assert.equal(shown.lines.length, 1, what + ': the page names one problem: ' + shown.lines);
        assert.ok(shown.lines[0].startsWith(what + ' is '), what + ': ' + shown.lines[0]);
        assert.ok(kitMessage.includes(shown.lines[0]),
                  what + ': the kit says "' + kitMessage.trim() + '", the page "' + shown.lines[0] + '"');
        assert.ok(shown.replay, what + ': Replay is refused');
        await page.click('#whatif-reset');
        ++checked;
      }
    }
    assert.ok(checked >= 40, checked + ' values checked');
    await page.close();
  });

  await step('without Web Workers the odds panel says it cannot compute', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.zemTest = { speed: 0, keys: 'SPACE ESC' };
      delete window.Worker;
      window.Worker = undefined;
    });
    await page.goto(linkOf(server.url, recordsOf(demoBattles)[0]));
    await page.waitForFunction(() => !document.getElementById('odds').hidden, { timeout: 30000 });
    assert.match(await page.$eval('#odds-status', (e) => e.textContent), /cannot compute/);
    const run = await runResult(page);
    assert.ok(run.ended.handedOff, 'the viewer ran as ever');
    await page.close();
  });
}, () => rmSync(work, { recursive: true, force: true }));
