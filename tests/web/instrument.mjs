// What the browser test watches the page through, installed before the
// page's own scripts (page.evaluateOnNewDocument): every present (SDL's
// software renderer puts each frame on the 2D canvas), the moment the
// title's picture first shows, the first sound, and a tap on whatever SDL
// connects to the speakers, which records the page's output as 16-bit
// stereo. Serialised into the page: it uses nothing from outside itself.
// Checks that count frames read `inputAt`, the presents counted when the
// last key (or the test's pad) changed, and `track`, a probe read on every
// present once its picture is on the canvas.
export function instrument(captureSeconds) {
  const skv = {
    presents: [], count: 0, firstPresent: null, firstTitle: null, firstSound: null,
    rate: 0, frames: 0, chunks: [], tapped: false, inputAt: 0, tracked: null,
  };
  window.__skv = skv;
  // Ahead of the page's own handlers and SDL's.
  window.addEventListener('keydown', () => { skv.inputAt = skv.count; }, true);
  window.addEventListener('keyup', () => { skv.inputAt = skv.count; }, true);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const now = performance.now();
    skv.count += 1;
    skv.presents.push(now);
    if (skv.presents.length > 6000) skv.presents.splice(0, 3000);
    if (skv.firstPresent === null) skv.firstPresent = now;
    if (skv.firstTitle === null && image.width === 640) {
      // The tee picture's magenta at (490, 110).
      const i = (110 * 640 + 490) * 4;
      const [r, g, b] = [image.data[i], image.data[i + 1], image.data[i + 2]];
      if (r > 150 && b > 150 && g < 150) skv.firstTitle = now;
    }
    const result = put.call(this, image, ...rest);
    const t = skv.tracked;
    if (t && t.rows.length < t.frames) t.rows.push([skv.count, skv[t.probe](...t.args)]);
    return result;
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode && !skv.tapped) {
      skv.tapped = true;
      const context = this.context;
      skv.rate = context.sampleRate;
      const tap = context.createScriptProcessor(4096, 2, 2);
      const wanted = Math.round(captureSeconds * context.sampleRate);
      tap.onaudioprocess = (event) => {
        const left = event.inputBuffer.getChannelData(0);
        const right = event.inputBuffer.getChannelData(1);
        // The first sound the page makes: the title tune, where no key has
        // been pressed yet.
        if (skv.firstSound === null && left.some((v, i) => Math.abs(v) > 0.01 || Math.abs(right[i]) > 0.01)) {
          skv.firstSound = performance.now();
        }
        if (skv.frames >= wanted) return;
        const pcm = new Int16Array(left.length * 2);
        for (let i = 0; i < left.length; i += 1) {
          pcm[2 * i] = Math.max(-32768, Math.min(32767, Math.round(left[i] * 32767)));
          pcm[2 * i + 1] = Math.max(-32768, Math.min(32767, Math.round(right[i] * 32767)));
        }
        skv.chunks.push(pcm);
        skv.frames += left.length;
      };
      connect.call(this, tap);
      connect.call(tap, context.destination);  // its output stays silent
    }
    return result;
  };
  // Reads `skv[probe](...args)` on each of the next `frames` presents, as
  // [presents counted, value] rows in skv.tracked.rows.
  skv.track = (probe, args, frames) => {
    skv.tracked = { probe, args, frames, rows: [] };
  };
  skv.track_done = () => skv.tracked && skv.tracked.rows.length >= skv.tracked.frames && skv.tracked.rows;
  // Readers of the canvas for the checks, run in the page.
  skv.rgb = (x, y) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(x, y, 1, 1).data;
    return [d[0], d[1], d[2]];
  };
  skv.near = (x, y, r, g, b, tol) => {
    const p = skv.rgb(x, y);
    return Math.abs(p[0] - r) <= tol && Math.abs(p[1] - g) <= tol && Math.abs(p[2] - b) <= tol;
  };
  skv.count_colour = (x, y, w, h, r, g, b, tol) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(x, y, w, h).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (Math.abs(d[i] - r) <= tol && Math.abs(d[i + 1] - g) <= tol && Math.abs(d[i + 2] - b) <= tol) n += 1;
    }
    return n;
  };
  // Bright, saturated: a cube face, not the grey grid, the ghost or the well.
  skv.is_piece = (p) => Math.max(...p) >= 200 && Math.max(...p) - Math.min(...p) >= 60;
  // Pixels of cube faces in a box of the canvas.
  skv.count_piece = (x0, y0, w, h) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(x0, y0, w, h).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (skv.is_piece([d[i], d[i + 1], d[i + 2]])) n += 1;
    return n;
  };
  // The falling piece in the upper well: its box (`bottom` its lowest row on
  // the canvas) and centre, or null.
  skv.piece = () => {
    const x0 = 205, y0 = 40, w = 230, h = 260;
    const d = document.getElementById('canvas').getContext('2d').getImageData(x0, y0, w, h).data;
    let n = 0, sx = 0, sy = 0, minX = 1e9, maxX = -1, minY = 1e9, maxY = -1;
    for (let y = 0; y < h; y += 1) {
      for (let x = 0; x < w; x += 1) {
        const i = (y * w + x) * 4;
        if (!skv.is_piece([d[i], d[i + 1], d[i + 2]])) continue;
        n += 1; sx += x; sy += y;
        minX = Math.min(minX, x); maxX = Math.max(maxX, x);
        minY = Math.min(minY, y); maxY = Math.max(maxY, y);
      }
    }
    if (n < 200) return null;
    return { n, cx: x0 + sx / n, cy: y0 + sy / n, w: maxX - minX + 1, h: maxY - minY + 1, bottom: y0 + maxY };
  };
  skv.title_shown = () => {
    const [r, g, b] = skv.rgb(490, 110);
    return r > 150 && b > 150 && g < 150;
  };
  skv.prompt_shown = () => skv.count_colour(208, 278, 232, 28, 100, 100, 100, 8) > 150;
  skv.menu_shown = () => skv.count_colour(205, 215, 40, 30, 246, 199, 128, 25) > 10 ||
    skv.count_colour(248, 258, 150, 24, 100, 100, 100, 8) > 200;
  skv.grid_shown = () => skv.near(224, 192, 100, 100, 100, 12) && skv.near(416, 300, 100, 100, 100, 12);
  skv.piece_at_spawn = () => skv.is_piece(skv.rgb(310, 77)) || skv.is_piece(skv.rgb(310, 99));
  // Blocks landed on the floor: piece colours along the well's bottom rows.
  skv.on_floor = () => skv.count_piece(215, 400, 210, 36) >= 300;
  // The pause screen: its word in light grey where the well was.
  skv.pause_shown = () => skv.count_colour(230, 160, 160, 60, 200, 200, 200, 12) > 1000;
  // The well's grid, which the pause screen hides.
  skv.well_shown = () => skv.count_colour(205, 40, 230, 400, 100, 100, 100, 12) > 3000;
  skv.canvas_base64 = () => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 640, 480).data;
    let s = '';
    for (let i = 0; i < d.length; i += 32768) s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));
    return btoa(s);
  };
  skv.capture_base64 = () => {
    let s = '';
    for (const chunk of skv.chunks) {
      const bytes = new Uint8Array(chunk.buffer);
      for (let i = 0; i < bytes.length; i += 32768) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    }
    return btoa(s);
  };
}

