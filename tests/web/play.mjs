// The browser build played in a real headless Chromium from the plain
// server at full speed: its title held against the Linux build's, the sound
// it puts out measured against the Linux build's title tune, a game started
// with the keys and its piece moved, turned both ways, hard-dropped within a
// few frames, soft-dropped against gravity measured on the same page, paused
// and resumed; the frame rate in play held to the game's pace from both
// sides, the page's answers while the game runs, full screen on Tab, Escape
// ending the game, and its recordings (recordings.mjs). Last, the same game
// played with a standard pad the browser hands the page (pad.mjs). The page
// over an emulated link is over_link.mjs's. Every wait polls for what it
// waits for, with a deadline.
//
// Environment: SKORVEL_WEB_URL (the page, as a plain static server serves
// it), SKORVEL_WEB_SITE (the folder it serves), SKORVEL_LINUX_GAME,
// SKORVEL_TUNE_LOUDNESS (skorvel-tune-loudness-fluidsynth), SKORVEL_RAW_LOUDNESS,
// and optionally SKORVEL_CHROMIUM (default /usr/bin/chromium).
// Ends with "web.play: N passed, M failed".
import { checkRecordings } from './recordings.mjs';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { checks, launchBrowser } from './checks.mjs';
import { instrument } from './instrument.mjs';
import { until } from './link.mjs';
import { fakePad } from './pad.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const address = need('SKORVEL_WEB_URL');
const site = need('SKORVEL_WEB_SITE');
const linuxGame = need('SKORVEL_LINUX_GAME');
const tuneLoudness = need('SKORVEL_TUNE_LOUDNESS');
const rawLoudness = need('SKORVEL_RAW_LOUDNESS');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'skorvel-web-'));

const kMinFps = 55;
// The game's pace is 60 frames a second: a page presenting faster is unpaced
// (a busy machine can only slow it; a late frame is caught up on by at most
// six at once).
const kMaxFps = 65;
// Up lands the piece within this many presents of the input; Down takes it
// in kDropFrames at least kMinDropPx and kDropMargin times as far as gravity
// ever did in as many frames over kGravityFrames (level 1: a row in 150).
const kLandFrames = 3;
const kBelowPx = 40;
const kDropFrames = 6;
const kMinDropPx = 40;
const kDropMargin = 3;
const kGravityFrames = 320;
const kMaxAnswerMs = 100;
const kLoudnessLu = 2;
const kCaptureSeconds = 15;
// The title against the Linux build's: both draw with SDL's software
// renderer, so only scaling and blending round-offs may differ.
const kTitleMeanDiff = 4;
const kTitleOffShare = 0.02;

const { check, failed, summary } = checks();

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
if (!Number.isFinite(linuxLufs)) console.log(`web.play: the Linux build's title tune: ${tuneOut.trim()}`);

// --- the browser ---------------------------------------------------------------
const userDataDir = fs.mkdtempSync(path.join(tmp, 'profile-'));
const browser = await launchBrowser(userDataDir);
const problems = [];
let page;

// Each acts on `on`, the page of the game played from the plain server
// unless another is named.
const skv = (expr, on = page) => on.evaluate(`window.__skv.${expr}`);
const presents = (on = page) => on.evaluate('window.__skv.count');
// Waits until the game has presented `n` more frames, so that it has sampled
// the keys as they now are.
async function frames(n, on = page) {
  const start = await presents(on);
  return until(5000, async () => (await presents(on)) >= start + n);
}
// Holds a control (keyControl, padButton, padStick) until `probe` holds on
// the canvas, for at most `limitMs`, then lets the game see it released.
async function pressUntil(control, probe, limitMs = 10000, on = page) {
  await control.down(on);
  const value = await until(limitMs, probe);
  await control.up(on);
  await frames(3, on);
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

// The game's controls as the keyboard gives them and as a standard pad does
// (pad.mjs): each holds its input down, and lets it go.
const keyControl = (key, label) => ({
  label, down: (on) => on.keyboard.down(key), up: (on) => on.keyboard.up(key),
});
const padButton = (n, label) => ({
  label,
  down: (on) => on.evaluate((b) => window.__pad.button(b, true), n),
  up: (on) => on.evaluate((b) => window.__pad.button(b, false), n),
});
const padStick = (x, y, label) => ({
  label,
  down: (on) => on.evaluate((a, b) => window.__pad.stick(a, b), x, y),
  up: (on) => on.evaluate(() => window.__pad.stick(0, 0)),
});
const keys = {
  confirm: keyControl('z', 'Z'), cancel: keyControl('x', 'X'), left: keyControl('ArrowLeft', 'Left'),
  right: keyControl('ArrowRight', 'Right'), up: keyControl('ArrowUp', 'Up'),
  down: keyControl('ArrowDown', 'Down'), pause: keyControl('Enter', 'Enter'),
};
// The stick for three directions and the d-pad for the fourth, so that both
// are read.
const padControls = {
  confirm: padButton(0, 'A'), cancel: padButton(1, 'B'), left: padStick(-1, 0, 'the stick left'),
  right: padButton(15, 'the d-pad right'), up: padStick(0, -1, 'the stick up'),
  down: padStick(0, 1, 'the stick down'), pause: padButton(9, 'Start'),
};

// Holds a control for seven frames.
async function tap(control, on) {
  await control.down(on);
  await frames(7, on);
  await control.up(on);
  await frames(3, on);
}

// Reads `skv[probe](...args)` on each of the next `n` presents and returns
// the [presents counted, value] rows, once `act` has run.
async function track(probe, args, n, act, on) {
  await on.evaluate((p, a, k) => window.__skv.track(p, a, k), probe, args, n);
  await act();
  return until(n * 50 + 5000, () => skv('track_done()', on), 20);
}
// 1 for a piece wider than tall, -1 for one taller than wide, 0 for one
// about as wide as tall (an O, whatever way it is turned).
const wideness = (p) => (Math.abs(p.w - p.h) < 12 ? 0 : Math.sign(p.w - p.h));

// A game played with `c` on the page `on`, each effect seen on the canvas
// (`says` names the input device in the checks): into a game, moved, turned
// both ways, dropped to the floor within a few frames, dropped faster than
// gravity by the soft drop, paused and resumed. A step that fails ends it.
async function playWith(on, c, says) {
  const see = (probe) => () => skv(probe, on);
  if (!check(`${says}${c.confirm.label} opens the main menu`, await pressUntil(c.confirm, see('menu_shown()'), 10000, on)) ||
    !check(`${says}${c.confirm.label} on MAIN GAME opens the setup`, await pressUntil(c.confirm, see('grid_shown()'), 10000, on)) ||
    !check(`${says}${c.confirm.label} on GAME START brings a piece`, await pressUntil(c.confirm, see('piece_at_spawn()'), 10000, on))) {
    return;
  }
  // A piece high in the well, come after the last one landed.
  const fresh = () => until(5000, async () => {
    const p = await skv('piece()', on);
    return p && p.cy < 130 ? p : null;
  });
  // An O piece looks the same turned: such a piece is dropped and the next
  // one taken.
  let piece = await fresh();
  let tries = 0;
  for (; piece && wideness(piece) === 0 && tries < 6; tries += 1) {
    await tap(c.up, on);
    piece = await fresh();
  }
  if (!check(`${says}a piece falls that looks different turned`, piece && wideness(piece) !== 0,
    `${piece ? `${piece.w} x ${piece.h} px` : 'none'}${tries ? ` after ${tries} dropped by ${c.up.label}` : ''}`)) return;
  // Moves until the piece's centre shifts by more than 10 px; returns the
  // piece then.
  const moved = (control, test) => pressUntil(control, async () => {
    const p = await skv('piece()', on);
    return p && test(p) ? p : null;
  }, 10000, on);
  const before = piece;
  const left = await moved(c.left, (p) => p.cx < before.cx - 10);
  check(`${says}${c.left.label} moves the piece left`, left, left ? `centre x ${before.cx.toFixed(0)} -> ${left.cx.toFixed(0)}` : '');
  const fromLeft = left || before;
  const right = await moved(c.right, (p) => p.cx > fromLeft.cx + 10);
  check(`${says}${c.right.label} moves it right`, right, right ? `centre x ${fromLeft.cx.toFixed(0)} -> ${right.cx.toFixed(0)}` : '');
  const unturned = right || fromLeft;
  const turned = await moved(c.confirm, (p) => wideness(p) === -wideness(unturned));
  check(`${says}${c.confirm.label} turns it`, turned,
    turned ? `${unturned.w} x ${unturned.h} px -> ${turned.w} x ${turned.h} px` : '');
  const from = turned || unturned;
  const back = await moved(c.cancel, (p) => wideness(p) === -wideness(from));
  check(`${says}${c.cancel.label} turns it back`, back,
    back ? `${from.w} x ${from.h} px -> ${back.w} x ${back.h} px` : '');

  // Up: within a few frames of the input, most of the piece shows well
  // below where it was (gravity at level 1 takes it a row in 150 frames).
  const high = await skv('piece()', on);
  if (high) {
    const top = Math.min(high.bottom + kBelowPx, 420);
    const box = [205, top, 230, 440 - top];
    const already = await skv(`count_piece(${box})`, on);
    const rows = await track('count_piece', box, kLandFrames + 15, () => c.up.down(on), on);
    const at = await skv('inputAt', on);
    await c.up.up(on);
    await frames(3, on);
    const landed = rows && rows.find(([, n]) => n >= already + high.n / 2);
    check(`${says}${c.up.label} drops it to the floor within ${kLandFrames} frames`,
      landed && landed[0] - at <= kLandFrames,
      landed ? `landed on the ${landed[0] - at}${['th', 'st', 'nd', 'rd'][landed[0] - at] || 'th'} present after it` : `not within ${rows ? rows.length : 0} frames`);
  } else {
    check(`${says}${c.up.label} drops it to the floor within ${kLandFrames} frames`, false, 'no piece');
  }
  const next = await fresh();
  if (!check(`${says}the next piece comes`, next)) return;

  // Down against gravity on the same piece: the farthest gravity took it in
  // any stretch of frames with nothing held, and how far it went in as many
  // frames with Down held from the first.
  const still = await track('piece', [], kGravityFrames, async () => {}, on);
  const held = await track('piece', [], kDropFrames + 8, () => c.down.down(on), on);
  const heldAt = await skv('inputAt', on);
  await c.down.up(on);
  await tap(c.up, on);
  const y = (rows, count) => {
    const row = rows && rows.find(([n, p]) => n === count && p);
    return row ? row[1].cy : NaN;
  };
  const first = held ? held[0][0] : NaN;
  const span = heldAt + kDropFrames - first;
  const drop = y(held, heldAt + kDropFrames) - y(held, first);
  let gravity = NaN;
  if (still) {
    gravity = 0;
    for (const [n, p] of still) {
      const later = y(still, n + span);
      if (p && Number.isFinite(later)) gravity = Math.max(gravity, later - p.cy);
    }
  }
  check(`${says}${c.down.label} drops it over ${kDropMargin} times as fast as gravity`,
    drop >= kMinDropPx && drop > kDropMargin * gravity,
    `in ${span} frames: ${drop.toFixed(0)} px held, at most ${gravity.toFixed(0)} px by gravity over ${kGravityFrames} frames`);

  // Pause and back.
  const paused = await pressUntil(c.pause, see('pause_shown()'), 5000, on);
  const resumed = paused &&
    await pressUntil(c.pause, () => on.evaluate(() => !window.__skv.pause_shown() && window.__skv.well_shown()), 5000, on);
  check(`${says}${c.pause.label} pauses the game, and again resumes it`, paused && resumed,
    paused ? (resumed ? '' : 'never resumed') : 'never paused');
}

// The page of the game from the plain server, with the test's instruments
// and `before` (functions run in the page before its own scripts), its
// errors noted among the problems.
async function openGame(...before) {
  const opened = await browser.newPage();
  opened.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  opened.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  opened.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  await opened.evaluateOnNewDocument(instrument, kCaptureSeconds);
  for (const script of before) await opened.evaluateOnNewDocument(script);
  await opened.goto(address, { waitUntil: 'domcontentloaded' });
  return opened;
}

const ms = (value) => (value === null || value === undefined ? 'never' : `${value.toFixed(0)} ms`);

try {
  page = await openGame();
  const firstTitle = await until(20000, () => skv('firstTitle'));
  if (firstTitle === null) throw new Error('the title never showed');
  console.log(`web.play: from this machine at full speed, the title at ${ms(firstTitle)}`);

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

  await playWith(page, keys, '');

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
  check(`${kMinFps} to ${kMaxFps} frames a second in play`, done && timing.fps >= kMinFps && timing.fps <= kMaxFps,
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
    console.log(`web.play: in full screen ${fullRate.fps.toFixed(1)} frames/s, canvas ${fullRate.size}`);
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
    site });

  // The pad: handed to a fresh page once its title shows, as a browser
  // hands one over at its first press, and played as the keys were.
  await page.close();
  page = await openGame(fakePad);
  const titled = () => until(20000, () => skv('title_shown() && window.__skv.prompt_shown()'));
  if (!(await titled())) throw new Error('the title never showed with the pad');
  await page.evaluate(() => window.__pad.connect());
  await playWith(page, padControls, 'the pad: ');

  // One the browser lists before the game starts (pressed while the page
  // loaded) counts too.
  await page.close();
  page = await openGame(fakePad, () => window.__pad.connect());
  check('the pad: one there before the game starts takes it into the main menu',
    await titled() && await pressUntil(padControls.confirm, () => skv('menu_shown()')));
} catch (error) {
  check('the run went through', false, error.message);
} finally {
  check('no error in the page', problems.length === 0, problems.slice(0, 5).join('; '));
  await browser.close().catch(() => {});
  if (failed() === 0) fs.rmSync(tmp, { recursive: true, force: true });
  else console.log(`web.play: pictures and captures kept in ${tmp}`);
}
console.log(summary('web.play'));
process.exit(failed() === 0 ? 0 : 1);
