// A static file server for a folder, as any plain web host serves it: no
// special headers (no cross-origin isolation), only the content types, and
// the caching headers of the chosen kind of host.  It reads each file at
// each request, so a build copied into the folder is deployed at once.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The caching headers of each kind of host, for a file's validators: none
// (the default), fresh for ten minutes (as project pages send), a date
// alone (which browsers keep for a tenth of the file's age), or to be
// checked again at every use.
const caching = {
  none: () => ({}),
  'max-age': (validators) => ({ 'Cache-Control': 'max-age=600', ...validators }),
  'last-modified': ({ 'Last-Modified': modified }) => ({ 'Last-Modified': modified }),
  'no-cache': (validators) => ({ 'Cache-Control': 'no-cache', ...validators }),
};
export const cachingModes = Object.keys(caching).filter((mode) => mode !== 'none');

// Whether the browser's copy is the file, by the validators of its request
// against those sent with the file.
function unchanged(request, headers) {
  const tag = request.headers['if-none-match'];
  if (tag !== undefined) return tag === headers.ETag;
  const since = request.headers['if-modified-since'];
  return since !== undefined && headers['Last-Modified'] !== undefined &&
    Date.parse(since) >= Date.parse(headers['Last-Modified']);
}

// Serves `folder` on 127.0.0.1 at a free port, with the caching headers of
// `options.caching` (a key of `caching`); resolves to {url, close, offline}:
// while `offline` is true, every connection is dropped, as by a host that
// cannot be reached.
export function serve(folder, options = {}) {
  const root = normalize(folder + sep);
  const headersOf = caching[options.caching || 'none'];
  if (!headersOf) throw new Error(`no such caching: ${options.caching}`);
  const site = { offline: false };
  const server = createServer(async (request, response) => {
    if (site.offline) {
      request.socket.destroy();
      return;
    }
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const [body, { mtime, size }] = await Promise.all([readFile(file), stat(file)]);
      const validators = { ETag: `"${size.toString(16)}-${mtime.getTime().toString(16)}"`,
        'Last-Modified': new Date(Math.floor(mtime.getTime() / 1000) * 1000).toUTCString() };
      const headers = headersOf(validators);
      if (unchanged(request, headers)) {
        response.writeHead(304, headers).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', ...headers })
        .end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve(Object.assign(site, {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => {
          server.close();
          server.closeAllConnections();
        },
      }));
    });
  });
}

// As a program: serve.mjs FOLDER [CACHING] serves the folder until stopped.
if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve(process.argv[2] || '.', { caching: process.argv[3] });
  console.log(server.url);
}
