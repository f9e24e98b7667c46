// What the page keeps on the device and what gm-server stored, read as another
// program would: the game's data folder straight from the browser's IndexedDB
// (where emscripten's IDBFS copies it), its settings database and gm-server's
// database through the sqlite3 command.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';

export function query(database, sql) {
  const text = execFileSync('sqlite3', ['-readonly', '-json', database, sql], { encoding: 'utf8' });
  return text.trim() === '' ? [] : JSON.parse(text);
}

// Every file of the page's data folder `mount` as IndexedDB holds it, copied under
// `folder`; the paths copied.
export async function copyDataFolder(page, mount, folder) {
  const files = await page.evaluate(
    (mount) =>
      new Promise((resolve, reject) => {
        const opening = indexedDB.open(mount);
        opening.onerror = () => reject(new Error(`IndexedDB ${mount}: ${opening.error}`));
        opening.onsuccess = () => {
          const database = opening.result;
          if (!database.objectStoreNames.contains('FILE_DATA')) {
            resolve({});
            return;
          }
          const store = database.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
          const found = {};
          store.openCursor().onsuccess = (event) => {
            const cursor = event.target.result;
            if (!cursor) {
              resolve(found);
              return;
            }
            const { contents } = cursor.value;
            if (contents) {
              let binary = '';
              for (const byte of new Uint8Array(contents)) {
                binary += String.fromCharCode(byte);
              }
              found[cursor.key] = btoa(binary);
            }
            cursor.continue();
          };
        };
      }),
    mount,
  );
  mkdirSync(folder, { recursive: true });
  for (const [name, base64] of Object.entries(files)) {
    writeFileSync(path.join(folder, path.basename(name)), Buffer.from(base64, 'base64'));
  }
  return Object.keys(files);
}
