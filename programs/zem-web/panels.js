// The page's Odds and What-if panels, beside the screen and never on it. index.html hands them
// `page`:
//   shown()       the battle shown: { key, battle, file, player, record } or null, where `file`
//                 is the battle file's bytes, `battle` the record's number in it (from 1) and
//                 `record` its 100 bytes;
//   gameFiles()   the run's TECH.MOF, RESOURCE.PLN, BEAMSPEC.DAT and TORPSPEC.DAT, by name;
//   module()      the run's program, whose exports give the record's layout, the kit's table of
//                 field ranges and the kit's checks of a record;
//   play(record)  replays a record at once, as a shared battle's link does.
// The odds are zem-report's, computed by a second program in a Web Worker (odds_worker.js), so
// that the page never waits for them.
'use strict';
window.zemPanels = function (page) {
  const byId = (id) => document.getElementById(id);
  const kStarts = 119;

  // --- the odds ---------------------------------------------------------------------------------
  const oddsPanel = byId('odds');
  const oddsStatus = byId('odds-status');
  const oddsProgress = byId('odds-progress');
  const oddsBar = byId('odds-bar');
  const oddsLegend = byId('odds-legend');
  const oddsTable = byId('odds-table');
  const oddsStarts = byId('odds-starts');
  const odds = { worker: null, asked: null, answer: null, chosen: null, nextId: 0, busy: false,
                 queued: null };
  // For tests and the measuring script: the last answer, the record it is about, and how long
  // it took from the question.
  window.zemOdds = { state: 'idle', figures: null, progress: 0, record: null, ms: null,
                     answers: 0 };

  function say(text, bad) {
    oddsStatus.textContent = text;
    oddsStatus.className = bad ? 'bad' : '';
  }

  function workerSupported() {
    return typeof Worker === 'function' && typeof WebAssembly === 'object';
  }

  function startWorker() {
    if (odds.worker) return odds.worker;
    odds.worker = new Worker('odds_worker.js');
    odds.worker.onmessage = (event) => onWorkerMessage(event.data);
    odds.worker.onerror = (event) => {
      event.preventDefault();
      odds.worker.terminate();
      odds.worker = null;
      odds.busy = false;
      window.zemOdds.state = 'failed';
      say('The odds cannot be computed here: ' + (event.message || 'the worker failed') + '.',
          true);
    };
    return odds.worker;
  }

  // Asks for the odds of `question` ({ key, files, battle, player }); a question asked while
  // another is worked on waits, and only the last one waiting is asked.
  function ask(question) {
    if (!workerSupported()) {
      window.zemOdds.state = 'unsupported';
      say('This browser cannot compute the odds here: it has no Web Workers.', true);
      return;
    }
    if (odds.busy) {
      odds.queued = question;
      return;
    }
    odds.busy = true;
    odds.asked = Object.assign({ id: ++odds.nextId, startMs: performance.now() }, question);
    window.zemOdds.state = 'working';
    window.zemOdds.progress = 0;
    oddsProgress.value = 0;
    oddsProgress.hidden = false;
    say('Replaying every start: 0 of ' + kStarts + '.');
    startWorker().postMessage({ id: odds.asked.id, files: question.files,
                                battle: question.battle, player: question.player });
  }

  function onWorkerMessage(data) {
    if (data.progress !== undefined) {
      oddsProgress.value = data.progress;
      window.zemOdds.progress = data.progress;
      say('Replaying every start: ' + data.progress + ' of ' + kStarts + '.');
      return;
    }
    const asked = odds.asked;
    odds.busy = false;
    if (odds.queued) {
      const next = odds.queued;
      odds.queued = null;
      ask(next);
      return;  // the answer to an older question is not shown
    }
    oddsProgress.hidden = true;
    window.zemOdds.ms = performance.now() - asked.startMs;
    window.zemOdds.record = Array.from(asked.record);
    ++window.zemOdds.answers;
    if (data.error) {
      window.zemOdds.state = 'failed';
      say('The odds cannot be computed: ' + data.error + '.', true);
      return;
    }
    const line = data.out.trim();
    if (!line) {
      window.zemOdds.state = 'failed';
      window.zemOdds.figures = null;
      clearFigures();
      say('No start can be replayed: ' + (data.err.trim().split('\n').pop() || 'status ' +
          data.status).replace(/^zem-report: /, '') + '.', true);
      return;
    }
    const figures = JSON.parse(line);
    window.zemOdds.figures = figures;
    window.zemOdds.state = 'done';
    odds.answer = { question: asked, figures };
    showFigures(figures);
  }

  function clearFigures() {
    oddsBar.replaceChildren();
    oddsLegend.replaceChildren();
    oddsTable.replaceChildren();
    oddsStarts.replaceChildren();
  }

  const kWinnerNames = { left: 'left wins', right: 'right wins', neither: 'neither' };

  function showFigures(f) {
    clearFigures();
    const own = f.own;
    const ownText = own.outcome === 'fatal' ? 'stops fatally' : own.outcome;
    say('This battle (seed ' + own.seed + ', start ' + own.start + '): ' + ownText + ' in step ' +
        own.steps + ', as in ' + own.asIn + ' of ' + f.starts + ' starts.');
    // The bar: left, right, neither, then fatal starts, each part as wide as its starts.
    const parts = [['left', f.winners.left], ['right', f.winners.right],
                   ['neither', f.winners.neither]];
    if (f.fatal) parts.push(['fatal', f.fatal.starts]);
    for (const [name, count] of parts) {
      if (count === 0) continue;
      const part = document.createElement('span');
      part.className = 'part ' + name;
      part.style.flexGrow = String(count);
      part.title = (kWinnerNames[name] || 'stopped') + ': ' + count + ' of ' + f.starts;
      part.textContent = count;
      oddsBar.append(part);
    }
    // The bar's legend: who each colour is.
    const legend = [['left', (f.leftName || 'left') + ' wins', f.winners.left],
                    ['right', (f.rightName || 'right') + ' wins', f.winners.right],
                    ['neither', 'neither', f.winners.neither]];
    if (f.fatal) legend.push(['fatal', 'stopped', f.fatal.starts]);
    oddsLegend.replaceChildren();
    for (const [name, text, count] of legend) {
      const item = document.createElement('span');
      item.className = 'key ' + name;
      item.textContent = text + ' ' + count;
      oddsLegend.append(item);
    }
    const head = document.createElement('tr');
    for (const title of ['How it ends', 'Starts', 'Steps']) {
      const th = document.createElement('th');
      th.textContent = title;
      head.append(th);
    }
    oddsTable.append(head);
    for (const o of f.outcomes) {
      const row = document.createElement('tr');
      const how = document.createElement('td');
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'outcome ' + (o.winner || 'fatal');
      button.textContent = o.winner === null ? 'fatal: ' + f.fatal.message : o.outcome;
      if (o.winner === null && f.fatal.cause) button.title = f.fatal.cause;
      button.setAttribute('aria-pressed', String(odds.chosen === o.outcome));
      button.addEventListener('click', () => chooseOutcome(o.outcome));
      how.append(button);
      const starts = document.createElement('td');
      starts.textContent = o.starts;
      const steps = document.createElement('td');
      steps.textContent = o.fewestSteps === o.mostSteps ? String(o.fewestSteps)
                                                         : o.fewestSteps + ' to ' + o.mostSteps;
      row.append(how, starts, steps);
      oddsTable.append(row);
    }
    const total = document.createElement('tr');
    total.className = 'total';
    const label = document.createElement('td');
    label.textContent = 'Steps over the starts';
    const empty = document.createElement('td');
    const spread = document.createElement('td');
    spread.textContent = f.steps.fewest + ', ' + f.steps.median + ', ' + f.steps.most;
    spread.title = 'fewest, median, most';
    total.append(label, empty, spread);
    oddsTable.append(total);
    if (odds.chosen !== null && !f.outcomes.some((o) => o.outcome === odds.chosen)) {
      odds.chosen = null;
    }
    if (odds.chosen !== null) listStarts();
  }

  function chooseOutcome(outcome) {
    odds.chosen = odds.chosen === outcome ? null : outcome;
    for (const button of oddsTable.querySelectorAll('button.outcome')) {
      button.setAttribute('aria-pressed', String(button.textContent === outcome));
    }
    listStarts();
  }

  // The starts of the chosen outcome: picking one replays the record with that seed.
  function listStarts() {
    oddsStarts.replaceChildren();
    if (!odds.answer || odds.chosen === null) return;
    const o = odds.answer.figures.outcomes.find((x) => x.outcome === odds.chosen);
    if (!o) return;
    const title = document.createElement('p');
    title.textContent = 'Starts that end "' + (o.winner === null ? 'fatal' : o.outcome) +
                        '" (pick one to replay it with that luck):';
    oddsStarts.append(title);
    const list = document.createElement('div');
    list.className = 'seeds';
    for (const seed of o.seeds) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'seed';
      button.textContent = seed;
      button.title = 'step ' + odds.answer.figures.startSteps[seed];
      button.addEventListener('click', () => playStart(seed));
      list.append(button);
    }
    oddsStarts.append(list);
  }

  function playStart(seed) {
    const record = new Uint8Array(odds.answer.question.record);
    new DataView(record.buffer).setInt32(0, seed, true);
    page.play(record);
  }

  // The odds of the battle shown (or of the editor's record), asked again when it changes.
  function oddsOf(record, battle, file, player, key) {
    const files = page.gameFiles();
    files['BATTLES.DAT'] = file;
    ask({ key, files, battle, player, record: new Uint8Array(record) });
  }

  // --- the what-if editor -------------------------------------------------------------------------
  const editor = byId('whatif');
  const form = byId('whatif-form');
  const problemsBox = byId('whatif-problems');
  const fieldHint = byId('whatif-hint');
  const replayButton = byId('whatif-replay');
  const oddsButton = byId('whatif-odds');
  const resetButton = byId('whatif-reset');
  // The record the editor was loaded with (the file's figures), the one it shows now, and the
  // record last played from it (so that its replay does not count as a new battle shown).
  const edit = { original: null, record: null, played: null, player: 1, layout: null,
                 ranges: null, inputs: new Map() };

  // [field, label] per side; a planet has no owner's picture but a temperature and id.
  const kSideFields = [
    ['Name', 'Name'], ['Owner', 'Owner'], ['Picture', 'Picture'], ['Mass', 'Mass'],
    ['Damage', 'Damage'], ['Crew', 'Crew'], ['Shield', 'Shield'], ['BeamType', 'Beam'],
    ['BeamCount', 'Beams'], ['TorpedoType', 'Torpedo'], ['LauncherCount', 'Launchers'],
    ['BayCount', 'Bays'], ['Ammo', 'Ammo'],
  ];
  // Neither is checked by the kit: any value picks a picture and colours.
  const kPlanetFields = [['planetTemperature', 'Temperature', 'degrees, any'],
                         ['rightId', 'Id', 'the planet\'s number, any']];

  // The exports are called directly: the run's program is paused in a wait, where ccall would
  // take the call for one that waits too.
  function callJson(name) {
    const module = page.module();
    return JSON.parse(module.UTF8ToString(module['_' + name]()));
  }

  function layoutOf(name) {
    return edit.layout.find((f) => f.name === name);
  }

  function readField(record, f) {
    const view = new DataView(record.buffer, record.byteOffset, 100);
    if (f.kind === 'seed') return view.getInt32(f.offset, true);
    if (f.kind === 'number') return view.getInt16(f.offset, true);
    let text = '';
    for (let i = 0; i < 20; ++i) text += String.fromCharCode(record[f.offset + i]);
    return text.replace(/[ \0]+$/, '');
  }

  function writeField(record, f, value) {
    const view = new DataView(record.buffer, record.byteOffset, 100);
    if (f.kind === 'seed') view.setInt32(f.offset, value, true);
    else if (f.kind === 'number') view.setInt16(f.offset, value, true);
    else {
      for (let i = 0; i < 20; ++i) {
        record[f.offset + i] = i < value.length ? value.charCodeAt(i) & 0xff : 0x20;
      }
    }
  }

  // The weapon names of a table of 10 records (`size` bytes each, the 20-character name first).
  function weaponNames(table, size) {
    const names = [];
    for (let k = 1; k <= 10; ++k) {
      let name = '';
      for (let i = 0; i < 20; ++i) {
        const at = (k - 1) * size + i;
        name += at < table.length ? String.fromCharCode(table[at]) : ' ';
      }
      names.push(name.replace(/[ \0]+$/, '') || 'record ' + k);
    }
    return names;
  }

  function unitText(range) {
    if (!range) return '';
    const span = range.high === null ? range.low + ' or more' : range.low + ' to ' + range.high;
    return (range.unit ? range.unit + ', ' : '') + span;
  }

  // Builds the form once the run's program gives the layout and the table.
  function buildForm() {
    edit.layout = callJson('zem_web_record_fields');
    const ranges = callJson('zem_web_field_ranges');
    edit.ranges = new Map(ranges.map((r) => [r.field, r]));
    window.zemFieldRanges = ranges;  // for tests: the table as the page has it
    const files = page.gameFiles();
    const beams = weaponNames(files['BEAMSPEC.DAT'] || new Uint8Array(0), 36);
    const torpedoes = weaponNames(files['TORPSPEC.DAT'] || new Uint8Array(0), 38);
    form.replaceChildren();
    edit.inputs.clear();
    const add = (parent, field, label, unit) => {
      const f = layoutOf(field);
      const range = edit.ranges.get(field);
      const row = document.createElement('label');
      row.className = 'field';
      row.dataset.field = field;
      const caption = document.createElement('span');
      caption.textContent = label;
      let input;
      if (/BeamType$|TorpedoType$/.test(field)) {
        input = document.createElement('select');
        const names = field.endsWith('BeamType') ? beams : torpedoes;
        names.forEach((name, i) => input.add(new Option((i + 1) + ' ' + name, String(i + 1))));
      } else {
        input = document.createElement('input');
        input.type = f.kind === 'name' ? 'text' : 'number';
        if (f.kind === 'name') input.maxLength = 20;
        else {
          input.step = '1';
          if (range) input.min = String(range.low);
          if (range && range.high !== null) input.max = String(range.high);
        }
      }
      input.name = field;
      input.title = field + (range ? ': ' + unitText(range) : '');
      input.addEventListener('focus', () => {
        fieldHint.textContent = field + ': ' + (range ? unitText(range)
                                                      : unit || (f.kind === 'name'
                                                                  ? 'up to 20 characters'
                                                                  : 'any whole number'));
      });
      input.addEventListener('input', onEdited);
      input.addEventListener('change', onEdited);
      row.append(caption, input);
      parent.append(row);
      edit.inputs.set(field, input);
    };
    const general = document.createElement('fieldset');
    general.innerHTML = '<legend>Battle</legend>';
    add(general, 'seed', 'Luck (seed)');
    add(general, 'isPlanet', 'Planet (0 or 1)');
    form.append(general);
    for (const side of ['left', 'right']) {
      const set = document.createElement('fieldset');
      set.className = side;
      set.innerHTML = '<legend>' + (side === 'left' ? 'Left ship' : 'Right ship or planet') +
                      '</legend>';
      for (const [name, label] of kSideFields) add(set, side + name, label);
      if (side === 'right') {
        for (const [field, label, unit] of kPlanetFields) add(set, field, label, unit);
      }
      form.append(set);
    }
  }

  function showRecord(record) {
    for (const [field, input] of edit.inputs) {
      const value = readField(record, layoutOf(field));
      if (input.tagName === 'SELECT') {
        const text = String(value);
        // A type outside the table's ten records is shown as it stands.
        for (const option of Array.from(input.options)) {
          if (option.dataset.outside) option.remove();
        }
        if (!Array.from(input.options).some((o) => o.value === text)) {
          const option = new Option(text + ' (no record)', text);
          option.dataset.outside = '1';
          input.add(option, 0);
        }
        input.value = text;
      } else {
        input.value = String(value);
      }
    }
    const planet = readField(record, layoutOf('isPlanet')) === 1;
    for (const [field] of kPlanetFields) {
      form.querySelector('[data-field="' + field + '"]').hidden = !planet;
    }
    check();
  }

  // The record as the form has it; a field that is not a whole number is named in `bad`.
  function recordFromForm(bad) {
    const record = new Uint8Array(edit.record);
    for (const [field, input] of edit.inputs) {
      const f = layoutOf(field);
      if (f.kind === 'name') {
        // An unchanged name keeps its fill as stored (blanks or zero bytes).
        if (input.value !== readField(record, f)) writeField(record, f, input.value);
        continue;
      }
      const text = input.value.trim();
      const value = Number(text);
      const limit = f.kind === 'seed' ? 2 ** 31 : 2 ** 15;
      if (!/^-?\d+$/.test(text) || value < -limit || value >= limit) {
        bad.push(field + ' = ' + (text || '(empty)') + ' is not a whole number that fits ' +
                 (f.kind === 'seed' ? 32 : 16) + ' bits');
        continue;
      }
      writeField(record, f, value);
    }
    return record;
  }

  // The kit's own checks of the edited record, by the run's program.
  function problemsOf(record) {
    const module = page.module();
    const at = module._malloc(100);
    module.HEAPU8.set(record, at);
    const problems = JSON.parse(module.UTF8ToString(module._zem_web_record_problems(at)));
    module._free(at);
    return problems;
  }

  function check() {
    const bad = [];
    const record = recordFromForm(bad);
    const problems = bad.map((message) => ({ field: message.split(' ')[0], message }))
                        .concat(problemsOf(record));
    problemsBox.replaceChildren();
    for (const row of form.querySelectorAll('.field')) row.classList.remove('refused');
    for (const p of problems) {
      const line = document.createElement('li');
      line.textContent = p.message;
      line.dataset.field = p.field;
      problemsBox.append(line);
      const row = form.querySelector('[data-field="' + p.field + '"]');
      if (row) row.classList.add('refused');
    }
    problemsBox.hidden = problems.length === 0;
    edit.record = problems.length === 0 ? record : edit.record;
    const sound = problems.length === 0;
    replayButton.disabled = !sound;
    oddsButton.disabled = !sound;
    return sound ? record : null;
  }

  function onEdited(event) {
    if (event.target.name === 'isPlanet') {
      const record = check();
      if (record) showRecord(record);
      return;
    }
    check();
  }

  replayButton.addEventListener('click', () => {
    const record = check();
    if (!record) return;
    edit.played = record;
    page.play(record);
  });
  oddsButton.addEventListener('click', () => {
    const record = check();
    if (!record) return;
    const file = new Uint8Array(2 + 100);
    file[0] = 1;
    file.set(record, 2);
    oddsOf(record, 1, file, edit.player, 'edited:' + Array.from(record).join(','));
  });
  resetButton.addEventListener('click', () => {
    if (!edit.original) return;
    edit.record = new Uint8Array(edit.original);
    showRecord(edit.record);
  });

  // --- following the battle shown -------------------------------------------------------------
  let lastKey = null;
  function refresh() {
    const shown = page.shown();
    if (!shown) return;
    oddsPanel.hidden = false;
    editor.hidden = false;
    if (shown.key === lastKey) return;
    lastKey = shown.key;
    oddsOf(shown.record, shown.battle, shown.file, shown.player, shown.key);
    const fromEditor = edit.played !== null && shown.record.every((b, i) => b === edit.played[i]);
    edit.player = shown.player;
    if (!fromEditor || !edit.layout) {
      buildForm();
      edit.original = new Uint8Array(shown.record);
      edit.record = new Uint8Array(shown.record);
      edit.played = null;
      showRecord(edit.record);
    }
  }
  if (!workerSupported()) {
    window.zemOdds.state = 'unsupported';
  }

  return { refresh };
};
