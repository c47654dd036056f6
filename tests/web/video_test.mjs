// The page's "Download video", in headless Chromium: a demo battle recorded as it replays in
// real time, its WebM taken from the page's download link and read back with ffprobe and ffmpeg.
// The video lasts as long as the replay (within 2%), and its sound holds the battle's notes: each
// note of the page's own tone log, found where the log puts it, at its pitch. Pressed during a
// replay it records from then on, until pressed again.
//
//   node video_test.mjs SITE_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { runSuite, step } from './harness.mjs';

if (process.argv.length < 3) {
  console.error('usage: node video_test.mjs SITE_DIR');
  process.exit(2);
}
const siteDir = resolve(process.argv[2]);
const work = mkdtempSync(join(tmpdir(), 'zem-video-test-'));

const kRate = 48000;
const kTicksPerSecond = 1193182;
const kTicksPerPeriod = 2048;
// Battle 10 of the demo: short (191 steps), with beams, explosions and their notes.
const kBattle = 10;

const waitingFor = (page, what, timeout = 60000) =>
  page.waitForFunction((w) => window.zemStats.waitingFor === w, { polling: 20, timeout }, what);

// The end of the last packet of each stream, in seconds (a recorder's WebM states no duration).
function streamEnds(file) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-show_entries',
                                       'packet=stream_index,pts_time,duration_time',
                                       '-of', 'csv=p=0', file], { encoding: 'utf8' });
  const ends = new Map();
  for (const line of out.trim().split('\n')) {
    const [index, pts, duration] = line.split(',');
    const end = Number(pts) + (Number(duration) || 0);
    if (Number.isFinite(end)) ends.set(index, Math.max(ends.get(index) || 0, end));
  }
  return ends;
}

function codecs(file) {
  return execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type,codec_name',
                                  '-of', 'csv=p=0', file], { encoding: 'utf8' }).trim().split('\n');
}

function decodedSound(file) {
  const raw = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-vn', '-ac', '1', '-ar',
                                      String(kRate), '-f', 'f32le', '-'],
                           { maxBuffer: 1 << 28 });
  return new Float32Array(raw.buffer, raw.byteOffset, raw.length >> 2);
}

// The notes of a tone log ("frequency periods start"), on samples from the pacing clock's `zero`.
function loggedNotes(lines, zero) {
  const at = (seconds) => Math.floor((seconds - zero) * kRate + 1e-3);
  return lines.map((line) => {
    const [frequency, periods, start] = line.split(' ').map(Number);
    return { frequency, start: at(start),
             end: at(start + periods * kTicksPerPeriod / kTicksPerSecond) };
  }).filter((note) => note.frequency > 0 && note.end > note.start);
}

// A note's square wave as the naive renderer writes it: sample k in half-wave floor(2fk / rate),
// even halves high. The recording's band-limited edges differ from it only near the edges.
const wave = (frequency, k) => ((Math.floor(2 * frequency * k / kRate) & 1) === 0 ? 1 : -1);

// How well `frequency` over samples [start, end) of the schedule explains the recording at
// `lag`: the normalised correlation, 1 for the same shape.
function match(samples, frequency, start, end, lag) {
  let dot = 0;
  let power = 0;
  for (let n = start; n < end; ++n) {
    const x = samples[n + lag] || 0;
    dot += x * wave(frequency, n - start);
    power += x * x;
  }
  return power > 0 ? dot / Math.sqrt(power * (end - start)) : 0;
}

// The lag within `range` of `guess` at which the notes best match the recording, over all of them.
function bestLag(samples, notes, guess, range) {
  let best = { lag: guess, score: -Infinity };
  for (let lag = guess - range; lag <= guess + range; ++lag) {
    let score = 0;
    for (const note of notes) {
      for (let n = note.start; n < note.end; ++n) {
        score += (samples[n + lag] || 0) * wave(note.frequency, n - note.start);
      }
    }
    if (score > best.score) best = { lag, score };
  }
  return best.lag;
}

await runSuite('video test', siteDir, async (server, browser) => {
  await step('"Download video": a WebM as long as the replay, with the battle\'s notes',
             async () => {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.evaluateOnNewDocument(() => { window.zemTest = { speed: 1, log: true }; });
    await page.goto(server.url);
    await waitingFor(page, 'choice');
    for (let k = 1; k < kBattle; ++k) {
      const shown = await page.evaluate(() => window.zemRun.frames.length);
      await page.keyboard.press('ArrowDown');
      await page.waitForFunction((n) => window.zemRun.frames.length > n &&
                                          window.zemStats.waitingFor === 'choice',
                                 { polling: 20 }, shown);
    }
    // Armed among the battles, it records the next replay.
    await page.click('#record');
    assert.match(await page.$eval('#record-state', (e) => e.textContent), /Armed/);
    // A move among the battles is not a replay: still armed after it.
    const shown = await page.evaluate(() => window.zemRun.frames.length);
    await page.keyboard.press('ArrowUp');
    await page.waitForFunction((n) => window.zemRun.frames.length > n &&
                                        window.zemStats.waitingFor === 'choice',
                               { polling: 20 }, shown);
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction((n) => window.zemRun.frames.length > n + 1 &&
                                        window.zemStats.waitingFor === 'choice',
                               { polling: 20 }, shown);
    await new Promise((done) => setTimeout(done, 200));
    assert.match(await page.$eval('#record-state', (e) => e.textContent), /Armed/);
    const before = await page.evaluate(() => ({ frames: window.zemRun.frames.length,
                                                tones: window.zemRun.tones.length }));
    await page.keyboard.press('p');
    await page.waitForFunction(() => window.zemVideo.recording, { polling: 20 });
    assert.match(await page.$eval('#record-state', (e) => e.textContent), /Recording/);
    await waitingFor(page, 'battle over', 120000);
    await page.waitForFunction(() => !document.getElementById('record-link').hidden,
                               { polling: 50, timeout: 20000 });
    const got = await page.evaluate(async () => {
      const link = document.getElementById('record-link');
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      const last = window.zemVideo.last;
      return { base64: btoa(text), download: link.download, type: last.type,
               wallSeconds: (last.endMs - last.startMs) / 1000,
               frames: window.zemRun.frames, tones: window.zemRun.tones,
               state: document.getElementById('record-state').textContent };
    });
    await page.close();
    assert.match(got.download, /\.webm$/);
    assert.match(got.state, /Recorded/);
    const file = join(work, 'battle.webm');
    writeFileSync(file, Buffer.from(got.base64, 'base64'));

    // The replay, on the pacing clock: from its first frame to the frame the battle ends on.
    const clock = (line) => Number(line.split(' ')[1]);
    const replayFrames = got.frames.slice(before.frames);
    const replaySeconds = clock(replayFrames[replayFrames.length - 1]) - clock(replayFrames[0]);
    const streams = codecs(file);
    assert.ok(streams.some((s) => /^vp[89],video$/.test(s)), 'a VP8/VP9 video: ' + streams);
    assert.ok(streams.includes('opus,audio'), 'an Opus sound track: ' + streams);
    const ends = streamEnds(file);
    const videoSeconds = Math.max(...ends.values());
    const error = (videoSeconds - replaySeconds) / replaySeconds;
    console.log('  recorded ' + got.type + ': ' + videoSeconds.toFixed(3) + ' s of video for ' +
                replaySeconds.toFixed(3) + ' s of replay (' + (100 * error).toFixed(2) +
                '%), the recorder ran ' + got.wallSeconds.toFixed(3) + ' s');
    assert.ok(Math.abs(error) <= 0.02, 'the video lasts ' + videoSeconds + ' s, the replay ' +
              replaySeconds + ' s');

    // The sound: the replay's notes from the page's tone log, placed on the recording's samples
    // (the first sound sets the lag, refined for each burst of notes, as the live renderer may
    // set its anchor again after a stall); each note is where the log puts it and at its pitch:
    // its square wave matches the recording, better than any other pitch the battle sounds.
    const samples = decodedSound(file);
    const notes = loggedNotes(got.tones.slice(before.tones), clock(replayFrames[0]));
    assert.ok(notes.length > 0, 'the battle has notes');
    const pitches = [...new Set(notes.map((note) => note.frequency))];
    let first = 0;
    while (first < samples.length && Math.abs(samples[first]) < 0.02) ++first;
    assert.ok(first < samples.length, 'the recording has sound');
    const bursts = [];
    for (const note of notes) {
      const last = bursts[bursts.length - 1];
      if (last && note.start - last[last.length - 1].end < 0.02 * kRate) last.push(note);
      else bursts.push([note]);
    }
    let lag = bestLag(samples, bursts[0], first - notes[0].start, Math.round(0.02 * kRate));
    const firstLag = lag;
    const wrong = [];
    let matched = 0;
    let least = { own: Infinity, margin: Infinity };
    for (const burst of bursts) {
      lag = bestLag(samples, burst, lag, Math.round(0.01 * kRate));
      for (const note of burst) {
        const scores = pitches.map((f) => [f, match(samples, f, note.start, note.end, lag)]);
        const own = scores.find(([f]) => f === note.frequency)[1];
        const rival = scores.filter(([f]) => f !== note.frequency)
                            .reduce((a, b) => (b[1] > a[1] ? b : a), [0, -Infinity]);
        least = { own: Math.min(least.own, own), margin: Math.min(least.margin, own - rival[1]) };
        if (own >= 0.7 && own > rival[1]) {
          ++matched;
        } else {
          wrong.push(note.frequency + ' Hz at ' + (note.start / kRate).toFixed(3) + ' s: ' +
                     own.toFixed(2) + ', ' + rival[0] + ' Hz ' + rival[1].toFixed(2));
        }
      }
    }
    console.log('  ' + matched + ' of ' + notes.length + ' notes (' + pitches.length +
                ' pitches, ' + bursts.length + ' bursts) where the log puts them; the sound ' +
                'lags the first frame by ' + (1000 * firstLag / kRate).toFixed(1) + ' ms, drifts ' +
                (1000 * (lag - firstLag) / kRate).toFixed(1) + ' ms by the end; least match ' +
                least.own.toFixed(2) + ', least lead over another pitch ' + least.margin.toFixed(2));
    assert.deepEqual(wrong, [], 'notes differ');
  });

  await step('pressed during a replay it records from then on, until pressed again', async () => {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error('page error:', error.message));
    await page.evaluateOnNewDocument(() => { window.zemTest = { speed: 1 }; });
    await page.goto(server.url);
    await waitingFor(page, 'choice');
    await page.keyboard.press('p');
    await waitingFor(page, '');
    await new Promise((done) => setTimeout(done, 500));
    await page.click('#record');
    assert.ok(await page.evaluate(() => window.zemVideo.recording), 'it records at once');
    await new Promise((done) => setTimeout(done, 3000));
    await page.click('#record');
    await page.waitForFunction(() => !document.getElementById('record-link').hidden,
                               { polling: 50, timeout: 20000 });
    const got = await page.evaluate(async () => {
      const bytes = new Uint8Array(await window.zemVideo.last.blob.arrayBuffer());
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      const last = window.zemVideo.last;
      return { base64: btoa(text), wallSeconds: (last.endMs - last.startMs) / 1000,
               waiting: window.zemStats.waitingFor, button: document.getElementById('record')
                 .textContent };
    });
    await page.close();
    assert.equal(got.waiting, '', 'the replay still runs');
    assert.equal(got.button, 'Download video');
    const file = join(work, 'part.webm');
    writeFileSync(file, Buffer.from(got.base64, 'base64'));
    const seconds = Math.max(...streamEnds(file).values());
    assert.ok(Math.abs(seconds - got.wallSeconds) <= 0.02 * got.wallSeconds,
              'the video lasts ' + seconds + ' s, the recorder ran ' + got.wallSeconds + ' s');
  });
}, () => rmSync(work, { recursive: true, force: true }));
