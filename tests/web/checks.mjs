// What the browser tests share: their checks, each one line that says ok or
// FAIL with what it measured, counted for the test's last line; and the
// headless Chromium they drive.
import puppeteer from 'puppeteer-core';

export function checks() {
  let passed = 0;
  let failed = 0;
  return {
    check(name, ok, detail = '') {
      console.log(`${ok ? 'ok' : 'FAIL'}: ${name}${detail ? ` (${detail})` : ''}`);
      if (ok) passed += 1;
      else failed += 1;
      return ok;
    },
    failed: () => failed,
    summary: (label) => `${label}: ${passed} passed, ${failed} failed`,
  };
}

// SKORVEL_CHROMIUM, else /usr/bin/chromium, headless, its profile in
// `userDataDir`.
export function launchBrowser(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.SKORVEL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--autoplay-policy=no-user-gesture-required', '--window-size=1024,768'],
    defaultViewport: { width: 1024, height: 768 },
  });
}
