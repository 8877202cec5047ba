// The files the title's first frame does not need, fetched once that frame
// is on the screen and written into the program's file system one by one as
// they come. Part of skorvel-blimet.js (a --pre-js of cmake/web.cmake, after
// the list of the files, Module.skorvelLaterFiles, in the order they are
// wanted). The game asks here whether a file it cannot open is still on its
// way, and how many have come (platform/sdl/arrivals.cpp); the page and its
// test read when each came.
(function () {
  'use strict';
  const files = Module['skorvelLaterFiles'] || [];
  const waiting = new Set(files);
  // Two requests at a time: one keeps the link busy while the other waits
  // for its first byte, and each file comes whole as early as it can.
  const kInFlight = 2;
  const kTries = 3;
  let next = 0;
  let started = false;

  const later = {
    arrivals: 0,
    // Path -> milliseconds after the page's start when the file was in
    // (or given up on), for the page and its test.
    arrived: {},
    total: files.length,
    onItsWay: (path) => waiting.has(path.replace(/^(\.?\/)+/, '')),
    fetchTheRest: () => {
      if (started) return;
      started = true;
      for (let i = 0; i < kInFlight; i += 1) fetchNext();
    },
  };
  Module['skorvelLater'] = later;

  const settle = (path) => {
    waiting.delete(path);
    later.arrivals += 1;
    later.arrived[path] = performance.now();
  };

  const url = (path) => path.split('/').map(encodeURIComponent).join('/');

  async function fetchOne(path) {
    for (let attempt = 1; ; attempt += 1) {
      try {
        const response = await fetch(url(path));
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        const bytes = new Uint8Array(await response.arrayBuffer());
        FS.writeFile('/' + path, bytes, { canOwn: true });
        return;
      } catch (error) {
        if (attempt >= kTries) {
          // The game then finds no file: a missing file, as on a disk.
          console.warn(`skorvel-blimet: ${path} did not come (${error.message})`);
          return;
        }
        await new Promise((resolve) => setTimeout(resolve, 500 * attempt));
      }
    }
  }

  function fetchNext() {
    if (next >= files.length) return;
    const path = files[next];
    next += 1;
    fetchOne(path).then(() => {
      settle(path);
      fetchNext();
    });
  }

  // Their folders are there from the start, as on a disk: the game looks for
  // Data/Sound before any sound has come.
  Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    for (const path of files) FS.mkdirTree('/' + path.slice(0, path.lastIndexOf('/')));
  });
})();
