// The web edition in headless Chromium against the native headless run of the same keys: every
// presented frame (hash of attributes and palette, with the pacing clock) and every tone must
// be the same, and so must the canvas at the end. Also: a battle file and weapon table given
// through the file picker, the share link of the battle shown, the fatal-error stop on the
// screen, and the page's messages for a broken link and a battle file of the wrong size.
//
//   node web_test.mjs SITE_DIR DEMO_DATA_DIR ZEM_HEADLESS TOKSTUB
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateSync } from 'node:zlib';

import { openPage, runResult, runSuite, sameRun, step } from './harness.mjs';

const [siteDir, demoDir, headlessProgram, tokstub] = process.argv.slice(2).map((p) => resolve(p));
if (process.argv.length < 6) {
  console.error('usage: node web_test.mjs SITE_DIR DEMO_DATA_DIR ZEM_HEADLESS TOKSTUB');
  process.exit(2);
}

const work = mkdtempSync(join(tmpdir(), 'zem-web-test-'));

// --- the native run ---------------------------------------------------------------------------

// A game folder: the demo's data, TOKSTUB, and `files` ({path: bytes}) over it.
function gameFolder(name, files = {}) {
  const dir = join(work, name);
  cpSync(demoDir, dir, { recursive: true });
  cpSync(tokstub, join(dir, 'TOKSTUB'));
  for (const [path, bytes] of Object.entries(files)) writeFileSync(join(dir, path), bytes);
  return dir;
}

// Runs zem-headless in `dir` as the launcher for `player`; resolves to its logs.
function nativeRun(dir, player, keys) {
  const frames = join(dir, 'frames.log');
  const tones = join(dir, 'tones.log');
  const shots = join(dir, 'shots');
  const args = ['--player', String(player), '--data', 'data', '--keys', keys, '--frame-log', frames,
                '--tone-log', tones, '--screenshots', shots];
  return new Promise((resolve, reject) => {
    const child = execFile(headlessProgram, args, { cwd: dir }, (error) => {
      if (error && typeof error.code !== 'number') {
        reject(error);
        return;
      }
      const lines = (path) => readFileSync(path, 'utf8').split('\n').filter((line) => line !== '');
      const lastShot = readdirSync(shots).sort().pop();
      resolve({ status: child.exitCode, frames: lines(frames), tones: lines(tones),
                finalScreen: join(shots, lastShot) });
    });
  });
}

// --- indexed PNG (the headless screenshots) to RGBA ---------------------------------------------
function pngToRgba(path) {
  const data = readFileSync(path);
  let offset = 8;
  let width = 0, height = 0, depth = 0, palette = null;
  const idat = [];
  while (offset < data.length) {
    const length = data.readUInt32BE(offset);
    const type = data.toString('latin1', offset + 4, offset + 8);
    const body = data.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      assert.equal(body[9], 3, 'an indexed PNG');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = Math.ceil(width * depth / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x > 0 ? rows[y * stride + x - 1] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const c = x > 0 && y > 0 ? rows[(y - 1) * stride + x - 1] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
                  : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      rows[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const byte = rows[y * stride + ((x * depth) >> 3)];
      const index = depth === 4 ? (x & 1 ? byte & 15 : byte >> 4) : byte;
      const at = (y * width + x) * 4;
      rgba[at] = palette[index * 3];
      rgba[at + 1] = palette[index * 3 + 1];
      rgba[at + 2] = palette[index * 3 + 2];
      rgba[at + 3] = 255;
    }
  }
  return rgba;
}

// --- checks -----------------------------------------------------------------------------------
async function canvasRgba(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

async function messageText(page, id = 'message') {
  return page.$eval('#' + id, (element) => element.textContent);
}

async function pickFiles(page, paths) {
  const input = await page.$('#files');
  await input.uploadFile(...paths);
}

// --- the cases --------------------------------------------------------------------------------
const fast = { speed: 0, log: true };
await runSuite('web test', siteDir, async (server, browser) => {
  await step('the twelve demo battles, frame for frame and tone for tone', async () => {
    let keys = '';
    for (let k = 1; k <= 12; ++k) keys += 'DOWN '.repeat(k - 1) + 'P SPACE ';
    // Fast-forward in one replay, and the browser's Up.
    keys += 'DOWN DOWN DOWN TAB P SPACE DOWN UP ESC';
    const nativeDone = nativeRun(gameFolder('demo'), 1, keys);
    nativeDone.catch(() => {});  // awaited below
    const page = await openPage(browser, server.url, { ...fast, keys });
    const web = await runResult(page);
    const native = await nativeDone;
    sameRun(web, native);
    assert.ok(web.ended.handedOff, 'Esc in the browser ends the run by the hand-off');
    const canvas = await canvasRgba(page);
    assert.ok(canvas.equals(pngToRgba(native.finalScreen)), 'the canvas shows the last frame');
    assert.match(await messageText(page, 'status'), /ended/);
    await page.close();
  });

  await step('keys of the page and on-screen keys, pressed while the viewer waits', async () => {
    // Each press goes to the viewer at its key wait, as a key script's keys do.
    const presses = [['key', 'ArrowDown'], ['touch', 'down'], ['key', 'Enter'], ['key', ' '],
                     ['key', 'ArrowDown'], ['key', 'ArrowDown'], ['key', 'ArrowUp'],
                     ['touch', 'play'], ['key', 'x'], ['touch', 'esc']];
    const native = nativeRun(gameFolder('keys'), 1, 'DOWN DOWN ENTER SPACE DOWN DOWN UP P x ESC');
    native.catch(() => {});
    const page = await openPage(browser, server.url, { speed: 0, log: true });
    // A touch screen, where the page shows its on-screen keys.
    await page.setViewport({ width: 1400, height: 1100, hasTouch: true });
    for (const [kind, name] of presses) {
      await page.waitForFunction(() => window.zemStats.waitingForKey, { polling: 20 });
      await page.evaluate(() => { window.zemStats.waitingForKey = false; });
      if (kind === 'key') await page.keyboard.press(name === ' ' ? 'Space' : name);
      else await page.click('#touch [data-key="' + name + '"]');
    }
    sameRun(await runResult(page), await native);
    await page.close();
  });

  // Player 2's battle file of two demo battles, and a beam table of its own.
  const demoBattles = readFileSync(join(demoDir, 'data', 'ZEM1.DAT'));
  const record = (k) => demoBattles.subarray(2 + (k - 1) * 100, 2 + k * 100);
  const battleFile = Buffer.concat([Buffer.from([2, 0]), record(3), record(9)]);
  const beams = Buffer.from(readFileSync(join(demoDir, 'BEAMSPEC.DAT')));
  for (let r = 0; r < 10; ++r) beams.writeInt16LE(beams.readInt16LE(r * 36 + 34) * 2 + 7, r * 36 + 34);
  const picked = join(work, 'picked');
  cpSync(demoDir, picked, { recursive: true });
  writeFileSync(join(picked, 'ZEM2.DAT'), battleFile);
  writeFileSync(join(picked, 'beamspec.dat'), beams);
  let shareLink = null;

  await step('a battle file and a beam table from the file picker', async () => {
    const keys = 'DOWN P SPACE DOWN ESC';
    const native = await nativeRun(gameFolder('picked-native', { 'data/ZEM2.DAT': battleFile,
                                                            'BEAMSPEC.DAT': beams }), 2, keys);
    const page = await openPage(browser, server.url, { ...fast, keys: 'ESC' });
    await runResult(page);
    await page.evaluate((settings) => { window.zemTest = settings; }, { ...fast, keys });
    await page.evaluate(() => { window.zemRun = null; });
    await pickFiles(page, [join(picked, 'ZEM2.DAT'), join(picked, 'beamspec.dat')]);
    const web = await runResult(page);
    sameRun(web, native);
    shareLink = await page.$eval('#share', (link) => link.value);
    await page.close();
  });

  await step('the share link replays the battle shown, with its beam table', async () => {
    assert.ok(shareLink && shareLink.includes('#'), 'the page offers a link');
    const fragment = new URLSearchParams(shareLink.split('#')[1]);
    assert.deepEqual(Buffer.from(fragment.get('battle'), 'base64url'), record(9),
                     'the link holds the battle shown last (the second of the file)');
    assert.equal(fragment.get('player'), '2');
    assert.ok(fragment.has('beams') && !fragment.has('torpedoes'),
              'only the weapon table that differs from the demo\'s travels with it');
    const single = Buffer.concat([Buffer.from([1, 0]), record(9)]);
    const native = await nativeRun(gameFolder('link-native', { 'data/ZEM2.DAT': single,
                                                          'BEAMSPEC.DAT': beams.subarray(0, 360) }),
                             2, 'P SPACE ESC');
    const page = await openPage(browser, shareLink, { ...fast, keys: 'SPACE ESC' });
    sameRun(await runResult(page), native);
    await page.close();
  });

  await step('the fatal-error stop shows on the screen (player 0 has no emblem)', async () => {
    const native = await nativeRun(gameFolder('fatal-native', { 'data/ZEM0.DAT': battleFile }), 0, '');
    const page = await openPage(browser, server.url, { ...fast, keys: 'ESC' });
    await runResult(page);
    await page.evaluate((settings) => { window.zemTest = settings; window.zemRun = null; },
                        { ...fast, keys: '' });
    const zero = join(work, 'ZEM0.DAT');
    writeFileSync(zero, battleFile);
    await pickFiles(page, [zero]);
    const web = await runResult(page);
    sameRun(web, native);
    assert.ok(web.ended.fatalMessage.length > 0, 'the stop reports its message');
    assert.ok((await canvasRgba(page)).equals(pngToRgba(native.finalScreen)),
              'the stop\'s message is on the screen');
    assert.match(await messageText(page, 'status'), /stopped/);
    await page.close();
  });

  await step('the tone schedule rendered with Web Audio: the notes on their samples, at any pace',
             async () => {
    const period = 2048;
    const entries = [
      [0, 6 * period, 1760],              // A, octave 4
      [6 * period, 6 * period, 1976],     // B straight after it: the boundary is shared
      [12 * period, period, 0],           // a rest
      [13 * period + 5000, 4 * period, 87],  // after a gap
    ];
    const render = async (query, pace = 1) => {
      const page = await openPage(browser, server.url + query, { speed: 0, keys: 'ESC' });
      await runResult(page);
      const samples = await page.evaluate((e, p) => window.zemRenderTones(e, 0.16, p), entries,
                                          pace);
      await page.close();
      return samples;
    };
    const rate = 48000;
    // The naive wave: sample k of a note lies in half-wave floor(2fk / rate), even halves high. At
    // pace p a tick lasts 1/p as long: the notes keep their pitch and last 1/p as long.
    const naiveAt = (pace) => {
      const sampleAt = (ticks) => Math.floor(ticks * rate / (1193182 * pace));
      const wave = new Array(Math.ceil(0.16 * rate)).fill(0);
      for (const [start, length, frequency] of entries) {
        if (frequency === 0) continue;
        for (let n = sampleAt(start); n < sampleAt(start + length); ++n) {
          const k = n - sampleAt(start);
          wave[n] = (Math.floor(2 * frequency * k / rate) & 1) === 0 ? 0.15 : -0.15;
        }
      }
      return wave;
    };
    const expected = naiveAt(1);
    let naive = null;
    for (const pace of [1, 2, 0.5]) {
      const samples = await render('?sound=naive', pace);
      const wanted = naiveAt(pace);
      assert.equal(samples.length, wanted.length);
      for (let n = 0; n < samples.length; ++n) {
        if (Math.abs(samples[n] - wanted[n]) > 1e-6) {
          throw new Error('naive sample ' + n + ' at pace ' + pace + ' is ' + samples[n] +
                          ', not ' + wanted[n]);
        }
      }
      if (pace === 1) naive = samples;
    }
    // The default, band-limited: the same samples sound and keep their signs (so the same notes,
    // lengths and rests), and the edges are softened.
    const band = await render('');
    assert.equal(band.length, naive.length);
    let softened = 0;
    for (let n = 0; n < band.length; ++n) {
      const same = expected[n] === 0 ? band[n] === 0
                                     : Math.sign(band[n]) === Math.sign(expected[n]) &&
                                       Math.abs(band[n]) <= 0.15 * 1.2;
      if (!same) throw new Error('band-limited sample ' + n + ' is ' + band[n]);
      if (Math.abs(band[n] - expected[n]) > 0.15 * 0.05) ++softened;
    }
    assert.ok(softened > 20, 'the band-limited wave is the naive one');
  });

  await step('broken links get a message, and the demo is shown', async () => {
    const good = 'battle=' + record(1).toString('base64url') + '&player=1';
    const broken = [
      'battle=%%%%&player=1',
      'battle=' + record(1).subarray(0, 99).toString('base64url') + '&player=1',
      'battle=' + record(1).toString('base64url') + 'A&player=1',
      good.replace('player=1', 'player=-1'),
      good.replace('player=1', 'player=99999'),
      good + '&picture=AAAA',
      good + '&player=2',
      good + '&beams=' + 'A'.repeat(600),
      'battle=' + 'A'.repeat(5000) + '&player=1',
      'player=1',
      'nonsense',
    ];
    const page = await openPage(browser, server.url, { speed: 0, keys: 'ESC' });
    await runResult(page);
    for (const fragment of broken) {
      await page.evaluate(() => { window.zemRun = null; });
      await page.evaluate((hash) => { location.hash = hash; }, fragment);
      await runResult(page);
      const text = await messageText(page);
      assert.match(text, /This battle link is broken/, 'for #' + fragment.slice(0, 60));
    }
    await page.close();
  });

  await step('a dropped 3-byte battle file gets a message; Start again runs afresh', async () => {
    const page = await openPage(browser, server.url, { speed: 0, keys: 'ESC' });
    await runResult(page);
    const runs = await page.evaluate(() => window.zemStats.runs);
    await page.evaluate(() => {
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array([1, 0, 0])], 'zem1.dat'));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true }));
    });
    await page.waitForFunction(() => /bytes long/.test(document.getElementById('message')
                                                           .textContent), { timeout: 10000 });
    assert.match(await messageText(page), /zem1\.dat is 3 bytes long/);
    assert.equal(await page.evaluate(() => window.zemStats.runs), runs, 'no new run');
    await page.evaluate(() => { window.zemRun = null; });
    await page.click('#again');
    const again = await runResult(page);
    assert.ok(again.ended.handedOff, 'the fresh run ends by the hand-off');
    assert.equal(await page.evaluate(() => window.zemStats.runs), runs + 1);
    await page.close();
  });
}, () => rmSync(work, { recursive: true, force: true }));
