// A gm-server of the test's own: a free loopback port, a database in a folder of
// the test's, the web build as its web root, stopped at the end.
import { spawn } from 'node:child_process';
import { openSync } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';

export async function startGmServer({ binary, games, webRoot, folder }) {
  const database = path.join(folder, 'gm.db');
  const log = path.join(folder, 'gm-server.log');
  const child = spawn(
    binary,
    ['--listen', '127.0.0.1:0', '--games', games, '--db', database, '--web-root', webRoot],
    { stdio: ['ignore', 'pipe', openSync(log, 'w')] },
  );
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`gm-server did not start within 10 s (${log})`)), 10000);
    child.on('exit', (code) => reject(new Error(`gm-server exited with ${code} (${log})`)));
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      const found = /^listening on (http:\/\/\S+)$/.exec(line);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
  });
  child.removeAllListeners('exit');
  // Not left behind when the test ends early, a time-out's signal among the ways.
  process.on('exit', () => child.kill('SIGTERM'));
  return {
    url,
    database,
    log,
    async stop() {
      if (child.exitCode !== null) {
        return child.exitCode;
      }
      const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
      child.kill('SIGTERM');
      return exited;
    },
  };
}
