// The browser build played in a real headless Chromium, from a plain static
// server on this machine: its first picture and start-up time, its title held
// against the Linux build's, a game started and its piece moved, turned and
// dropped, the frame rate in play, the page's answers while the game runs,
// the sound it puts out measured against the Linux build's title tune, full
// screen on Tab, and Escape ending the game. Every wait polls for what it
// waits for, with a deadline.
//
// Environment: SKORVEL_WEB_URL (the page, as a static server serves it), SKORVEL_LINUX_GAME,
// SKORVEL_TUNE_LOUDNESS (skorvel-tune-loudness-fluidsynth), SKORVEL_RAW_LOUDNESS,
// and optionally SKORVEL_CHROMIUM (default /usr/bin/chromium) and
// SKORVEL_WEB_JUNIT (a file for the checks as JUnit XML).
// Ends with "web: N passed, M failed".
import { checkRecordings } from './recordings.mjs';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const address = need('SKORVEL_WEB_URL');
const linuxGame = need('SKORVEL_LINUX_GAME');
const tuneLoudness = need('SKORVEL_TUNE_LOUDNESS');
const rawLoudness = need('SKORVEL_RAW_LOUDNESS');
const chromium = process.env.SKORVEL_CHROMIUM || '/usr/bin/chromium';
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'skorvel-web-'));

// The limits the page is held to.
const kFirstPictureMs = 3000;
const kMinFps = 55;
const kMaxAnswerMs = 100;
const kLoudnessLu = 2;
const kCaptureSeconds = 15;
// The title against the Linux build's: both draw with SDL's software
// renderer, so only scaling and blending round-offs may differ.
const kTitleMeanDiff = 4;
const kTitleOffShare = 0.02;

let passed = 0;
let failed = 0;
const results = [];
function check(name, ok, detail = '') {
  console.log(`${ok ? 'ok' : 'FAIL'}: ${name}${detail ? ` (${detail})` : ''}`);
  if (ok) passed += 1;
  else failed += 1;
  results.push({ name, ok: Boolean(ok), detail });
  return ok;
}
// The checks as JUnit test cases, in the form ctest writes them, for
// scripts/test to count with the rest.
function writeJunit(file) {
  const esc = (text) => String(text).replace(/[<>&"]/g, (c) => ({ '<': '&lt;', '>': '&gt;', '&': '&amp;', '"': '&quot;' })[c]);
  const cases = results.map(({ name, ok, detail }) => (ok
    ? `  <testcase name="${esc(name)}" classname="web" status="run"/>`
    : `  <testcase name="${esc(name)}" classname="web" status="fail">\n    <failure message="${esc(detail)}"/>\n  </testcase>`));
  fs.writeFileSync(file, `<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="web" tests="${results.length}" failures="${failed}">\n${cases.join('\n')}\n</testsuite>\n`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Polls `probe` until it returns a true value, for at most `limitMs`; returns
// that value, or null at the deadline.
async function until(limitMs, probe, everyMs = 50) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) return null;
    await sleep(everyMs);
  }
}


// --- what the page is watched through ------------------------------------------
// Installed before the page's own scripts: every present (SDL's software
// renderer puts each frame on the 2D canvas), the moment the title's picture
// first shows, and a tap on whatever SDL connects to the speakers, which
// records the page's output as 16-bit stereo.
function instrument(captureSeconds) {
  const skv = {
    presents: [], count: 0, firstPresent: null, firstTitle: null,
    rate: 0, frames: 0, chunks: [], tapped: false,
  };
  window.__skv = skv;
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
    return put.call(this, image, ...rest);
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
        if (skv.frames >= wanted) return;
        const left = event.inputBuffer.getChannelData(0);
        const right = event.inputBuffer.getChannelData(1);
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
  // The falling piece in the upper well: its box and centre, or null.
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
    return { n, cx: x0 + sx / n, cy: y0 + sy / n, w: maxX - minX + 1, h: maxY - minY + 1 };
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
  skv.on_floor = () => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(215, 400, 210, 36).data;
    let n = 0;
    for (let i = 0; i < d.length; i += 4) if (skv.is_piece([d[i], d[i + 1], d[i + 2]])) n += 1;
    return n >= 300;
  };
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

// --- the Linux build's title and title tune --------------------------------------
const linuxTitle = path.join(tmp, 'linux-title.png');
execFileSync('bash', [path.join(repo, 'tests/web/linux_title.sh'), linuxGame, repo, linuxTitle],
  { stdio: 'inherit' });
const linuxRgb = execFileSync('convert', [linuxTitle, '-alpha', 'off', '-depth', '8', 'rgb:-'],
  { maxBuffer: 1 << 24 });
const lufs = (text) => {
  const m = /^integrated (-?[0-9.]+) LUFS/m.exec(text);
  return m ? Number(m[1]) : NaN;
};
let tuneOut = '';
try {
  tuneOut = execFileSync(tuneLoudness, ['Data/Sound/fantasy01.mid', String(kCaptureSeconds)], {
    cwd: repo, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, SDL_SOUNDFONTS: '/usr/share/sounds/sf2/TimGM6mb.sf2' },
  });
} catch (error) {
  tuneOut = String(error.stderr || error.message);
}
const linuxLufs = lufs(tuneOut);
if (!Number.isFinite(linuxLufs)) console.log(`web: the Linux build's title tune: ${tuneOut.trim()}`);

// --- the browser ---------------------------------------------------------------
const userDataDir = fs.mkdtempSync(path.join(tmp, 'profile-'));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir,
  args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', '--window-size=1024,768'],
  defaultViewport: { width: 1024, height: 768 },
});
const problems = [];
let page;

const skv = (expr) => page.evaluate(`window.__skv.${expr}`);
const presents = () => page.evaluate('window.__skv.count');
// Waits until the game has presented `n` more frames, so that it has sampled
// the keys as they now are.
async function frames(n) {
  const start = await presents();
  return until(5000, async () => (await presents()) >= start + n);
}
// Holds a key until `probe` holds on the canvas, for at most `limitMs`, then
// lets the game see it released.
async function pressUntil(key, probe, limitMs = 10000) {
  await page.keyboard.down(key);
  const value = await until(limitMs, probe);
  await page.keyboard.up(key);
  await frames(3);
  return value;
}
// A plain press: held for about 120 ms, at least seven frames.
async function press(key) {
  await page.keyboard.down(key);
  const start = await presents();
  await until(5000, async () => (await presents()) >= start + 7);
  await page.keyboard.up(key);
  await frames(3);
}

try {
  page = await browser.newPage();
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  await page.evaluateOnNewDocument(instrument, kCaptureSeconds);
  await page.goto(address, { waitUntil: 'domcontentloaded' });

  // Start-up: the title's picture on the canvas, timed from the navigation.
  const firstTitle = await until(20000, () => skv('firstTitle'));
  const firstPresent = await skv('firstPresent');
  // Loading the page is bound by the processor: where other work holds the
  // cores, the page gets its share of them and the limit grows in proportion,
  // so an idle machine is held to 3 s and a busy one cannot fail it falsely.
  const cores = os.cpus().length;
  const share = Math.max(1, (os.loadavg()[0] + 1) / cores);
  const firstLimit = kFirstPictureMs * share;
  check(`the first picture within ${(firstLimit / 1000).toFixed(1)} s`,
    firstTitle !== null && firstTitle <= firstLimit,
    `first present ${firstPresent?.toFixed(0)} ms, title ${firstTitle?.toFixed(0)} ms; ` +
    `3 s on an idle machine, here ${share.toFixed(2)}x for load ${os.loadavg()[0].toFixed(2)} on ${cores} cores`);
  if (firstTitle === null) throw new Error('the title never showed');

  // The title against the Linux build's, with its prompt shown in both.
  let best = null;
  await until(10000, async () => {
    if (!(await skv('title_shown()')) || !(await skv('prompt_shown()'))) return false;
    const web = Buffer.from(await skv('canvas_base64()'), 'base64');
    let sum = 0;
    let off = 0;
    for (let i = 0, j = 0; i < web.length; i += 4, j += 3) {
      let worst = 0;
      for (let c = 0; c < 3; c += 1) {
        const d = Math.abs(web[i + c] - linuxRgb[j + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 48) off += 1;
    }
    const mean = sum / (640 * 480 * 3);
    const share = off / (640 * 480);
    if (!best || mean < best.mean) best = { mean, share, web };
    return mean <= kTitleMeanDiff && share <= kTitleOffShare;
  }, 200);
  if (best) {
    execFileSync('convert', ['-size', '640x480', '-depth', '8', 'rgba:-', path.join(tmp, 'web-title.png')],
      { input: best.web });
  }
  check('the title matches the Linux build\'s', best && best.mean <= kTitleMeanDiff && best.share <= kTitleOffShare,
    best ? `mean difference ${best.mean.toFixed(2)}, ${(best.share * 100).toFixed(2)} % of pixels off by more than 48`
      : 'the title with its prompt never showed');

  // The page's own notice (loading, the keys) is off the game by then.
  const covered = await page.$eval('#notice', (n) => !n.hidden && n.textContent.trim().slice(0, 60));
  check('nothing of the page covers the title', !covered, covered ? `"${covered}"` : '');

  // The sound: the context running, and the first seconds of the title tune
  // as loud as the Linux build's, by the same meter.
  const state = await page.evaluate(() => window.Module?.SDL2?.audioContext?.state ?? 'none');
  check('the audio context is running', state === 'running', state);
  const captured = await until((kCaptureSeconds + 20) * 1000,
    () => page.evaluate(`window.__skv.rate > 0 && window.__skv.frames >= ${kCaptureSeconds} * window.__skv.rate`), 250);
  if (captured) {
    const raw = path.join(tmp, 'page-audio.raw');
    fs.writeFileSync(raw, Buffer.from(await skv('capture_base64()'), 'base64'));
    const rate = await skv('rate');
    let pageLufs = NaN;
    let out = '';
    try {
      out = execFileSync(rawLoudness, [raw, String(rate)], { encoding: 'utf8' });
      pageLufs = lufs(out);
    } catch (error) {
      out = String(error.stderr || error.message);
    }
    check('the page\'s sound is not silent', Number.isFinite(pageLufs), out.trim());
    check(`its loudness within ${kLoudnessLu} LU of the Linux build's title tune`,
      Number.isFinite(pageLufs) && Number.isFinite(linuxLufs) && Math.abs(pageLufs - linuxLufs) <= kLoudnessLu,
      `page ${pageLufs} LUFS at ${rate} Hz, Linux ${linuxLufs} LUFS, over ${kCaptureSeconds} s`);
  } else {
    check('the page\'s sound is captured', false, `no ${kCaptureSeconds} s of output`);
  }

  // Into a game: Z at the prompt, MAIN GAME, GAME START.
  check('Z opens the main menu', await pressUntil('z', () => skv('menu_shown()')));
  check('Z on MAIN GAME opens the setup', await pressUntil('z', () => skv('grid_shown()')));
  check('Z on GAME START brings a piece', await pressUntil('z', () => skv('piece_at_spawn()')));

  // The keys, each effect on the canvas. An O piece looks the same turned:
  // such a piece is dropped and the next one taken.
  let piece = await until(3000, () => skv('piece()'));
  for (let tries = 0; piece && Math.abs(piece.w - piece.h) < 12 && tries < 6; tries += 1) {
    await pressUntil('ArrowUp', () => skv('on_floor()'));
    await until(3000, () => skv('piece_at_spawn()'));
    piece = await until(3000, () => skv('piece()'));
  }
  if (!piece) throw new Error('no falling piece to steer');
  const before = piece;
  const left = await pressUntil('ArrowLeft', async () => {
    const p = await skv('piece()');
    return p && p.cx < before.cx - 10 ? p : null;
  });
  check('Left moves the piece left', left, left ? `centre x ${before.cx.toFixed(0)} -> ${left.cx.toFixed(0)}` : '');
  const fromLeft = left || before;
  const right = await pressUntil('ArrowRight', async () => {
    const p = await skv('piece()');
    return p && p.cx > fromLeft.cx + 10 ? p : null;
  });
  check('Right moves it right', right, right ? `centre x ${fromLeft.cx.toFixed(0)} -> ${right.cx.toFixed(0)}` : '');
  const unturned = right || fromLeft;
  const turned = await pressUntil('z', async () => {
    const p = await skv('piece()');
    return p && Math.sign(p.w - p.h) !== Math.sign(unturned.w - unturned.h) ? p : null;
  });
  check('Z turns it', turned,
    turned ? `${unturned.w} x ${unturned.h} px -> ${turned.w} x ${turned.h} px` : '');
  const high = (await skv('piece()')) || unturned;
  const lower = await pressUntil('ArrowDown', async () => {
    const p = await skv('piece()');
    return p && p.cy > high.cy + 40 ? p : null;
  });
  check('Down drops it faster', lower, lower ? `centre y ${high.cy.toFixed(0)} -> ${lower.cy.toFixed(0)}` : '');
  check('Up drops it to the floor', await pressUntil('ArrowUp', () => skv('on_floor()')));
  check('the next piece comes', await until(5000, () => skv('piece_at_spawn()')));

  // The frame rate in play, and the page's answers meanwhile.
  const mark = await page.evaluate(() => performance.now());
  let slowest = 0;
  const done = await until(15000, async () => {
    const sent = performance.now();
    const span = await page.evaluate((m) => {
      const p = window.__skv.presents;
      return p.length > 0 ? p[p.length - 1] - m : 0;
    }, mark);
    slowest = Math.max(slowest, performance.now() - sent);
    return span >= 3000;
  }, 100);
  const timing = await page.evaluate((m) => {
    const p = window.__skv.presents.filter((t) => t > m);
    const gaps = p.slice(1).map((t, i) => t - p[i]).sort((a, b) => a - b);
    return { fps: ((p.length - 1) * 1000) / (p[p.length - 1] - p[0]),
      p99: gaps[Math.floor(gaps.length * 0.99)] ?? NaN, longest: gaps[gaps.length - 1] ?? NaN };
  }, mark);
  check(`at least ${kMinFps} frames a second in play`, done && timing.fps >= kMinFps,
    `${timing.fps.toFixed(1)} frames/s, p99 interval ${timing.p99.toFixed(1)} ms, longest ${timing.longest.toFixed(1)} ms`);
  check(`the page answers within ${kMaxAnswerMs} ms while the game runs`, slowest <= kMaxAnswerMs,
    `slowest round trip ${slowest.toFixed(1)} ms`);

  // The page does not scroll under the game's keys.
  const scrolled = await page.evaluate(() => window.scrollX !== 0 || window.scrollY !== 0 ||
    document.scrollingElement.scrollTop !== 0);
  check('the game\'s keys leave the page where it is', !scrolled);

  // The canvas as a PNG among the kept pictures, for a failed check to show.
  const savePicture = async (name) => {
    const rgba = Buffer.from(await skv('canvas_base64()'), 'base64');
    execFileSync('convert', ['-size', '640x480', '-depth', '8', 'rgba:-', path.join(tmp, `${name}.png`)],
      { input: rgba });
  };

  // Tab: full screen and back.
  // The browser grants full screen only inside a key's own handler: SDL
  // asks for it from the frame and the request waits for the next key event.
  await press('Tab');
  const full = await until(5000, () => page.evaluate(() => document.fullscreenElement !== null));
  if (full) {
    const fullMark = await page.evaluate(() => performance.now());
    await until(10000, () => page.evaluate((m) => {
      const p = window.__skv.presents;
      return p.length > 0 && p[p.length - 1] - m >= 2000;
    }, fullMark), 100);
    const fullRate = await page.evaluate((m) => {
      const p = window.__skv.presents.filter((t) => t > m);
      return { fps: ((p.length - 1) * 1000) / (p[p.length - 1] - p[0]),
        size: `${document.getElementById('canvas').width} x ${document.getElementById('canvas').height}` };
    }, fullMark);
    console.log(`web: in full screen ${fullRate.fps.toFixed(1)} frames/s, canvas ${fullRate.size}`);
    await savePicture('full-screen');
  }
  await press('Tab');
  const windowed = full && await until(5000, () => page.evaluate(() => document.fullscreenElement === null));
  check('Tab switches to full screen and back', full && windowed);
  const drawing = (await frames(30)) && await until(5000, () => skv('on_floor()'));
  const size = await page.evaluate(() => `${document.getElementById('canvas').width} x ${document.getElementById('canvas').height}`);
  await savePicture('after-full-screen');
  check('the game goes on drawing after it, on its 640 x 480 canvas', drawing && size === '640 x 480',
    `canvas ${size}`);

  // Escape: the game ends and the page offers to start again.
  await page.keyboard.down('Escape');
  const ended = await until(10000, () => page.evaluate(() => document.body.dataset.ended ?? null));
  await page.keyboard.up('Escape');
  const view = await page.evaluate(() => ({
    text: document.getElementById('message').textContent,
    again: !document.getElementById('again').hidden,
  }));
  check('Escape ends the game, and the page says so and offers to start again',
    ended === '0' && /has ended/.test(view.text) && view.again, `status ${ended}, "${view.text}"`);

  await checkRecordings({ page, address, check, until, linuxGame, tmp, repo,
    site: need('SKORVEL_WEB_SITE') });
} catch (error) {
  check('the run went through', false, error.message);
} finally {
  check('no error in the page', problems.length === 0, problems.slice(0, 5).join('; '));
  await browser.close().catch(() => {});
  if (failed === 0) fs.rmSync(tmp, { recursive: true, force: true });
  else console.log(`web: pictures and captures kept in ${tmp}`);
}
if (process.env.SKORVEL_WEB_JUNIT) writeJunit(process.env.SKORVEL_WEB_JUNIT);
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
