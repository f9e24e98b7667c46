// The browser's backends in Debian's chromium at a phone's touch viewport (the browser
// test's harness, tests/web/harness): the page BackendsPage.cpp built by em++, served
// from loopback by this script, and loaded three times.
//   - the data folder mounts on IndexedDB, and a file written and persisted is there
//     after a reload; a persist asked while the folder still loads wipes nothing;
//   - the device id is the same after a reload;
//   - the screen is the page's in device pixels, at 96 dpi per device pixel;
//   - going offline and online again is seen as reachability;
//   - a request to the page's own server is answered, and a redirect is not followed;
//   - the audio context starts on the first touch, and vibration is asked only after it.
//
//   node in-a-browser.mjs BUILD_DIR OUTPUT_DIR
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchPhone, Phone } from '../web/harness/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [build, output] = process.argv.slice(2);
mkdirSync(output, { recursive: true });

const files = {
  '/index.html': [path.join(here, 'index.html'), 'text/html'],
  '/backends-page.js': [path.join(build, 'backends-page.js'), 'text/javascript'],
  '/backends-page.wasm': [path.join(build, 'backends-page.wasm'), 'application/wasm'],
};
let redirectFollowed = false;
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://page');
  if (url.pathname === '/redirect') {
    response.writeHead(307, { Location: '/redirected' });
    response.end();
    return;
  }
  if (url.pathname === '/redirected') {
    redirectFollowed = true;
    response.end('followed');
    return;
  }
  if (url.pathname === '/echo') {
    const parts = [];
    request.on('data', (part) => parts.push(part));
    request.on('end', () => response.end(`${request.headers['content-type']}|${Buffer.concat(parts)}`));
    return;
  }
  const file = files[url.pathname];
  if (!file) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, { 'Content-Type': file[1] });
  response.end(readFileSync(file[0]));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

// Vibration asks are recorded instead of made, and the audio context's state is told
// when it changes, all on the console: evaluating anything in the page would count as a
// gesture of the user's (the harness evaluates with one), so nothing is asked of the page
// before the touch.
const initScript = path.join(output, 'watch-the-page.js');
writeFileSync(initScript, `
navigator.vibrate = (pattern) => { console.log('vibrate: ' + JSON.stringify(pattern)); return true; };
let audioState = '';
setInterval(() => {
  const context = window.Module && Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state !== audioState) {
    audioState = context.state;
    console.log('audio: ' + audioState);
  }
}, 50);
`);

// The window in which a closed tab loses the last write: how long a copy of the data
// folder takes after a settings commit (the database and its write-ahead log rewritten),
// several times, beside the floor of one IndexedDB transaction that puts the
// same bytes into a database of its own.
async function timeCopies(page, walBytes) {
  return page.evaluate(async (walBytes) => {
    const database = new Uint8Array(8 * 1024).fill(1);
    const wal = new Uint8Array(walBytes).fill(2);
    const floorDb = await new Promise((resolve, reject) => {
      const opening = indexedDB.open('brixel-floor');
      opening.onupgradeneeded = () => opening.result.createObjectStore('files');
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = () => reject(opening.error);
    });
    const copies = [];
    const floors = [];
    for (let i = 0; i < 9; ++i) {
      FS.writeFile('/brixel-fight/timed.db', database);
      FS.writeFile('/brixel-fight/timed.db-wal', wal);
      let start = performance.now();
      Module.brixelDataFolder.save();
      await Module.brixelDataFolder.whenSaved();
      copies.push(performance.now() - start);
      start = performance.now();
      await new Promise((resolve, reject) => {
        const transaction = floorDb.transaction('files', 'readwrite');
        transaction.objectStore('files').put(database, 'timed.db');
        transaction.objectStore('files').put(wal, 'timed.db-wal');
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
      });
      floors.push(performance.now() - start);
    }
    FS.unlink('/brixel-fight/timed.db');
    FS.unlink('/brixel-fight/timed.db-wal');
    floorDb.close();
    return { copies, floors };
  }, walBytes);
}

function median(values) {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
}

function figure(text) {
  console.log(`figure: ${text}`);
}

const faults = [];
const expect = (ok, what) => { if (!ok) faults.push(what); };
const phone = await launchPhone({ consoleLog: path.join(output, 'console.log'), initScript });
const { page } = phone;
// Chromium shows a redirect it was told not to follow as a request to its target that
// it then cancelled; that is the redirect refused, not a failure.
page.on('requestfailed', (request) => {
  if (new URL(request.url()).pathname === '/redirected') {
    const at = phone.failures.findIndex((failure) => failure.includes('/redirected'));
    if (at >= 0) phone.failures.splice(at, 1);
  }
});
let from = 0;

async function said(key, start = from) {
  const { match, index } = await phone.waitForLine(new RegExp(`^log: backends: (\\{"${key}".*)$`), 30, start);
  return { line: JSON.parse(match[1]), index };
}

async function load(phase) {
  from = phone.lines.length;
  await page.goto(`${base}/index.html?phase=${phase}`);
  const mounted = (await said('mounted')).line;
  expect(mounted.mounted === 2, `${phase}: the data folder did not mount: ${JSON.stringify(mounted)}`);
  return (await said('facts')).line.facts;
}

try {
  const first = await load('first');
  expect(first.screen[0] === Phone.width * Phone.deviceScaleFactor &&
         first.screen[1] === Phone.height * Phone.deviceScaleFactor,
         `the screen is ${first.screen}, not the viewport in device pixels`);
  expect(first.dpi === 96 * Phone.deviceScaleFactor, `the dpi is ${first.dpi}`);
  expect(/^[0-9a-f]{64}$/.test(first.deviceId), `the device id is "${first.deviceId}"`);
  expect(first.dataFolder === '/brixel-fight', `the data folder is ${first.dataFolder}`);
  await said('written');

  const answers = {};
  for (let start = from; Object.keys(answers).length < 2;) {
    const { line, index } = await said('fetched', start);
    answers[line.fetched] = line;
    start = index + 1;
  }
  const echo = answers['/echo'];
  expect(echo && echo.status === 200 && echo.text === 'application/x-www-form-urlencoded|coins=30' &&
         echo.error === '', `the page's own server answered ${JSON.stringify(echo)}`);
  const redirect = answers['/redirect'];
  expect(redirect && redirect.status === 0 && redirect.error.startsWith('Redirected'),
         `a redirect ended as ${JSON.stringify(redirect)}`);
  expect(!redirectFollowed, 'a redirect was followed');
  expect((await said('reachability')).line.reachability === 2, 'online is not the local network');
  await page.context().setOffline(true);
  const offline = await phone.waitForLine(/backends: \{"reachability":0\}/, 10, from);
  await page.context().setOffline(false);
  await phone.waitForLine(/backends: \{"reachability":2\}/, 10, offline.index + 1);

  await phone.waitForLine(/^log: audio: suspended$/, 10, from);
  // Rumbles are asked every few frames: a few seconds' worth without a touch.
  await page.waitForTimeout(1000);
  expect(!phone.seen(/^log: vibrate:/, from), 'vibration was asked before a touch');
  const touched = phone.lines.length;
  await page.touchscreen.tap(Phone.width / 2, Phone.height / 2);
  await phone.waitForLine(/^log: audio: running$/, 10, touched);
  const vibrated = (await phone.waitForLine(/^log: vibrate: (.*)$/, 10, touched)).match[1];
  expect(vibrated === JSON.stringify([10, 10, 10, 10, 10, 10, 10, 10, 10]),
         `a half-strength rumble of 100 ms vibrated ${vibrated}`);
  await page.evaluate(() => Module.brixelDataFolder.whenSaved());
  for (const walBytes of [64 * 1024, 4 * 1024 * 1024]) {
    const { copies, floors } = await timeCopies(page, walBytes);
    const [copy, floor] = [median(copies), median(floors)];
    figure(`a copy of the data folder to IndexedDB with an 8 KB database and a ${walBytes / 1024} KB ` +
           `write-ahead log: median ${copy.toFixed(1)} ms, beside ${floor.toFixed(1)} ms for ` +
           `one IndexedDB transaction putting the same bytes (${(copy / floor).toFixed(1)}x)`);
  }

  const early = await load('early');
  expect(early.deviceId === first.deviceId, 'the device id changed across a reload');
  await page.evaluate(() => Module.brixelDataFolder.whenSaved());

  await load('read');
  const read = (await said('read')).line.read;
  expect(read === '30', `after a reload the persisted file holds "${read}"`);
  const timed = (await said('timed')).line.timed;
  const floor = await page.evaluate(async (count) => {
    const timings = [];
    for (let i = 0; i < count; ++i) {
      const start = performance.now();
      const answer = await fetch('/echo', {
        method: 'POST', body: 'coins=30', cache: 'no-store',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      });
      await answer.text();
      timings.push(performance.now() - start);
    }
    return timings;
  }, timed.length);
  figure(`a request to the page's server, from send to the frame's poll that completes it: ` +
         `median ${median(timed).toFixed(1)} ms, beside ${median(floor).toFixed(1)} ms for a bare ` +
         `fetch and its text (${(median(timed) / median(floor)).toFixed(1)}x; it completes at the ` +
         `first animation frame after its answer)`);
  faults.push(...phone.failures);
} catch (error) {
  faults.push(error.stack || String(error), ...phone.failures);
} finally {
  await phone.close();
  server.close();
}
if (faults.length) {
  console.error(faults.join('\n'));
  process.exit(1);
}
console.log('the browser\'s backends: as expected in chromium');
