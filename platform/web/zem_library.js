// The page's side of the web backend (platform/web/web_bridge.h). Everything that touches the
// page goes through Module.zemPage, which the page passes in when it creates the instance:
//   takeKey(), fastForward(), show(imageData, x, y, w, h), tone(startTicks, lengthTicks, f),
//   logFrame(line), logTone(line), ended(status, handedOff, message, cause, virtualSeconds),
//   keyWaiter(wake or null), waiting(what, message, cause), stopped(), and when it has one
//   seeked(ticks).
mergeInto(LibraryManager.library, {
  $zemYield__deps: ['$Asyncify'],
  $zemYield: {
    channel: null,
    waiting: [],
    // One turn of the event loop, without a timer's shortest sleep.
    soon: function(callback) {
      if (!zemYield.channel) {
        zemYield.channel = new MessageChannel();
        zemYield.channel.port1.onmessage = function() {
          var next = zemYield.waiting.shift();
          if (next) next();
        };
      }
      zemYield.waiting.push(callback);
      zemYield.channel.port2.postMessage(0);
    },
  },

  zem_web_sleep__deps: ['$zemYield', '$Asyncify'],
  zem_web_sleep: function(milliseconds) {
    Asyncify.handleSleep(function(wakeUp) {
      if (Module.zemPage.stopped()) return;  // a run the page has replaced never resumes
      if (milliseconds > 0) setTimeout(wakeUp, milliseconds);
      else zemYield.soon(wakeUp);
    });
  },

  zem_web_wait_key__deps: ['$Asyncify'],
  zem_web_wait_key: function(milliseconds) {
    Asyncify.handleSleep(function(wakeUp) {
      if (Module.zemPage.stopped()) return;
      var done = false;
      var finish = function() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        Module.zemPage.keyWaiter(null);
        wakeUp();
      };
      var timer = setTimeout(finish, milliseconds);
      Module.zemPage.keyWaiter(finish);
    });
  },

  zem_web_halt__deps: ['$Asyncify'],
  zem_web_halt: function() {
    Asyncify.handleSleep(function() {});
  },

  zem_web_take_key: function() {
    return Module.zemPage.takeKey();
  },

  zem_web_fast_forward: function() {
    return Module.zemPage.fastForward() ? 1 : 0;
  },

  zem_web_show: function(rgba, x, y, width, height) {
    if (!Module.zemImage) {
      Module.zemImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4),
                                      640, 480);
    }
    Module.zemPage.show(Module.zemImage, x, y, width, height);
  },

  zem_web_tone: function(startTicks, lengthTicks, frequencyHz) {
    Module.zemPage.tone(startTicks, lengthTicks, frequencyHz);
  },

  zem_web_seeked: function(ticks) {
    if (Module.zemPage.seeked) Module.zemPage.seeked(ticks);
  },

  zem_web_log_frame: function(line) {
    Module.zemPage.logFrame(UTF8ToString(line));
  },

  zem_web_log_tone: function(line) {
    Module.zemPage.logTone(UTF8ToString(line));
  },

  zem_web_waiting: function(waiting, message, cause) {
    Module.zemPage.waiting(waiting, UTF8ToString(message), UTF8ToString(cause));
  },

  zem_web_ended: function(status, handedOff, message, cause, virtualSeconds) {
    Module.zemPage.ended(status, handedOff !== 0, UTF8ToString(message), UTF8ToString(cause),
                         virtualSeconds);
  },
});
