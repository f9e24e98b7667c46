// The browser build played by touch in headless chromium at a phone's viewport,
// against a gm-server of the test's own that serves the page:
//   - the page loads and draws (the time to its first frame is printed);
//   - level 1 is played to its end by touch: a move tapped, the gauge stopped with a tap;
//   - the payout shows and its coins land;
//   - the page is reloaded and the coins and level are still there, and the same
//     device is still the same player;
//   - gm-server's database holds the level's progress record;
//   - the fight's first frame with the move buttons up matches a golden image of its own;
//   - no console error, uncaught exception, failed request or error answer on the way.
//
//   node play-by-touch.mjs GM_SERVER WEB_ROOT OUTPUT_DIR
//
// BRIXEL_BLESS_GOLDEN=1 accepts the fight's frame as the golden image instead.
// BRIXEL_DEVICE_SCALE=N plays at N device pixels per CSS pixel instead of the phone's 3
// (to measure frame times at another size); the golden image is then not compared.
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchPhone, Phone } from './harness/browser.mjs';
import { startGmServer } from './harness/gm-server.mjs';
import { compareImages } from './harness/images.mjs';
import { copyForServing } from './harness/served-folder.mjs';
import { copyDataFolder, query } from './harness/storage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [binary, webRoot, output] = process.argv.slice(2);
const games = path.join(here, '..', '..', 'server', 'games.example.json');
const deviceScaleFactor = Number(process.env.BRIXEL_DEVICE_SCALE || Phone.deviceScaleFactor);
const golden = path.join(here, 'golden', 'fight.png');
// The page's data folder: IDBFS keeps it in an IndexedDB database of this name.
const DataFolder = '/brixel-fight';

// Where the screens' buttons are, from their layout in assets/Scenes/Game.json: the
// canvases scale a 1080×1920 reference to the screen, halfway between width and height.
const uiScale = Math.sqrt((Phone.width / 1080) * (Phone.height / 1920));
const Points = {
  // The action bar's middle move: anchored at the bottom centre, 260 reference units up.
  move: { x: Phone.width / 2, y: Phone.height - 260 * uiScale },
  // Anywhere on the touch catcher stops the gauge; the middle of the screen is clear.
  gauge: { x: Phone.width / 2, y: Phone.height / 2 },
  // The game-over panel's claim (a win) and retry (a loss) buttons share one place,
  // 745 reference units below the centre.
  claim: { x: Phone.width / 2, y: Phone.height / 2 + 745 * uiScale },
};

// Level 1's progress step as gm-server tallies it.
const LevelRecord = "SELECT step_name, status, step_count FROM progress_tallies WHERE step_name = 'L001'";

const begun = Date.now();
function step(text) {
  console.log(`${((Date.now() - begun) / 1000).toFixed(1).padStart(6)} s  ${text}`);
}

function figure(name, value) {
  console.log(`figure: ${name}: ${value}`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Where the three move buttons (115 CSS pixels apart at this size) show their colour,
// clear of their white icons; with no button there the ring's grey mat shows instead.
const MoveButtonEdges = [-115, 0, 115].flatMap((offset) => [
  { x: Points.move.x + offset - 35, y: Points.move.y - 5 },
  { x: Points.move.x + offset + 35, y: Points.move.y - 5 },
]);

// SwiftShader draws a frame alike run to run, but this one is caught live, at any point
// of the fighters' idle sway: their outlines move by a pixel or two, so a pixel passes
// when one of the golden image's within 2 pixels matches it (the runs measured here
// differ in 0.06-0.12% of the pixels so, a missing button or bar in several percent).
// The three moves offered are drawn at random, so their icons are left out.
const GoldenTolerance = {
  channelTolerance: 16,
  shift: 2,
  maxFailedShare: 0.005,
  ignore: [-115, 0, 115].map((offset) => ({
    x: Points.move.x + offset - 40,
    y: Points.move.y - 40,
    width: 80,
    height: 80,
  })),
};

async function moveButtonsShown(phone) {
  const pixels = await phone.page.evaluate((points) => window.brixelProbe.pixels(points), MoveButtonEdges);
  return pixels.some((rgb) => Math.max(...rgb) - Math.min(...rgb) > 90);
}

// Plays as a person would, looking at the screen: once the move buttons show, taps the
// middle one, then taps the screen to stop the gauge; until the game-over panel opens.
// While no button shows (the blows, the bot's turn) it waits, tapping the screen now
// and then in case a gauge still swings.
async function playLevelByTouch(phone, from) {
  const ended = /GameoverPanel/;
  const deadline = Date.now() + 300_000;
  let moves = 0;
  let lastTap = Date.now();
  while (!phone.seen(ended, from)) {
    if (Date.now() > deadline) {
      throw new Error(`the level did not end within 300 s of play (${moves} moves tapped)`);
    }
    if (await moveButtonsShown(phone)) {
      await phone.page.touchscreen.tap(Points.move.x, Points.move.y);
      ++moves;
      await phone.page.waitForTimeout(800);
      await phone.page.touchscreen.tap(Points.gauge.x, Points.gauge.y);
      await phone.page.waitForTimeout(1000);
      lastTap = Date.now();
    } else if (Date.now() - lastTap > 6000) {
      await phone.page.touchscreen.tap(Points.gauge.x, Points.gauge.y);
      lastTap = Date.now();
    } else {
      await phone.page.waitForTimeout(250);
    }
  }
  return moves;
}

// The stored settings of the page under `keys`, as its IndexedDB holds them.
async function storedSettings(phone, folder, keys) {
  const copied = await copyDataFolder(phone.page, DataFolder, folder);
  const settings = path.join(folder, 'settings.db');
  if (!existsSync(settings)) {
    throw new Error(`the page's data folder holds no settings.db (it holds: ${copied.join(', ') || 'nothing'})`);
  }
  const rows = query(settings, `SELECT key, value FROM settings WHERE key IN (${keys.map((key) => `'${key}'`).join(', ')})`);
  return Object.fromEntries(rows.map((row) => [row.key, row.value]));
}

async function stats(phone, folder) {
  const stored = await storedSettings(phone, folder, ['CurrencyAmount', 'PlayerLevel']);
  return { CurrencyAmount: Number(stored.CurrencyAmount), PlayerLevel: Number(stored.PlayerLevel) };
}

// Until gm-server holds level 1's progress record and the page has dropped its own copy
// (the backend client's "gmPlayerProgress"): a record still kept at a reload goes out
// again after the next handshake, and the client logs that wait at its error level,
// which this test counts as a failure.
async function waitForTheLevelRecord(phone, database, folder) {
  for (let waited = 0; ; waited += 500) {
    if (query(database, LevelRecord).length > 0) {
      const kept = (await storedSettings(phone, folder, ['gmPlayerProgress'])).gmPlayerProgress ?? '';
      if (!kept.includes('"L001"')) {
        return;
      }
    }
    if (waited > 60_000) {
      throw new Error("level 1's progress record was not taken by gm-server and dropped by the page within 60 s");
    }
    await phone.page.waitForTimeout(500);
  }
}

async function main() {
  rmSync(output, { recursive: true, force: true });
  mkdirSync(output, { recursive: true });
  const served = copyForServing(webRoot, path.join(output, 'web'), games);
  const server = await startGmServer({ binary, games, webRoot: served, folder: output });
  const phone = await launchPhone({
    consoleLog: path.join(output, 'console.log'),
    initScript: path.join(here, 'harness', 'page-probe.js'),
    deviceScaleFactor,
  });
  const problems = [];
  try {
    await phone.page.goto(`${server.url}/`);
    const first = await phone.waitForLine(/brixel-test: first frame drawn at ([\d.]+) ms/, 120);
    figure('navigation to first drawn frame', `${Number(first.match[1]).toFixed(0)} ms`);

    step('the page drew its first frame');
    const playStart = first.index;
    await phone.waitForLine(/End TRANSITION/, 120, playStart);
    const fightStart = await phone.page.evaluate(() => performance.now());
    // The golden moment: the first frame of the player's first turn with the moves up.
    while (!(await moveButtonsShown(phone))) {
      await phone.page.waitForTimeout(100);
    }
    const shot = await phone.page.screenshot({ scale: 'css' });
    writeFileSync(path.join(output, 'fight.png'), shot);
    const moves = await playLevelByTouch(phone, playStart);
    const frames = await phone.page.evaluate((since) => window.brixelProbe.framesSince(since), fightStart);
    const intervals = frames.slice(1).map(([start], i) => start - frames[i][0]);
    const canvas = await phone.page.evaluate(() => {
      const { width, height } = document.querySelector('canvas');
      return `${width}x${height}`;
    });
    figure(`fight frame interval (median, headless chromium, SwiftShader, canvas ${canvas})`,
      `${median(intervals).toFixed(1)} ms over ${frames.length} frames`);
    figure('fight frame drawing in the page (median)', `${median(frames.map(([, took]) => took)).toFixed(1)} ms`);
    step(`the level ended after ${moves} moves tapped`);

    // The payout: the panel counts the score down, then the claim (or retry) button
    // takes it; the coins fly to the counter and, after the very first game, the game
    // reports the first level completed.
    await phone.page.waitForTimeout(2000);
    await phone.page.screenshot({ path: path.join(output, 'payout.png'), scale: 'css' });
    const landed = /FB_FirstLevelCompleted/;
    for (let taps = 0; !phone.seen(landed, playStart); ++taps) {
      if (taps >= 30) {
        throw new Error('the payout did not land after 30 taps on its button');
      }
      await phone.page.touchscreen.tap(Points.claim.x, Points.claim.y);
      await phone.page.waitForTimeout(1000);
    }
    step('the payout landed');
    // The level is raised in the same commit as its progress record, which may come a
    // moment after the coins land: what the reload must keep is read once that is stored.
    await waitForTheLevelRecord(phone, server.database, path.join(output, 'kept-records'));
    const before = await stats(phone, path.join(output, 'before-reload'));
    if (!(before.CurrencyAmount >= 100 && before.CurrencyAmount <= 199)) {
      problems.push(`after the payout the stored coins are ${before.CurrencyAmount}, not the score of 100 to 199`);
    }
    if (!(before.PlayerLevel === 1 || before.PlayerLevel === 2)) {
      problems.push(`after level 1 the stored level is ${before.PlayerLevel}`);
    }

    const reloadFrom = phone.lines.length;
    await phone.reload();
    await phone.waitForLine(/brixel-test: first frame drawn at/, 120, reloadFrom);
    await phone.waitForLine(/End TRANSITION/, 120, reloadFrom);
    step('reloaded: the fight is back');
    await phone.page.waitForTimeout(3000);
    await phone.page.screenshot({ path: path.join(output, 'after-reload.png'), scale: 'css' });
    const after = await stats(phone, path.join(output, 'after-reload'));
    if (after.CurrencyAmount !== before.CurrencyAmount || after.PlayerLevel !== before.PlayerLevel) {
      problems.push(`after the reload the page holds ${JSON.stringify(after)}, before it ${JSON.stringify(before)}`);
    }

    if (deviceScaleFactor !== Phone.deviceScaleFactor) {
      console.log(`the golden image is the phone's at ${Phone.deviceScaleFactor}x: not compared at ${deviceScaleFactor}x`);
    } else if (process.env.BRIXEL_BLESS_GOLDEN === '1') {
      mkdirSync(path.dirname(golden), { recursive: true });
      copyFileSync(path.join(output, 'fight.png'), golden);
      console.log(`blessed ${golden}`);
    } else if (!existsSync(golden)) {
      problems.push(`no golden image at ${golden}: BRIXEL_BLESS_GOLDEN=1 makes one`);
    } else {
      const comparison = await compareImages(phone.page.context(), readFileSync(golden), shot, GoldenTolerance);
      if (comparison.diff) {
        writeFileSync(path.join(output, 'fight-diff.png'), comparison.diff);
      }
      console.log(`fight frame against ${golden}: ${comparison.describe}`);
      if (!comparison.passes) {
        problems.push(`the fight's frame (${output}/fight.png) differs from the golden image: ${comparison.describe}`);
      }
    }
  } finally {
    await phone.close();
    const code = await server.stop();
    if (code !== 0) {
      problems.push(`gm-server exited with ${code} (${server.log})`);
    }
  }

  // One device, one player, whose handshake came again after the reload; level 1's
  // progress step reached the service.
  const players = query(server.database, 'SELECT player_id, handshake_count FROM players');
  if (players.length !== 1 || players[0].handshake_count < 2) {
    problems.push(`gm-server holds the players ${JSON.stringify(players)}, not one that came back after the reload`);
  }
  const steps = query(server.database, LevelRecord);
  if (steps.length === 0 || steps.every((step) => step.step_count < 1)) {
    problems.push(`gm-server holds no progress record of level 1: ${JSON.stringify(steps)}`);
  }

  problems.unshift(...phone.failures);
  if (problems.length > 0) {
    console.error(`FAILED (files in ${output}):\n- ${problems.join('\n- ')}`);
    process.exit(1);
  }
  console.log(`passed (files in ${output})`);
}

// A time-out's signal still stops the server and the browser (their exit handlers).
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => process.exit(1));
}
main().catch((error) => {
  console.error(`FAILED: ${error.stack || error}\n(files in ${output})`);
  process.exit(1);
});
