// Serves well-behaved and hostile answers on loopback, runs the fetch driver (the
// browser's web transport, built by em++) against them under node, and checks how each
// request ended. Usage: node fetch-over-loopback.mjs DRIVER.js
import { execFile } from 'node:child_process';
import http from 'node:http';
import zlib from 'node:zlib';

const driver = process.argv[2];
const form = 'who=tester%20%26%20co&note=%C3%A7ok%20g%C3%BCzel';
let heldConnectionClosed = false;
let chunkedOrContinueSeen = false;
let redirectFollowed = false;

const routes = {
  '/echo': (request, response, body) => {
    response.writeHead(200, { 'Content-Type': 'text/plain' });
    response.end(`${request.headers['content-type']}|${body}`);
  },
  '/busy': (request, response) => {
    response.writeHead(503);
    response.end('busy');
  },
  '/at-cap': (request, response) => response.end('x'.repeat(1000)),
  '/over-cap': (request, response) => response.end('x'.repeat(1001)),
  '/endless': (request, response) => {
    const chunk = Buffer.alloc(64 * 1024, 'x');
    const more = () => { while (!response.destroyed && response.write(chunk)); };
    response.on('drain', more);
    more();
  },
  '/bomb': (request, response) => {
    response.writeHead(200, { 'Content-Encoding': 'gzip' });
    response.end(zlib.gzipSync(Buffer.alloc(16 * 1024 * 1024)));
  },
  '/redirect': (request, response) => {
    response.writeHead(307, { Location: '/redirected' });
    response.end('moved');
  },
  '/redirected': (request, response) => {
    redirectFollowed = true;
    response.end('followed');
  },
  '/silent': () => {},
  '/cut': (request, response) => {
    response.writeHead(200, { 'Content-Length': '100' });
    response.write('x'.repeat(10));
    setTimeout(() => response.socket.destroy(), 20);
  },
  '/held': (request) => request.socket.on('close', () => { heldConnectionClosed = true; }),
  '/held-closed': (request, response) => response.end(heldConnectionClosed ? 'closed' : 'open'),
};

const server = http.createServer((request, response) => {
  if (request.headers['transfer-encoding'] || request.headers.expect) chunkedOrContinueSeen = true;
  const parts = [];
  request.on('data', (part) => parts.push(part));
  request.on('end', () => routes[request.url](request, response, Buffer.concat(parts).toString()));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

// A port nobody listens on: bound once, then closed.
const closed = http.createServer();
await new Promise((resolve) => closed.listen(0, '127.0.0.1', resolve));
const refusedUrl = `http://127.0.0.1:${closed.address().port}/x`;
await new Promise((resolve) => closed.close(resolve));

const cases = [
  { name: 'answered', path: '/echo', chunked: true,
    expect: { status: 200, failure: 'None', text: `application/x-www-form-urlencoded|${form}`, error: '' } },
  { name: 'a status that is not 2xx is still an answer', path: '/busy',
    expect: { status: 503, failure: 'None', text: 'busy', error: '' } },
  { name: 'a body exactly at the cap', path: '/at-cap', cap: 1000,
    expect: { status: 200, failure: 'None', bytes: 1000 } },
  { name: 'a body one byte past the cap', path: '/over-cap', cap: 1000,
    expect: { failure: 'TooLarge', error: 'Answer too large: more than 1000 bytes' } },
  { name: 'an endless body', path: '/endless', cap: 256 * 1024,
    expect: { failure: 'TooLarge' } },
  { name: 'a small body that inflates past the cap', path: '/bomb', cap: 1024 * 1024,
    expect: { failure: 'TooLarge' } },
  // node's fetch shows a redirect it does not follow as the 3xx answer it is, as curl does;
  // a browser hides it (a failure, checked in chromium).
  { name: 'a redirect is not followed', path: '/redirect',
    expect: { status: 307, failure: 'None', text: 'moved' } },
  { name: 'no answer within the timeout', path: '/silent', timeout: 1,
    expect: { status: 0, failure: 'TimedOut', errorHas: 'Timed out' } },
  { name: 'a body cut off part way', path: '/cut',
    expect: { status: 200, failure: 'CutOff', errorHas: 'cut off' } },
  { name: 'a refused connection', url: refusedUrl,
    expect: { status: 0, failure: 'Other', errorHas: 'Network error' } },
  { name: 'aborted', path: '/silent', abort: true,
    expect: { status: 0, failure: 'Aborted', error: 'Request aborted' } },
  // Let go of by the game while the server holds it: the connection must close.
  { name: 'let go', path: '/held', hold: true },
];

const output = await new Promise((resolve, reject) => {
  execFile(process.execPath, [driver, base, JSON.stringify(cases)], { timeout: 60000 },
    (error, stdout, stderr) => (error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve(stdout)));
});
const lines = output.trim().split('\n').map((line) => JSON.parse(line));
const results = Object.fromEntries(lines.filter((line) => line.name).map((line) => [line.name, line]));

const faults = [];
for (const c of cases.filter((c) => c.expect)) {
  const got = results[c.name];
  if (!got || !got.done) {
    faults.push(`${c.name}: never ended`);
    continue;
  }
  const { errorHas, ...exact } = c.expect;
  for (const [key, value] of Object.entries(exact)) {
    if (got[key] !== value) faults.push(`${c.name}: ${key} is ${JSON.stringify(got[key])}, not ${JSON.stringify(value)}`);
  }
  if (errorHas && !got.error.includes(errorHas)) faults.push(`${c.name}: error "${got.error}" lacks "${errorHas}"`);
}
if (lines.at(-1).completedOutsidePoll !== false) faults.push('a request completed outside WebClient::Poll');
if (lines.at(-1).heldConnectionsClosed !== true) faults.push('letting go of a request did not close its connection');
if (redirectFollowed) faults.push('a redirect was followed');
if (chunkedOrContinueSeen) faults.push('a header the browser may not send was sent');

server.closeAllConnections();
server.close();
if (faults.length) {
  console.error(faults.join('\n'));
  process.exit(1);
}
console.log(`fetch over loopback: ${cases.length} cases as expected`);
