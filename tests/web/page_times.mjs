// scripts/bench's figures of the page over the emulated link (link.mjs):
// from a plain static server, from a host that sends the zip's gzipped
// copies and from one that compresses every response on the fly (hosts.mjs),
// the title's first frame and the title tune's first sound against their
// goals, with the link's floor taken beside each load. What these take
// depends on the machine as much as on the page, so they are figures to
// read, not a test; the browser test holds the page against the floor.
//
//   node tests/web/page_times.mjs SITE [LOADS]
// SITE is the page's folder (build-web/game/site); LOADS per host, 5 by
// default. SKORVEL_CHROMIUM names the browser (default /usr/bin/chromium).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser } from './checks.mjs';
import { serveCompressed, serveOnTheFly, servePlain } from './hosts.mjs';
import { instrument } from './instrument.mjs';
import { kFloorPage, kLinkName, measureHost, writeFloorPage } from './link.mjs';

const [site, loadsArg] = process.argv.slice(2);
if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
  console.error('usage: page_times.mjs SITE [LOADS] (SITE: the page\'s folder, with its index.html)');
  process.exit(2);
}
const loads = Number(loadsArg || 5);
// The goals, from the navigation: the title compressed and plain, the tune.
const kGoals = { compressedTitle: 1500, plainTitle: 3000, tune: 5000 };
const hosts = [
  { label: 'served plain (python3 -m http.server)', open: servePlain, title: kGoals.plainTitle },
  { label: 'the zip\'s gzipped copies sent', open: serveCompressed, title: kGoals.compressedTitle },
  { label: 'compressed on the fly', open: serveOnTheFly, title: kGoals.compressedTitle },
];

const median = (values) => {
  const sorted = values.filter(Number.isFinite).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : NaN;
};
const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(0)} ms` : 'never');
const spread = (values) => {
  const seen = values.map((v) => (Number.isFinite(v) ? v : Infinity));
  return `median ${ms(median(values))} (${ms(Math.min(...seen))} to ${ms(Math.max(...seen))})`;
};
const goal = (values, limit) => `goal ${ms(limit)}: ${median(values) <= limit ? 'met' : 'NOT met'} at the median`;

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'skorvel-page-times-'));
const root = path.resolve(site);
writeFloorPage(root);
const browser = await launchBrowser(path.join(tmp, 'profile'));
try {
  console.log(`${kLinkName}, ${loads} loads from each host, each after one of the link's floor`);
  for (const host of hosts) {
    const server = await host.open(root);
    try {
      const { floors, loads: got } = await measureHost(browser, server.url, instrument, { tries: loads });
      const titles = got.map((l) => l.firstTitle ?? NaN);
      const tunes = got.map((l) => l.tuneStart ?? NaN);
      console.log(`-- ${host.label}`);
      console.log(`   title's first frame   ${spread(titles)}, ${goal(titles, host.title)}`);
      console.log(`   title tune            ${spread(tunes)}, ${goal(tunes, kGoals.tune)}`);
      console.log(`   the floor: the title's files in ${spread(floors.map((f) => f.title))}, the tune's ${spread(floors.map((f) => f.tune))}`);
      console.log(`   over the floor, each load: title ${got.map((l, i) => ms(l.firstTitle - floors[i].title)).join(', ')}; ` +
        `tune ${got.map((l, i) => ms(l.tuneStart - floors[i].tune)).join(', ')}`);
      console.log(`   bytes before the title: ${got.map((l) => l.bytesBefore ?? '-').join(', ')}`);
    } finally {
      await server.close();
    }
  }
} finally {
  await browser.close().catch(() => {});
  fs.rmSync(path.join(root, kFloorPage), { force: true });
  fs.rmSync(tmp, { recursive: true, force: true });
}
