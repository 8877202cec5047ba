// The page loaded over an emulated network link, as a visitor far from the
// server gets it: the DevTools protocol throttles every byte the page asks
// for and delays every answer. What the first seconds show: when the title's
// first frame came and how many bytes it waited for, the loading bar's
// readings, when the title tune began to sound, when each file of the rest
// came, and the frame rate in play while they came.
import fs from 'node:fs';
import os from 'node:os';

// A 10 Mbit/s line with 50 ms round trips, both ways.
export const kLink = { bitsPerSecond: 10e6, roundTripMs: 50 };

// The share of the machine's processor time that went to work other than
// idling over `ms`, from /proc/stat, and the load average: a measurement
// of time is worth judging only where the page had the cores to itself.
export async function machineBusy(ms = 1500) {
  const read = () => {
    const [, ...fields] = fs.readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/);
    const n = fields.map(Number);
    return { idle: n[3] + n[4], total: n.reduce((a, b) => a + b, 0) };
  };
  const before = read();
  await new Promise((resolve) => setTimeout(resolve, ms));
  const after = read();
  const total = after.total - before.total;
  return { share: total > 0 ? 1 - (after.idle - before.idle) / total : 0,
    load: os.loadavg()[0], cores: os.cpus().length };
}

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

// Loads `url` in a fresh context of `browser` (no cache, no cookies) over
// the link, with `instrument(captureSeconds)` installed before the page's
// own scripts, and watches it until every file of the rest has come (or
// `limitMs`). `play(page)`, if given, is called once the title shows and
// may take the game into play meanwhile; it returns when play began.
export async function loadOverLink(browser, url, instrument, { limitMs = 30000, play } = {}) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
    });
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', { cacheDisabled: true });
    const bytesPerSecond = kLink.bitsPerSecond / 8;
    await client.send('Network.emulateNetworkConditions', {
      offline: false, latency: kLink.roundTripMs,
      downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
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
    // the link (headers and compressed bodies).
    Object.assign(result, await page.evaluate((before) => {
      const entries = performance.getEntriesByType('navigation')
        .concat(performance.getEntriesByType('resource'))
        .filter((e) => e.startTime < before);
      return { bytesBefore: entries.reduce((sum, e) => sum + e.transferSize, 0),
        requestsBefore: entries.map((e) => `${e.name.replace(/^.*\//, '')} ${e.transferSize}`) };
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
