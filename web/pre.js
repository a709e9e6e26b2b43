// Runs before the game starts: the save folder lives in IndexedDB, and sound
// waits for the player's first tap, as browsers require.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('layover-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('layover: the saved game could not be read from the browser\'s storage: ' + err);
    removeRunDependency('layover-saves');
  });
});

// One copy of the save folder to IndexedDB at a time; a copy asked for during
// one runs once it ends.
Module.layoverSaves = {
  busy: false,
  again: false,
  copies: 0,
  copy: function () {
    var saves = Module.layoverSaves;
    if (saves.busy) { saves.again = true; return; }
    saves.busy = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('layover: the game could not be saved to the browser\'s storage: ' + err);
      saves.busy = false;
      saves.copies++;
      if (saves.again) { saves.again = false; saves.copy(); }
    });
  }
};

(function () {
  function resumeSound() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (name) {
    window.addEventListener(name, resumeSound, true);
  });
  window.addEventListener('pagehide', function () {
    if (typeof FS !== 'undefined' && Module.calledRun) Module.layoverSaves.copy();
  });
})();
