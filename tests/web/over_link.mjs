// The page over an emulated 10 Mbit/s link with 50 ms round trips
// (link.mjs), from each kind of host (hosts.mjs): served plain by a static
// server, from the zip's gzipped copies, and compressed on the fly. What the
// page controls is held exactly: the files and bytes its title waits for,
// and that the rest comes after it. Its times are held against the link's
// own floor, measured over the same link from the same host in the same
// run, each load of the page right after one of the floor's: the title's
// first frame and the title tune each within a margin of theirs, the best
// of a few tries, as one busy moment of the machine spoils a try but
// cannot make one quicker. Play while the rest of the files come holds the
// game's pace. The absolute goals (the title within 1.5 s compressed and
// 3 s plain, the tune within 5 s) depend on the machine as much as on the
// page: scripts/bench takes them.
//
// Environment: SKORVEL_WEB_URL (the page, as a plain static server serves
// it), SKORVEL_WEB_SITE (the folder it serves), optionally SKORVEL_CHROMIUM.
// Ends with "web.link: N passed, M failed", status 1 on a failure; where
// the browser cannot emulate a link at all, with "skip: …" and status 77.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { checks, launchBrowser } from './checks.mjs';
import { serveCompressed, serveOnTheFly } from './hosts.mjs';
import { instrument } from './instrument.mjs';
import { LinkUnavailable, kLink, kLinkName, kTitleFiles, measureHost, until, writeFloorPage } from './link.mjs';

const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const address = need('SKORVEL_WEB_URL');
const site = need('SKORVEL_WEB_SITE');

// Loads of the page from each host, each beside a load of the floor.
const kTries = 3;
// The most the page may add to the link's floor: from the last of the
// title's files in to the title's first frame (starting the program and
// drawing), and from the title tune's file in to its first sound. Measured
// at 0.05 to 0.76 s and 0.41 to 0.73 s on a two-core machine shared with
// other builds, with and without two busy loops beside it; with the
// program started 1.5 s late, beside the busy loops, at 1.19 s and 1.49 s
// at the least (docs/performance.md).
const kTitleMarginMs = 900;
const kTuneMarginMs = 1100;
const kBytesBeforeTitle = 1.2e6;
const kMinFps = 55;
const kMaxFps = 65;
// What the title may wait for on an ordinary visit: the page (the document
// and the icon it names, which the browser fetches beside it), its scripts
// and the program.
const kBeforeTitle = new Set(['index.html', 'icon.png', ...kTitleFiles]);

const { check, failed, summary } = checks();
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'skorvel-web-link-'));
const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(0)} ms` : 'never');
const fixed = (value) => (Number.isFinite(value) ? value.toFixed(1) : '-');
const least = (values) => Math.min(...values.map((v) => (Number.isFinite(v) ? v : Infinity)));

// Into play with the keys once the title tune sounds (so that the first
// sound is the tune's, not a menu's): returns when play began, or null.
async function playWhileLoading(page) {
  const skv = (expr) => page.evaluate(`window.__skv.${expr}`);
  if (!(await until(15000, () => skv('firstSound'), 50))) return null;
  const pressUntil = async (key, probe) => {
    await page.keyboard.down(key);
    const seen = await until(10000, () => skv(probe));
    await page.keyboard.up(key);
    const start = await skv('count');
    await until(5000, async () => (await skv('count')) >= start + 3);
    return seen;
  };
  const inPlay = await pressUntil('z', 'menu_shown()') && await pressUntil('z', 'grid_shown()') &&
    await pressUntil('z', 'piece_at_spawn()');
  return inPlay ? page.evaluate(() => performance.now()) : null;
}

const hosts = [
  { label: 'served plain', open: async () => ({ url: address, close: async () => {} }), compressed: false },
  { label: 'from the zip\'s gzipped copies', open: () => serveCompressed(site), compressed: true },
  { label: 'compressed on the fly', open: () => serveOnTheFly(site), compressed: true },
];

// The checks of one host over its tries.
function judge(host, { floors, loads }) {
  const says = `over the link, ${host.label},`;
  loads.forEach((load, i) => {
    console.log(`web.link: ${host.label}, try ${i + 1}: floor ${ms(floors[i].title)} / tune ${ms(floors[i].tune)}; ` +
      `page ${ms(load.firstTitle)} / tune ${ms(load.tuneStart)}, ${load.bytesBefore ?? '-'} bytes before the title` +
      `${load.playFrom ? `, play ${fixed(load.playFps)} frames/s over ${ms(load.playSpan)}` : ''}`);
  });
  // The floor itself: the link is emulated, or nothing here means anything.
  // Its bytes are those of the files the floor fetches, as the page got them.
  const titleBytes = least(loads.map((l) => (l.requestsBefore
    ? l.requestsBefore.filter((r) => kBeforeTitle.has(r.name)).reduce((sum, r) => sum + r.bytes, 0) : NaN)));
  const floorTitle = least(floors.map((f) => f.title));
  const floorTune = least(floors.map((f) => f.tune));
  const linkMs = (titleBytes * 8 * 1000) / kLink.bitsPerSecond;
  check(`${says} the floor is as slow as the link`, floorTitle >= 0.9 * linkMs,
    `the title's ${titleBytes} bytes in at ${ms(floorTitle)}, at least ${ms(linkMs)} at ${kLink.bitsPerSecond / 1e6} Mbit/s`);

  const title = least(loads.map((l) => l.firstTitle));
  check(`${says} the title within ${kTitleMarginMs} ms of the link's floor`,
    title - floorTitle <= kTitleMarginMs,
    `best of ${loads.length}: the title at ${ms(title)}, its files in at ${ms(floorTitle)} on the floor, ${ms(title - floorTitle)} later; ${kLinkName}`);
  const tune = least(loads.map((l) => l.tuneStart));
  check(`${says} the title tune within ${kTuneMarginMs} ms of the link's floor`,
    tune - floorTune <= kTuneMarginMs,
    `best of ${loads.length}: the first sound at ${ms(tune)}, the tune's file in at ${ms(floorTune)} on the floor, ${ms(tune - floorTune)} later`);

  // What the page controls, on every try.
  const extra = new Set(loads.flatMap((l) => (l.requestsBefore || []).map((r) => r.name)
    .filter((name) => !kBeforeTitle.has(name))));
  check(`${says} the title waits for no file but the page, its scripts and the program`,
    loads.every((l) => l.firstTitle !== null) && extra.size === 0,
    extra.size ? `it waited for ${[...extra].slice(0, 6).join(', ')}${extra.size > 6 ? ` and ${extra.size - 6} more` : ''}`
      : loads.map((l) => (l.requestsBefore || []).map((r) => `${r.name} ${r.bytes}`).join(', '))[0]);
  if (host.compressed) {
    const most = Math.max(...loads.map((l) => l.bytesBefore ?? Infinity));
    check(`${says} at most ${kBytesBeforeTitle / 1e6} MB before the title`, most <= kBytesBeforeTitle,
      `${most} bytes at most over ${loads.length} loads`);
  }
  const late = loads.map((l) => Object.entries(l.arrived || {}).filter(([, t]) => t <= l.firstTitle).length);
  check(`${says} every file of the rest comes, after the title`,
    loads.every((l, i) => l.allArrived && late[i] === 0),
    loads.map((l, i) => `${Object.keys(l.arrived || {}).length} of ${l.total} files, ${late[i]} before the title, the last at ${ms(l.lastArrival)}`).join('; '));
  if (!host.compressed) {
    // The bar: a share of the title's bytes a person can read, seen between
    // nothing and all.
    const readings = loads.flatMap((l) => l.readings);
    check(`${says} the page shows the share of the title's bytes loaded meanwhile`,
      readings.some((r) => /\b([1-9]|[1-9][0-9]) %/.test(r)),
      readings.length > 0 ? `${readings.length} readings: "${readings[0]}" … "${readings[readings.length - 1]}"` : 'none');
  }
  if (host.compressed) {
    // The try whose frame rate came nearest the game's pace.
    const played = loads.filter((l) => l.playSpan >= 1000);
    const best = played.sort((a, b) => Math.abs(a.playFps - 60) - Math.abs(b.playFps - 60))[0];
    check(`${says} play holds ${kMinFps} to ${kMaxFps} frames a second while the rest comes`,
      best && best.playFps >= kMinFps && best.playFps <= kMaxFps,
      best ? `best of ${played.length}: ${fixed(best.playFps)} frames/s over ${ms(best.playSpan)} of play before the last file came at ` +
        `${ms(best.lastArrival)}, p99 interval ${fixed(best.playP99)} ms, longest ${fixed(best.playLongest)} ms`
        : `no try played a second before the last file came (${loads.map((l) => ms(l.playSpan)).join(', ')})`);
  }
  const problems = loads.flatMap((l) => l.problems);
  check(`${says} no error in the page`, problems.length === 0, problems.slice(0, 3).join('; '));
}

let browser;
let status = 0;
try {
  writeFloorPage(site);
  browser = await launchBrowser(fs.mkdtempSync(path.join(tmp, 'profile-')));
  for (const host of hosts) {
    const server = await host.open();
    try {
      judge(host, await measureHost(browser, server.url, instrument,
        { tries: kTries, play: host.compressed ? playWhileLoading : undefined }));
    } finally {
      await server.close();
    }
  }
} catch (error) {
  if (error instanceof LinkUnavailable) {
    console.log(`skip: the page's times over an emulated link (${error.message})`);
    status = 77;
  } else {
    check('the run went through', false, error.message);
  }
} finally {
  await browser?.close().catch(() => {});
  fs.rmSync(tmp, { recursive: true, force: true });
}
console.log(summary('web.link'));
process.exit(status || (failed() === 0 ? 0 : 1));
