// The web build as a server of the test's serves it: a copy of the folder, so that the
// build stays as `make web` left it, beside the game.json that whoever serves the page
// writes (the games file's first game).
import { cpSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';

export function copyForServing(webRoot, folder, games) {
  cpSync(webRoot, folder, { recursive: true });
  const [game] = JSON.parse(readFileSync(games, 'utf8')).games;
  writeFileSync(path.join(folder, 'game.json'), JSON.stringify({ gameId: game.gameId, secretKey: game.secretKey }));
  // A compressed copy of an older game.json would be served in its place.
  for (const stale of ['game.json.br', 'game.json.gz']) {
    rmSync(path.join(folder, stale), { force: true });
  }
  return folder;
}
