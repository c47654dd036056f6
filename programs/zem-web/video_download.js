'use strict';
// "Download video": the replay being watched, recorded as the player sees and hears it, with
// MediaRecorder: the screen's canvas and the page's sound output, into a WebM. It records in real
// time, so the battle plays at its normal pace while it records.
//
// The button, pressed while a replay runs, records from then on; pressed among the battles, it
// arms the recorder for the next replay. The recording ends at the battle's end (the page's
// zemStats.waitingFor becomes 'battle over'), at a second press, or when the viewer ends; then the
// WebM is offered as a link to download. The page's script hands over its sound output through
// window.zemVideo.audioReady(context, output) when it creates it, and keeps the sound running
// while zemVideo.recording is set.
//
// For tests, window.zemVideo.last holds the last recording: { blob, type, startMs, endMs }.
window.zemVideo = (function () {
  const byId = (id) => document.getElementById(id);
  const button = byId('record');
  const state = byId('record-state');
  const link = byId('record-link');
  const stats = () => window.zemStats || { waitingFor: '' };
  const kFrameRate = 60;
  const kPollMs = 20;

  const self = { recording: false, last: null, audioStream: null };
  let mode = 'idle';  // 'idle', 'armed', 'recording'
  let recorder = null;
  let chunks = [];
  let lastWaiting = null;
  let lastUrl = null;
  let endedRun = null;

  // The sound output, also sent to a stream the recorder can take.
  self.audioReady = function (context, output) {
    try {
      const destination = context.createMediaStreamDestination();
      output.connect(destination);
      self.audioStream = destination.stream;
    } catch (e) {
      self.audioStream = null;
    }
  };

  function bestType() {
    const types = ['video/webm;codecs=vp9,opus', 'video/webm;codecs=vp8,opus', 'video/webm'];
    if (typeof MediaRecorder === 'undefined') return null;
    for (const type of types) if (MediaRecorder.isTypeSupported(type)) return type;
    return null;
  }

  // The viewer is watched only while the recorder is armed or records: a page that records
  // nothing has no timer of its own running.
  let poll = null;
  function watchWhileBusy() {
    if (mode !== 'idle' && poll === null) {
      lastWaiting = stats().waitingFor;
      poll = setInterval(watch, kPollMs);
    } else if (mode === 'idle' && poll !== null) {
      clearInterval(poll);
      poll = null;
    }
  }

  function show(text) {
    watchWhileBusy();
    if (state) state.textContent = text;
    if (button) {
      button.textContent = mode === 'idle' ? 'Download video' : 'Stop recording';
      button.setAttribute('aria-pressed', mode === 'idle' ? 'false' : 'true');
    }
  }

  // A replay runs when the viewer waits for nothing and has not ended.
  const replaying = () => stats().waitingFor === '' && window.zemRun && !window.zemRun.ended;

  function start() {
    const type = bestType();
    const canvas = byId('screen');
    if (!type || !canvas || !canvas.captureStream) {
      mode = 'idle';
      show('This browser cannot record the screen as a video.');
      return;
    }
    const tracks = canvas.captureStream(kFrameRate).getVideoTracks();
    if (self.audioStream) tracks.push(...self.audioStream.getAudioTracks());
    chunks = [];
    recorder = new MediaRecorder(new MediaStream(tracks), { mimeType: type });
    const started = { startMs: performance.now(), type: recorder.mimeType || type };
    recorder.ondataavailable = (event) => {
      if (event.data && event.data.size > 0) chunks.push(event.data);
    };
    recorder.onstop = () => {
      const blob = new Blob(chunks, { type: 'video/webm' });
      chunks = [];
      recorder = null;
      self.last = { blob, type: started.type, startMs: started.startMs, endMs: started.endMs };
      if (lastUrl) URL.revokeObjectURL(lastUrl);
      lastUrl = URL.createObjectURL(blob);
      if (link) {
        link.href = lastUrl;
        link.download = 'battle.webm';
        link.hidden = false;
      }
      show('Recorded ' + ((started.endMs - started.startMs) / 1000).toFixed(1) + ' s (' +
           Math.ceil(blob.size / 1024) + ' KB).');
    };
    recorder.onerror = () => stop();
    self.stopRecording = () => { started.endMs = performance.now(); };
    recorder.start(1000);
    mode = 'recording';
    self.recording = true;
    endedRun = window.zemRun;
    if (link) link.hidden = true;
    show('Recording\u2026');
  }

  function stop() {
    mode = 'idle';
    self.recording = false;
    if (recorder && recorder.state !== 'inactive') {
      self.stopRecording();
      recorder.stop();
    } else {
      show('');
    }
  }

  // Watches the viewer: an armed recorder starts as the viewer leaves the battles for a replay; a
  // recording ends with the battle, or with the viewer's run.
  function watch() {
    const waiting = stats().waitingFor;
    if (mode === 'armed' && lastWaiting === 'choice' && waiting === '' && replaying()) {
      start();
    } else if (mode === 'recording') {
      if (waiting === 'battle over' || waiting === 'fatal stop' ||
          (endedRun && endedRun.ended) || window.zemRun !== endedRun) {
        stop();
      } else if (waiting === 'choice') {
        // Only a move among the battles: no replay was started. Wait for the next one.
        if (recorder) {
          recorder.onstop = null;
          recorder.stop();
          recorder = null;
        }
        self.recording = false;
        mode = 'armed';
        show('Armed: recording starts with the next replay.');
      }
    }
    lastWaiting = waiting;
  }

  if (button) {
    button.addEventListener('click', () => {
      if (mode !== 'idle') {
        if (mode === 'armed') {
          mode = 'idle';
          show('');
        } else {
          stop();
        }
      } else if (replaying()) {
        start();
      } else {
        mode = 'armed';
        show('Armed: recording starts with the next replay.');
      }
      const canvas = byId('screen');
      if (canvas) canvas.focus({ preventScroll: true });
    });
  }
  show('');
  return self;
})();
