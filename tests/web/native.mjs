// The native tools beside the page's tests: game folders of the demo's data, zem-report on one
// record and zem-headless on a battle file, in a scratch directory `work` the test removes.
import { execFile, execFileSync } from 'node:child_process';
import { cpSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const recordsOf = (file) => {
  const records = [];
  for (let k = 1; 2 + k * 100 <= file.length; ++k) {
    records.push(file.subarray(2 + (k - 1) * 100, 2 + k * 100));
  }
  return records;
};
export const oneRecordFile = (record) => Buffer.concat([Buffer.from([1, 0]), record]);

export function nativeTools(native, demoDir, work) {
  const tools = {
    report: join(native, 'tools/report/zem-report'),
    headless: join(native, 'tools/headless/zem-headless'),
    zemkit: join(native, 'tools/zemkit/zemkit'),
    battlegen: join(native, 'tools/battlegen/zem-battlegen'),
    tokstub: join(native, 'TOKSTUB'),
  };
  // A game folder: the demo's data, TOKSTUB and `files` over it.
  let folders = 0;
  function gameFolder(files = {}) {
    const dir = join(work, 'game' + ++folders);
    cpSync(demoDir, dir, { recursive: true });
    cpSync(tools.tokstub, join(dir, 'TOKSTUB'));
    for (const [path, bytes] of Object.entries(files)) writeFileSync(join(dir, path), bytes);
    return dir;
  }
  // zem-report `args` on a record as the page asks its worker: battle 1 of a one-record file
  // named BATTLES.DAT; its output lines, the one of a fatal error (status 1) too.
  function report(args, record) {
    const dir = gameFolder({ 'BATTLES.DAT': oneRecordFile(record) });
    let out;
    try {
      out = execFileSync(tools.report, [...args, '--battle', '1', 'BATTLES.DAT'],
                         { cwd: dir, stdio: ['ignore', 'pipe', 'ignore'] });
    } catch (error) {
      out = error.stdout;
    }
    return out.toString().split('\n').filter((l) => l);
  }
  // zem-headless on the battle file for player 1; resolves to its frame and tone logs.
  function headless(battleFile, keys, extra = []) {
    const dir = gameFolder({ 'data/ZEM1.DAT': battleFile });
    const args = ['--player', '1', '--data', 'data', '--keys', keys, '--frame-log', 'frames.log',
                  '--tone-log', 'tones.log', ...extra];
    return new Promise((done, fail) => {
      const child = execFile(tools.headless, args, { cwd: dir }, (error) => {
        if (error && typeof error.code !== 'number') { fail(error); return; }
        const lines = (name) => readFileSync(join(dir, name), 'utf8').split('\n').filter((l) => l);
        done({ status: child.exitCode, frames: lines('frames.log'), tones: lines('tones.log') });
      });
    });
  }
  // The records of `count` battles that zem-battlegen makes of `mix` from `seed`.
  let generatedFiles = 0;
  function generatedRecords(mix, seed, count) {
    const file = join(work, 'generated' + ++generatedFiles + '.dat');
    execFileSync(tools.battlegen, ['--mix', mix, '--seed', String(seed), '--count', String(count),
                                   '-o', file]);
    return recordsOf(readFileSync(file));
  }
  return { tools, gameFolder, report, headless, generatedRecords };
}
