// Every game on the page is recorded in the page's memory, never stored:
// after it ends the page offers the recording as a download. A recording is
// played back from a file picked on the page, or from ?replay=ADDRESS on this
// same site. Loaded after the page has made window.Module, before the game.
// A picked file is played by loading the page again with its bytes in
// window.name, which lives as long as the tab and no longer: the game runs
// once per page, as its runtime cannot be started twice.
'use strict';
(function () {
  const Module = window.Module;
  const handOver = 'skorvel-blimet recording:';
  const notice = document.getElementById('notice');
  const again = document.getElementById('again');
  const recordingPath = '/game.skr';
  const replayPath = '/replay.skr';

  const button = (text) => {
    const b = document.createElement('button');
    b.textContent = text;
    b.hidden = true;
    again.after(b);
    return b;
  };
  const save = button('Save the recording');
  save.id = 'save-recording';
  const pick = document.createElement('input');
  pick.type = 'file';
  pick.accept = '.skr';
  pick.id = 'pick-recording';
  pick.hidden = true;
  const watch = button('Watch a recording…');
  watch.id = 'watch-recording';
  save.after(watch);
  watch.after(pick);
  watch.addEventListener('click', () => pick.click());

  // The game's script is a classic one: what it does not export to Module
  // is a global of the page.
  const fileSystem = () => Module.FS || window.FS;
  const runDependency = (add, what) =>
      (add ? Module.addRunDependency || window.addRunDependency
           : Module.removeRunDependency || window.removeRunDependency)(what);
  let recorded = null;

  // Bytes for the game to replay: written into its file system before main.
  const startWith = (args, bytes) => {
    Module.arguments = args;
    if (bytes) {
      Module.preRun = [() => fileSystem().writeFile(replayPath, bytes)];
    }
  };

  const params = new URLSearchParams(window.location.search);
  const replay = params.get('replay');
  if (window.name.startsWith(handOver)) {
    const text = atob(window.name.slice(handOver.length));
    window.name = '';
    startWith(['--replay', replayPath], Uint8Array.from(text, (c) => c.charCodeAt(0)));
  } else if (replay === null) {
    startWith(['--record', recordingPath]);
  } else {
    // Only this site's own addresses: a page that plays what any other site
    // hands it would let that site decide what the page fetches.
    const url = new URL(replay, window.location.href);
    if (url.origin !== window.location.origin) {
      Module.preRun = [() => {
        runDependency(true, 'refused');
        Module.onAbort('a recording is played from this site only');
      }];
    } else {
      Module.arguments = ['--replay', replayPath];
      Module.preRun = [() => {
        runDependency(true, 'replay');
        fetch(url).then((response) => {
          if (!response.ok) throw new Error('no recording at ' + url.pathname);
          return response.arrayBuffer();
        }).then((buffer) => {
          fileSystem().writeFile(replayPath, new Uint8Array(buffer));
          runDependency(false, 'replay');
        }).catch((error) => Module.onAbort(String(error.message || error)));
      }];
    }
  }

  const ended = Module.onExit;
  Module.onExit = (status) => {
    ended(status);
    recorded = null;
    try {
      if (Module.arguments[0] === '--record') recorded = fileSystem().readFile(recordingPath);
    } catch (error) {
      recorded = null;
    }
    save.hidden = recorded === null || recorded.length === 0;
    watch.hidden = false;
    if (Module.arguments[0] === '--replay') {
      document.getElementById('message').textContent = 'The recording has ended.';
    }
  };

  save.addEventListener('click', () => {
    const stamp = new Date().toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([recorded], {type: 'application/octet-stream'}));
    link.download = 'skorvel-blimet-' + stamp + '.skr';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // A picked recording plays in the page loaded again, without ?replay.
  pick.addEventListener('change', () => {
    const file = pick.files[0];
    if (!file) return;
    file.arrayBuffer().then((buffer) => {
      let text = '';
      const bytes = new Uint8Array(buffer);
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      window.name = handOver + btoa(text);
      window.location.replace(window.location.pathname);
    });
  });
})();
