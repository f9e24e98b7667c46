// Debian's chromium, headless, driven by playwright-core (which downloads no browser),
// drawing WebGL 2 with SwiftShader, at a phone's viewport with touch. Every console
// line is kept and written to a file; console errors, uncaught exceptions, failed
// requests and error answers are the test's failures.
import { execFileSync } from 'node:child_process';
import { appendFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(`${process.env.BRIXEL_NODE_MODULES}/`);
const { chromium } = require('playwright-core');

// A phone held upright: 390×844 CSS pixels at three device pixels each.
export const Phone = { width: 390, height: 844, deviceScaleFactor: 3 };

function chromiumPath() {
  if (process.env.BRIXEL_CHROMIUM) {
    return process.env.BRIXEL_CHROMIUM;
  }
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// `initScript` runs in every page before the page's own scripts.
export async function launchPhone({ consoleLog, initScript, deviceScaleFactor = Phone.deviceScaleFactor }) {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [
      // WebGL 2 on the CPU: there is no GPU on a CI machine.
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      // The machine's network is closed: no calls home, no component updates.
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
  const context = await browser.newContext({
    viewport: { width: Phone.width, height: Phone.height },
    deviceScaleFactor,
    isMobile: true,
    hasTouch: true,
  });
  await context.addInitScript({ path: initScript });
  const page = await context.newPage();
  const lines = [];
  const failures = [];
  // Requests a reload cuts off are the reload's doing, not the page's.
  let reloading = false;
  const started = Date.now();
  const keep = (text) => {
    lines.push(text);
    appendFileSync(consoleLog, `${((Date.now() - started) / 1000).toFixed(1).padStart(6)} s  ${text}\n`);
  };
  page.on('console', (message) => {
    keep(`${message.type()}: ${message.text()}`);
    if (message.type() === 'error') {
      failures.push(`console error: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => failures.push(`uncaught in the page: ${error.stack || error}`));
  page.on('crash', () => failures.push('the page crashed'));
  page.on('requestfailed', (request) => {
    const error = request.failure()?.errorText;
    if (!(reloading && error === 'net::ERR_ABORTED')) {
      failures.push(`request failed: ${request.method()} ${request.url()} ${error}`);
    }
  });
  page.on('response', (response) => {
    if (response.status() >= 400) {
      failures.push(`answer ${response.status()} to ${response.request().method()} ${response.url()}`);
    }
  });

  return {
    browser,
    page,
    failures,
    lines,
    // The first console line from `from` on that matches, waiting up to `seconds`.
    async waitForLine(pattern, seconds, from = 0) {
      const deadline = Date.now() + seconds * 1000;
      for (;;) {
        for (let i = from; i < lines.length; ++i) {
          const found = pattern.exec(lines[i]);
          if (found) {
            return { match: found, index: i };
          }
        }
        if (failures.length > 0) {
          throw new Error(`while waiting for ${pattern}: ${failures[0]}`);
        }
        if (Date.now() > deadline) {
          throw new Error(`no console line matched ${pattern} within ${seconds} s`);
        }
        await page.waitForTimeout(100);
      }
    },
    // Reloads the page as a player would; what was in flight is cut off.
    async reload() {
      reloading = true;
      try {
        await page.reload();
      } finally {
        reloading = false;
      }
    },
    seen(pattern, from = 0) {
      return lines.slice(from).some((line) => pattern.test(line));
    },
    async close() {
      await browser.close();
    },
  };
}
