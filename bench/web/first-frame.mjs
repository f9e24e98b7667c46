// Time from navigation to the first drawn frame of the web build, beside its floor, a page
// that only clears a WebGL 2 canvas (floor.html), both served by one gm-server from one
// folder and loaded alternately in fresh browsers at the browser test's phone viewport;
// medians of five each.
//
//   node first-frame.mjs GM_SERVER WEB_ROOT OUTPUT_DIR
import { copyFileSync, mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchPhone } from '../../tests/web/harness/browser.mjs';
import { startGmServer } from '../../tests/web/harness/gm-server.mjs';
import { copyForServing } from '../../tests/web/harness/served-folder.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [binary, webRoot, output] = process.argv.slice(2);
const games = path.join(here, '..', '..', 'server', 'games.example.json');

rmSync(output, { recursive: true, force: true });
mkdirSync(output, { recursive: true });
const served = copyForServing(webRoot, path.join(output, 'web'), games);
copyFileSync(path.join(here, 'floor.html'), path.join(served, 'floor.html'));
const server = await startGmServer({ binary, games, webRoot: served, folder: output });

const times = { floor: [], game: [] };
try {
  for (let run = 0; run < 5; ++run) {
    for (const [name, page] of [['floor', 'floor.html'], ['game', '']]) {
      const phone = await launchPhone({
        consoleLog: path.join(output, 'console.log'),
        initScript: path.join(here, '..', '..', 'tests', 'web', 'harness', 'page-probe.js'),
      });
      try {
        await phone.page.goto(`${server.url}/${page}`);
        const first = await phone.waitForLine(/brixel-test: first frame drawn at ([\d.]+) ms/, 120);
        times[name].push(Number(first.match[1]));
      } finally {
        await phone.close();
      }
    }
  }
} finally {
  await server.stop();
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const floor = median(times.floor);
const measured = median(times.game);
console.log(`first drawn frame, an empty WebGL 2 page: ${floor.toFixed(0)} ms`);
console.log(`first drawn frame, the game: ${measured.toFixed(0)} ms (${(measured / floor).toFixed(1)}x)`);
