// The page's replay board, beside the screen and never on it: the timeline under the screen
// (the battle's steps with its events marked, a head to drag, the step and its time, the
// transport buttons and the pace), the event log and the charts of the shields, damage and crews.
// index.html hands it `page`:
//   shown()      the battle shown: { key, battle, file, player, record } or null;
//   gameFiles()  the run's TECH.MOF, RESOURCE.PLN, BEAMSPEC.DAT and TORPSPEC.DAT, by name;
//   module()     the run's program, or null: its exports move in the replay and tell its step;
//   paced(pace)  the pace chosen, for the page's sound.
// The figures and events are zem-report --steps's, computed by the report worker
// (odds_worker.js) off the main thread. Moving in the replay goes through the viewer's own
// replay controller (zem_web_seek), as the window's keys do; the head follows the step the
// program says it shows.
'use strict';
window.zemBoard = function (page) {
  const byId = (id) => document.getElementById(id);
  const svgNs = 'http://www.w3.org/2000/svg';
  const timeline = byId('timeline');
  const bar = byId('tl-bar');
  const marks = byId('tl-marks');
  const head = byId('tl-head');
  const headLane = byId('tl-head-lane');
  const where = byId('tl-where');
  const speed = byId('tl-speed');
  const eventsPanel = byId('events');
  const eventList = byId('event-list');
  const chartsPanel = byId('charts');
  const chartBox = byId('chart-box');
  const kSeek = { by: 1, to: 2, start: 3, end: 4, pause: 5 };

  // For tests and the measuring script: the figures the page has, the record they are about, and
  // what the replay under way shows.
  window.zemSteps = { state: 'idle', lines: null, fatal: null, record: null, ms: null,
                      answers: 0 };
  window.zemBoardState = { step: 0, steps: 0, paused: false };

  const board = { worker: null, asked: null, queued: null, nextId: 0, lastKey: null,
                  steps: null, dragging: null, shownStep: -1, shownPaused: null, pace: 1,
                  startStep: 0, running: null, drawnMs: 0, moved: false, events: [] };

  // --- the figures, from the report worker --------------------------------------------------
  function ask(question) {
    if (typeof Worker !== 'function' || typeof WebAssembly !== 'object') {
      window.zemSteps.state = 'unsupported';
      return;
    }
    if (board.asked) {
      board.queued = question;
      return;
    }
    board.asked = Object.assign({ id: ++board.nextId, startMs: performance.now() }, question);
    window.zemSteps.state = 'working';
    if (!board.worker) {
      board.worker = new Worker('odds_worker.js');
      board.worker.onmessage = (event) => answered(event.data);
      board.worker.onerror = (event) => {
        event.preventDefault();
        board.worker.terminate();
        board.worker = null;
        board.asked = null;
        window.zemSteps.state = 'failed';
      };
    }
    board.worker.postMessage({ id: board.asked.id, kind: 'steps', files: question.files,
                               battle: question.battle, player: question.player });
  }

  function answered(data) {
    if (data.progress !== undefined) return;
    const asked = board.asked;
    board.asked = null;
    if (board.queued) {
      const next = board.queued;
      board.queued = null;
      ask(next);
      return;  // the answer to an older question is not shown
    }
    const result = window.zemSteps;
    result.ms = performance.now() - asked.startMs;
    result.record = Array.from(asked.record);
    ++result.answers;
    if (data.error) {
      result.state = 'failed';
      result.lines = null;
      return;
    }
    const lines = data.out.split('\n').filter((line) => line).map((line) => JSON.parse(line));
    result.fatal = lines.length > 0 && lines[lines.length - 1].fatal !== undefined
      ? lines.pop() : null;
    result.lines = lines;
    result.state = 'done';
    board.steps = lines;
    drawBattle();
  }

  // --- what the figures say -----------------------------------------------------------------
  function sideName(side) {
    const shown = page.shown();
    const module = page.module();
    if (!shown || !module) return side;
    const layout = JSON.parse(module.UTF8ToString(module._zem_web_record_fields()));
    const field = layout.find((f) => f.name === side + 'Name');
    if (!field) return side;
    const offset = field.offset;
    let name = '';
    for (let i = 0; i < 20; ++i) name += String.fromCharCode(shown.record[offset + i]);
    return name.replace(/[ \0]+$/, '') || side;
  }

  function eventText(e, line, names) {
    const who = names[e.side];
    const other = names[e.side === 'left' ? 'right' : 'left'];
    const figures = e.side ? line[e.side] : null;
    const plural = (n, one, many) => n + ' ' + (n === 1 ? one : many);
    switch (e.event) {
      case 'first beam shot': return who + ' fires its first beam';
      case 'torpedo launch':
        return who + (e.count === 1 ? ' launches a torpedo' : ' launches ' + e.count +
                      ' torpedoes') + ', ' + figures.store + ' left';
      case 'torpedo hit': return plural(e.count, 'torpedo', 'torpedoes') + ' of ' + who + ' hit';
      case 'torpedo miss': return plural(e.count, 'torpedo', 'torpedoes') + ' of ' + who + ' miss';
      case 'fighter launch': return who + ' launches a fighter, ' + figures.store + ' left';
      case 'fighter strike':
        return plural(e.count, 'fighter', 'fighters') + ' of ' + who + ' strike ' + other;
      case 'shield down': return 'the shield of ' + who + ' is down';
      case 'captured': return who + ' is captured';
      case 'destroyed': return who + ' is destroyed';
      case 'fighters home': return plural(e.count, 'fighter', 'fighters') + ' of ' + who +
                                   ' come home';
      case 'end': return 'the battle ends';
      default: return e.event;
    }
  }

  function clockText(seconds) {
    const tenths = Math.max(0, Math.floor(seconds * 10));
    const minutes = Math.floor(tenths / 600);
    const rest = (tenths % 600) / 10;
    return minutes + ':' + (rest < 10 ? '0' : '') + rest.toFixed(1);
  }

  // The bar's marks, the log and the charts of the battle whose figures came.
  function drawBattle() {
    const lines = board.steps || [];
    const count = lines.length;
    const names = { left: sideName('left'), right: sideName('right') };
    marks.replaceChildren();
    eventList.replaceChildren();
    board.events = [];
    for (const line of lines) {
      for (const e of line.events) {
        const mark = document.createElement('span');
        mark.className = 'mark ' + (e.side || 'end') + ' ' + e.event.replace(/ /g, '-');
        mark.style.left = (count > 1 ? (line.step - 1) / (count - 1) * 100 : 0) + '%';
        marks.append(mark);
        const item = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'event ' + (e.side || 'end');
        button.dataset.step = line.step;
        button.textContent = 'step ' + line.step + ' - ' + eventText(e, line, names);
        button.addEventListener('mousedown', (ev) => ev.preventDefault());
        button.addEventListener('click', () => seek(kSeek.to, line.step));
        item.append(button);
        eventList.append(item);
        board.events.push({ step: line.step, button, past: false });
      }
    }
    if (window.zemSteps.fatal) {
      const item = document.createElement('li');
      item.className = 'bad';
      item.textContent = 'step ' + window.zemSteps.fatal.inStep + ' - the viewer stops: ' +
                         window.zemSteps.fatal.fatal;
      eventList.append(item);
    }
    eventsPanel.hidden = false;
    chartsPanel.hidden = false;
    drawCharts(lines, names);
    board.shownStep = -1;
  }

  // Three small charts, one a figure, of both sides over the steps; the head a line across them.
  const kCharts = [['shield', 'Shield'], ['damage', 'Damage'], ['crew', 'Crew']];
  function drawCharts(lines, names) {
    chartBox.replaceChildren();
    const width = 300;
    const height = 70;
    const count = lines.length;
    const x = (step) => (count > 1 ? (step - 1) / (count - 1) * width : 0);
    for (const [key, title] of kCharts) {
      let high = 1;
      let low = 0;
      for (const line of lines) {
        high = Math.max(high, line.left[key], line.right[key]);
        low = Math.min(low, line.left[key], line.right[key]);
      }
      const y = (value) => height - 2 - (value - low) / (high - low) * (height - 4);
      const svg = document.createElementNS(svgNs, 'svg');
      svg.setAttribute('viewBox', '0 0 ' + width + ' ' + height);
      svg.setAttribute('preserveAspectRatio', 'none');
      svg.setAttribute('class', 'chart');
      svg.setAttribute('role', 'img');
      svg.setAttribute('aria-label', title + ' of both sides over the steps');
      for (const side of ['left', 'right']) {
        let d = '';
        let last = null;
        for (const line of lines) {
          const value = line[side][key];
          // Only the corners of the line: a flat stretch is one segment.
          if (last !== null && value === last.value && line !== lines[lines.length - 1]) {
            last.step = line.step;
            continue;
          }
          if (last !== null) d += 'L' + x(last.step).toFixed(1) + ' ' + y(last.value).toFixed(1);
          d += (d ? 'L' : 'M') + x(line.step).toFixed(1) + ' ' + y(value).toFixed(1);
          last = { step: line.step, value };
        }
        const path = document.createElementNS(svgNs, 'path');
        path.setAttribute('d', d);
        path.setAttribute('class', 'line ' + side);
        path.setAttribute('vector-effect', 'non-scaling-stroke');
        svg.append(path);
      }
      // The head over the chart, moved as the bar's head is.
      const frame = document.createElement('div');
      frame.className = 'chart-frame';
      const lane = document.createElement('div');
      lane.className = 'chart-lane';
      const mark = document.createElement('span');
      mark.className = 'chart-head';
      lane.append(mark);
      frame.append(svg, lane);
      const figure = document.createElement('figure');
      const caption = document.createElement('figcaption');
      caption.innerHTML = '<span>' + title + '</span> <span class="value left"></span> ' +
                          '<span class="value right"></span>';
      figure.append(caption, frame);
      figure.dataset.key = key;
      chartBox.append(figure);
    }
    const legend = document.createElement('p');
    legend.className = 'legend';
    legend.innerHTML = '<span class="key left"></span> <span class="key right"></span>';
    legend.children[0].textContent = names.left;
    legend.children[1].textContent = names.right;
    chartBox.append(legend);
  }

  // --- the head -----------------------------------------------------------------------------
  function replayOf() {
    const module = page.module();
    if (!module) return { step: 0, steps: 0, paused: false, seconds: 0 };
    return { step: module._zem_web_replay_step(), steps: module._zem_web_replay_steps(),
             paused: module._zem_web_replay_paused() !== 0,
             seconds: module._zem_web_replay_seconds() };
  }

  function placeHead(step, steps) {
    const fraction = steps > 1 ? (step - 1) / (steps - 1) : 0;
    const shift = 'translateX(' + (Math.min(Math.max(fraction, 0), 1) * 100) + '%)';
    headLane.style.transform = shift;
    for (const lane of chartBox.querySelectorAll('.chart-lane')) lane.style.transform = shift;
  }

  // A text that is set only when it changes, so that an unchanged figure costs no layout.
  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }

  // The figures of the step shown beside the charts' titles.
  function showValues(step) {
    const line = board.steps && board.steps[step - 1];
    for (const figure of chartBox.querySelectorAll('figure')) {
      const key = figure.dataset.key;
      setText(figure.querySelector('.value.left'), line ? String(line.left[key]) : '');
      setText(figure.querySelector('.value.right'), line ? String(line.right[key]) : '');
    }
  }

  function follow() {
    const now = replayOf();
    if (board.startStep && now.step > 0) {
      seek(kSeek.to, board.startStep);
      board.startStep = 0;
    }
    window.zemBoardState = now;
    const running = now.step > 0;
    if (running !== board.running) {
      board.running = running;
      timeline.classList.toggle('idle', !running);
      for (const button of timeline.querySelectorAll('button')) button.disabled = !running;
    }
    const step = board.dragging !== null ? board.dragging : now.step;
    // While a replay plays, the head and the figures follow four times a second, as a video
    // player's time does: every change of the page costs it a frame of its own, far more than
    // the replay's. A move the page makes shows at its next look.
    const time = performance.now();
    const due = !running || now.paused || board.dragging !== null || board.moved ||
                time - board.drawnMs >= 240;
    if (due && (step !== board.shownStep || now.paused !== board.shownPaused)) {
      board.drawnMs = time;
      board.moved = false;
      board.shownStep = step;
      board.shownPaused = now.paused;
      const steps = stepsOf(now);
      if (running) {
        where.textContent = 'step ' + step + ' of ' + steps + ' \u00b7 ' + clockText(now.seconds);
      } else {
        where.textContent = steps ? steps + ' steps' : '';
      }
      placeHead(running ? step : 1, steps);
      head.hidden = !running;
      showValues(running ? step : 0);
      const play = byId('tl-play');
      const label = now.paused ? 'Play' : 'Pause';
      if (play.getAttribute('aria-label') !== label) {
        play.textContent = now.paused ? '\u25b6' : '\u275a\u275a';
        play.setAttribute('aria-label', label);
      }
      // The events passed, greyed; only those that change are touched.
      for (const item of board.events) {
        const past = running && item.step <= step;
        if (past !== item.past) {
          item.past = past;
          item.button.classList.toggle('past', past);
        }
      }
    }
    // A look ten times a second while the replay plays (one that changes nothing costs
    // nothing); every frame while it is paused or the head is dragged, so that a move shows at
    // once; a few times a second without a replay.
    if (running && !now.paused && board.dragging === null) setTimeout(follow, 100);
    else if (running) requestAnimationFrame(follow);
    else setTimeout(follow, 250);
  }

  function seek(kind, steps) {
    const module = page.module();
    if (!module) return false;
    board.moved = true;
    return module._zem_web_seek(kind, steps || 0) !== 0;
  }

  // The battle's steps: the controller knows them once the replay has been to its end, the
  // figures as soon as they came.
  function stepsOf(now) {
    return now.steps || (board.steps ? board.steps.length : 0);
  }

  // The step under the pointer on the bar.
  function stepAt(event) {
    const box = bar.getBoundingClientRect();
    const steps = stepsOf(replayOf());
    const fraction = Math.min(Math.max((event.clientX - box.left) / box.width, 0), 1);
    return Math.max(1, Math.round(fraction * (steps - 1)) + 1);
  }
  bar.addEventListener('pointerdown', (event) => {
    if (replayOf().step === 0) return;
    event.preventDefault();
    bar.setPointerCapture(event.pointerId);
    board.dragging = stepAt(event);
  });
  bar.addEventListener('pointermove', (event) => {
    if (board.dragging !== null) board.dragging = stepAt(event);
  });
  const release = (event) => {
    if (board.dragging === null) return;
    const step = stepAt(event);
    board.dragging = null;
    seek(kSeek.to, step);
  };
  bar.addEventListener('pointerup', release);
  bar.addEventListener('pointercancel', () => { board.dragging = null; });

  const kButtons = { 'tl-start': [kSeek.start, 0], 'tl-back': [kSeek.by, -1],
                     'tl-play': [kSeek.pause, 0], 'tl-forward': [kSeek.by, 1],
                     'tl-end': [kSeek.end, 0] };
  for (const [id, [kind, steps]] of Object.entries(kButtons)) {
    const button = byId(id);
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => seek(kind, steps));
  }
  speed.addEventListener('change', () => {
    board.pace = Number(speed.value);
    const module = page.module();
    if (module) module._zem_web_set_speed(board.pace);
    page.paced(board.pace);
  });

  // The page's keys for moving in a replay, taken only while one runs: true when the key was
  // taken (it then never reaches the viewer).
  function takeKey(event) {
    if (event.ctrlKey || event.metaKey || event.altKey) return false;
    if (replayOf().step === 0) return false;
    const stride = event.shiftKey ? 10 : 1;
    switch (event.key) {
      case 'ArrowLeft': return seek(kSeek.by, -stride);
      case 'ArrowRight': return seek(kSeek.by, stride);
      case 'Home': return seek(kSeek.start, 0);
      case 'End': return seek(kSeek.end, 0);
      case ' ': return seek(kSeek.pause, 0);
      default: return false;
    }
  }

  // A new run starts at the pace chosen; a shared link's step is gone to once its replay runs.
  function runStarted(module, startStep) {
    if (board.pace !== 1) module._zem_web_set_speed(board.pace);
    board.startStep = startStep > 1 ? startStep : 0;
  }

  // --- following the battle shown -------------------------------------------------------------
  function refresh() {
    const shown = page.shown();
    if (!shown || shown.key === board.lastKey) return;
    board.lastKey = shown.key;
    const files = page.gameFiles();
    files['BATTLES.DAT'] = shown.file;
    ask({ files, battle: shown.battle, player: shown.player, record: new Uint8Array(shown.record) });
  }

  follow();
  // For tests and the measuring script: the moves the page's controls make, and the program.
  window.zemBoardSeek = seek;
  window.zemBoardModule = page.module;
  return { refresh, takeKey, seek, runStarted, kSeek };
};
