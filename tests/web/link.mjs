// The page loaded over an emulated network link, as a visitor far from the
// server gets it: the DevTools protocol throttles every byte the page asks
// for and delays every answer. What the first seconds show: when the title's
// first frame came and how many bytes it waited for, the loading bar's
// readings, when the title tune began to sound, when each file of the rest
// came, and the frame rate in play while they came.
//
// Beside it, the link's own floor: a bare page (floor.html, written beside
// the game's page) that only fetches what the title waits for, then the rest
// as the page fetches it, in the same browser over the same link from the
// same host. What the page does itself, starting its program and drawing,
// is the time between the two; the link and the host are in both.
import fs from 'node:fs';
import path from 'node:path';

// A 10 Mbit/s line with 50 ms round trips, both ways.
export const kLink = { bitsPerSecond: 10e6, roundTripMs: 50 };
export const kLinkName = `${kLink.bitsPerSecond / 1e6} Mbit/s, ${kLink.roundTripMs} ms round trips`;
// What an ordinary visit's title waits for, beside the page itself: the
// program comes as its gzipped copy, which the page inflates.
export const kTitleFiles = ['recordings.js', 'skorvel-blimet.js', 'skorvel-blimet.wasm.gz'];
// The title tune: the first file of the rest that sounds unasked
// (cmake/web.cmake fetches it right after what the title's menus need).
export const kTitleTune = 'Data/Sound/fantasy01.ogg';
export const kFloorPage = 'floor.html';

// The browser cannot emulate the link: nothing here can be measured.
export class LinkUnavailable extends Error {}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Polls `probe` until it returns a true value, for at most `limitMs`; returns
// that value, or null at the deadline.
export async function until(limitMs, probe, everyMs = 50) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) return null;
    await sleep(everyMs);
  }
}

// The files the page fetches after its title, in its order, as the program
// (skorvel-blimet.js) lists them.
export function laterFiles(site) {
  const script = fs.readFileSync(path.join(site, 'skorvel-blimet.js'), 'utf8');
  const list = /skorvelLaterFiles["']\]\s*=\s*\[([^\]]*)\]/.exec(script);
  const files = list ? [...list[1].matchAll(/["']([^"']+)["']/g)].map((m) => m[1]) : [];
  if (!files.includes(kTitleTune)) {
    throw new Error(`skorvel-blimet.js lists no ${kTitleTune} among the files it fetches later`);
  }
  return files;
}

// Writes the floor page into `site`, as large as the game's index.html, so
// that it costs the link what the page's own document does.
export function writeFloorPage(site) {
  const later = laterFiles(site);
  const body = `<!doctype html>
<meta charset="utf-8">
<title>The link's floor</title>
<link rel="icon" type="image/png" href="icon.png">
<script>
'use strict';
window.__floor = {};
(async () => {
  const get = async (name) => {
    const response = await fetch(name.split('/').map(encodeURIComponent).join('/'));
    if (!response.ok) throw new Error(name + ': ' + response.status);
    await response.arrayBuffer();
    return performance.now();
  };
  window.__floor.title = Math.max(...await Promise.all(${JSON.stringify(kTitleFiles)}.map(get)));
  // The rest, two at a time in the page's order, as packaging/web/later.js
  // fetches it.
  const later = ${JSON.stringify(later)};
  let next = 0;
  const fetchNext = async () => {
    while (next < later.length) {
      const name = later[next];
      next += 1;
      const at = await get(name);
      if (name === ${JSON.stringify(kTitleTune)}) window.__floor.tune = at;
    }
  };
  await Promise.all([fetchNext(), fetchNext()]);
})().catch((error) => { window.__floor.error = String(error.message || error); });
</script>
`;
  const size = fs.statSync(path.join(site, 'index.html')).size;
  fs.writeFileSync(path.join(site, kFloorPage),
    `${body}<!--${' '.repeat(Math.max(0, size - body.length - 8))}-->\n`);
}

// A fresh context of `browser` (no cache, no cookies) and a page in it whose
// every request goes over the link.
async function pageOverLink(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const client = await page.createCDPSession();
  try {
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    const bytesPerSecond = kLink.bitsPerSecond / 8;
    await client.send('Network.emulateNetworkConditions', {
      offline: false, latency: kLink.roundTripMs,
      downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
    });
  } catch (error) {
    await context.close().catch(() => {});
    throw new LinkUnavailable(`this browser cannot emulate a network link: ${error.message}`);
  }
  return { context, page };
}

// The floor over the link from the host at `url` (the page's folder):
// { title, tune } in ms from the navigation, when the last of the title's
// files and the title tune were in.
export async function loadFloor(browser, url, limitMs = 30000) {
  const { context, page } = await pageOverLink(browser);
  try {
    await page.goto(new URL(kFloorPage, url).href, { waitUntil: 'domcontentloaded', timeout: limitMs });
    const floor = await until(limitMs, () => page.evaluate(() =>
      (window.__floor.tune !== undefined || window.__floor.error ? window.__floor : null)), 20);
    if (!floor) throw new Error(`the floor page did not have the title tune within ${limitMs / 1000} s`);
    if (floor.error) throw new Error(`the floor page: ${floor.error}`);
    return floor;
  } finally {
    await context.close().catch(() => {});
  }
}

// Loads `url` over the link, with `instrument(captureSeconds)` installed
// before the page's own scripts, and watches it until every file of the
// rest has come (or `limitMs`). `play(page)`, if given, is called once the
// title shows and may take the game into play meanwhile; it returns when
// play began.
export async function loadOverLink(browser, url, instrument, { limitMs = 30000, play } = {}) {
  const { context, page } = await pageOverLink(browser);
  try {
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    await page.evaluateOnNewDocument(instrument, 15);
    const readings = new Set();
    const started = Date.now();
    await page.goto(url, { waitUntil: 'domcontentloaded', timeout: limitMs });
    const firstTitle = await until(limitMs, async () => {
      const state = await page.evaluate(() => ({
        title: window.__skv.firstTitle,
        bar: document.getElementById('progress')?.hidden === false
          ? `${document.getElementById('message').textContent} [${document.getElementById('progress').value}]`
          : null,
      }));
      if (state.bar && !state.title) readings.add(state.bar);
      return state.title;
    }, 20);
    const result = { firstTitle, readings: [...readings], problems };
    if (firstTitle === null) return result;

    // What was asked for before the title's first frame, as it came over
    // the link (headers and compressed bodies); the document by its name.
    Object.assign(result, await page.evaluate((before) => {
      const entries = performance.getEntriesByType('navigation')
        .concat(performance.getEntriesByType('resource'))
        .filter((e) => e.startTime < before);
      return { bytesBefore: entries.reduce((sum, e) => sum + e.transferSize, 0),
        requestsBefore: entries.map((e) => ({ name: new URL(e.name).pathname.slice(1) || 'index.html',
          bytes: e.transferSize })) };
    }, firstTitle));

    result.playFrom = play ? await play(page) : null;
    const done = await until(Math.max(1000, limitMs - (Date.now() - started)), () => page.evaluate(() => {
      const later = window.Module?.skorvelLater;
      return later && Object.keys(later.arrived).length >= later.total;
    }), 100);
    result.tuneStart = await until(5000, () => page.evaluate(() => window.__skv.firstSound), 100);
    Object.assign(result, await page.evaluate((from) => {
      const later = window.Module.skorvelLater;
      const times = Object.values(later.arrived);
      const last = Math.max(...times);
      const frames = window.__skv.presents.filter((t) => from !== null && t >= from && t <= last);
      const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
      return { arrived: later.arrived, total: later.total, lastArrival: last,
        playSpan: frames.length > 1 ? frames[frames.length - 1] - frames[0] : 0,
        playFps: frames.length > 1 ? ((frames.length - 1) * 1000) / (frames[frames.length - 1] - frames[0]) : NaN,
        playLongest: gaps.length > 0 ? gaps[gaps.length - 1] : NaN,
        playP99: gaps.length > 0 ? gaps[Math.floor(gaps.length * 0.99)] : NaN };
    }, result.playFrom));
    result.allArrived = Boolean(done);
    return result;
  } finally {
    await context.close().catch(() => {});
  }
}

// `tries` loads of the page from one host, each right after a load of the
// floor from the same host, so that whatever the machine does meanwhile
// falls on both alike: { floors: [{ title, tune }], loads: [loadOverLink's] }.
export async function measureHost(browser, url, instrument, { tries, play } = {}) {
  const floors = [];
  const loads = [];
  for (let i = 0; i < tries; i += 1) {
    floors.push(await loadFloor(browser, url));
    loads.push(await loadOverLink(browser, url, instrument, { play }));
  }
  return { floors, loads };
}
