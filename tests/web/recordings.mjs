// The page's recordings, checked once a game on it has ended by Escape: the
// recording it offers is whole and matches when the Linux build verifies it;
// a recording picked on the page, and one named by ?replay= on the same site,
// play to their end at the game's pace; one from another site is refused.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// `site` is the folder the page is served from; the test puts a recording
// there for ?replay=.
export async function checkRecordings({ page, address, check, until, linuxGame, tmp, repo, site }) {
  const downloads = path.join(tmp, 'downloads');
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const offered = await page.evaluate(() => !document.getElementById('save-recording').hidden);
  let line = '';
  if (offered) {
    await page.click('#save-recording');
    const saved = await until(10000, () => {
      const files = fs.readdirSync(downloads).filter((f) => f.endsWith('.skr'));
      return files.length === 1 ? path.join(downloads, files[0]) : null;
    });
    try {
      line = saved ? execFileSync(linuxGame, ['--verify', saved], { encoding: 'utf8' }).trim() : '';
    } catch (error) {
      line = String(error.stdout || error.message).trim();
    }
  }
  check('after Escape the page saves the game\'s recording, which the Linux build verifies',
    offered && /; matches$/.test(line), offered ? line : 'no save button');

  // The page's pace, from both sides: a recording of N frames takes at
  // least N / 60 s less a tenth, as the sounds it waits on only add to
  // that; and its frames come 55 to 65 a second, counted between presents
  // with the stills left out (a gap over 90 ms: each waited sound lasts
  // 100 ms or more, while a busy machine's late frame is caught up on within
  // six frames). At 40 frames a second the gaps are 25 ms.
  const tour = path.join(repo, 'tests/replays/tour.skr');
  const tourFrames = Number(fs.readFileSync(path.join(repo, 'tests/replays/tour.expected'), 'utf8')
    .split(' ')[0]);
  const kStillMs = 90;
  const watchToTheEnd = async () => {
    const start = Date.now();
    const ended = await until(tourFrames / 60 * 1000 * 3 + 20000,
      () => page.evaluate(() => document.body.dataset.ended ?? null));
    const seconds = (Date.now() - start) / 1000;
    const message = await page.evaluate(() => document.getElementById('message').textContent);
    const pace = await page.evaluate((still) => {
      const p = window.__skv.presents;
      const gaps = p.slice(1).map((t, i) => t - p[i]);
      const moving = gaps.filter((g) => g <= still);
      const stills = gaps.filter((g) => g > still);
      return { frames: moving.length, fps: (moving.length * 1000) / moving.reduce((a, b) => a + b, 0),
        stills: stills.length, stillMs: stills.reduce((a, b) => a + b, 0) };
    }, kStillMs);
    return { ok: ended === '0' && /recording has ended/.test(message) &&
      seconds >= tourFrames / 60 * 0.9 && pace.frames >= tourFrames * 0.9 &&
      pace.fps >= 55 && pace.fps <= 65,
    detail: `${seconds.toFixed(1)} s for ${tourFrames} frames, ${pace.fps.toFixed(1)} frames/s over ` +
      `${pace.frames} presents, ${pace.stills} stills of ${(pace.stillMs / 1000).toFixed(1)} s, "${message}"` };
  };

  // The page loads again to play it.
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#watch-recording')]);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load', timeout: 30000 }),
    chooser.accept([tour])]);
  const picked = await watchToTheEnd();
  check('a recording picked on the page plays to its end at the game\'s pace', picked.ok, picked.detail);

  fs.copyFileSync(tour, path.join(site, 'tour.skr'));
  await page.goto(new URL('?replay=tour.skr', address).href);
  const named = await watchToTheEnd();
  check('?replay= plays a recording of the same site to its end', named.ok, named.detail);

  await page.goto(new URL('?replay=https://example.invalid/tour.skr', address).href);
  const refused = await until(10000, () => page.evaluate(() => {
    const text = document.getElementById('message').textContent;
    return /this site only/.test(text) ? text : null;
  }));
  check('?replay= from another site is refused', refused !== null, refused || '');
}
