// The browser build played by touch in headless chromium at a phone's viewport,
// against a gm-server of the test's own that serves the page:
//   - the page loads and draws (the time to its first frame is printed);
//   - level 1 is played to its end by touch: a move tapped, the gauge stopped with a tap;
//   - the payout shows and its coins land;
//   - the page is reloaded and the coins and level are still there, and the same
//     device is still the same player;
//   - gm-server's database holds the level's progress record;
//   - a frame of the fight matches the golden image of its own;
//   - no console error, uncaught exception, failed request or error answer on the way.
//
//   node play-by-touch.mjs GM_SERVER WEB_ROOT OUTPUT_DIR
//
// BRIXEL_BLESS_GOLDEN=1 accepts the fight's frame as the golden image instead.
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchPhone, Phone } from './harness/browser.mjs';
import { startGmServer } from './harness/gm-server.mjs';
import { compareImages } from './harness/images.mjs';
import { copyDataFolder, query } from './harness/storage.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [binary, webRoot, output] = process.argv.slice(2);
const games = path.join(here, '..', '..', 'server', 'games.example.json');
const golden = path.join(here, 'golden', 'fight.png');
// The page's data folder: IDBFS keeps it in an IndexedDB database of this name.
const DataFolder = '/brixel-fight';
// SwiftShader draws the same frame alike run to run, but the fight's frame is caught
// live: the fighters' idle sway moves a few pixels between runs.
const GoldenTolerance = { channelTolerance: 5, maxFailedShare: 0.01 };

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

function figure(name, value) {
  console.log(`figure: ${name}: ${value}`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Taps the move, then the gauge, again and again until the game-over panel opens:
// whatever the game shows, each tap is one a player could make (a tap where no
// button is lands on the touch catcher, which takes it only while the gauge swings).
async function playLevelByTouch(phone, from) {
  const ended = /GameoverPanel/;
  const deadline = Date.now() + 300_000;
  let moves = 0;
  while (!phone.seen(ended, from)) {
    if (Date.now() > deadline) {
      throw new Error(`the level did not end within 300 s of play (${moves} moves tapped)`);
    }
    await phone.page.touchscreen.tap(Points.move.x, Points.move.y);
    ++moves;
    await phone.page.waitForTimeout(1500);
    if (phone.seen(ended, from)) {
      break;
    }
    await phone.page.touchscreen.tap(Points.gauge.x, Points.gauge.y);
    await phone.page.waitForTimeout(2500);
  }
  return moves;
}

async function stats(phone, folder) {
  const copied = await copyDataFolder(phone.page, DataFolder, folder);
  const settings = path.join(folder, 'settings.db');
  if (!existsSync(settings)) {
    throw new Error(`the page's data folder holds no settings.db (it holds: ${copied.join(', ') || 'nothing'})`);
  }
  const rows = query(settings, "SELECT key, value FROM settings WHERE key IN ('CurrencyAmount', 'PlayerLevel')");
  return Object.fromEntries(rows.map((row) => [row.key, Number(row.value)]));
}

async function main() {
  rmSync(output, { recursive: true, force: true });
  mkdirSync(output, { recursive: true });
  const server = await startGmServer({ binary, games, webRoot, folder: output });
  const phone = await launchPhone({
    consoleLog: path.join(output, 'console.log'),
    initScript: path.join(here, 'harness', 'page-probe.js'),
  });
  const problems = [];
  try {
    await phone.page.goto(`${server.url}/`);
    const first = await phone.waitForLine(/brixel-test: first frame drawn at ([\d.]+) ms/, 120);
    figure('navigation to first drawn frame', `${Number(first.match[1]).toFixed(0)} ms`);

    const playStart = first.index;
    await phone.waitForLine(/End TRANSITION/, 120, playStart);
    const fightStart = await phone.page.evaluate(() => performance.now());
    const moves = await playLevelByTouch(phone, playStart);
    const frames = await phone.page.evaluate((since) => window.brixelProbe.framesSince(since), fightStart);
    const intervals = frames.slice(1).map(([start], i) => start - frames[i][0]);
    figure('fight frame interval (median, headless chromium, SwiftShader)', `${median(intervals).toFixed(1)} ms`);
    figure('fight frame callback (median)', `${median(frames.map(([, took]) => took)).toFixed(1)} ms`);
    console.log(`the level ended after ${moves} moves tapped`);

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
    const before = await stats(phone, path.join(output, 'before-reload'));
    if (!(before.CurrencyAmount >= 100 && before.CurrencyAmount <= 199)) {
      problems.push(`after the payout the stored coins are ${before.CurrencyAmount}, not the score of 100 to 199`);
    }
    if (!(before.PlayerLevel === 1 || before.PlayerLevel === 2)) {
      problems.push(`after level 1 the stored level is ${before.PlayerLevel}`);
    }

    // Right after the payout, as a player closing the tab would.
    const reloadFrom = phone.lines.length;
    await phone.page.reload();
    await phone.waitForLine(/brixel-test: first frame drawn at/, 120, reloadFrom);
    await phone.waitForLine(/End TRANSITION/, 120, reloadFrom);
    // The level's fight, the player's first turn: the action bar is up.
    await phone.page.waitForTimeout(4000);
    const shot = await phone.page.screenshot({ scale: 'css' });
    writeFileSync(path.join(output, 'fight.png'), shot);
    const after = await stats(phone, path.join(output, 'after-reload'));
    if (after.CurrencyAmount !== before.CurrencyAmount || after.PlayerLevel !== before.PlayerLevel) {
      problems.push(`after the reload the page holds ${JSON.stringify(after)}, before it ${JSON.stringify(before)}`);
    }

    if (process.env.BRIXEL_BLESS_GOLDEN === '1') {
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
  const steps = query(server.database, "SELECT step_name, status, step_count FROM progress_tallies WHERE step_name = 'L001'");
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

main().catch((error) => {
  console.error(`FAILED: ${error.stack || error}\n(files in ${output})`);
  process.exit(1);
});
