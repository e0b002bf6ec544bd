// A static file server for the browser build, on loopback only.
// Usage: node scripts/web/static-server.mjs DIR [PORT]   (PORT 0 or absent: one the system picks)
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// The build writes FILE.br and FILE.gz beside these; they are sent in place of FILE, with
// Content-Encoding, to a browser that accepts them.
const encodings = [['br', '.br'], ['gzip', '.gz']];
const precompressible = (file) => ['.wasm', '.js', '.data', '.html'].includes(path.extname(file));

/// Which encodings an Accept-Encoding header allows (a q of 0 refuses one).
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name.trim() && !(q && Number(q.slice(2)) === 0)) accepted.add(name.trim());
  }
  return accepted;
}

/// The compressed copy of `file` to send, or null: only a copy at least as new as the file itself,
/// so a stale one from an earlier build is never served.
async function precompressed(file, stat, acceptHeader) {
  if (!precompressible(file)) return null;
  const accepted = acceptedEncodings(acceptHeader);
  for (const [encoding, suffix] of encodings) {
    if (!accepted.has(encoding)) continue;
    const packed = await fs.stat(file + suffix).catch(() => null);
    if (packed && packed.isFile() && packed.mtimeMs >= stat.mtimeMs) return { encoding, file: file + suffix, size: packed.size };
  }
  return null;
}

/// Serves files under `root` on 127.0.0.1; resolves to { server, port, url(path) }.
/// `hooks.override(pathname)` may answer a path itself (or through a promise) with { status, body }
/// and an optional `type` (the tests' probe cases and rewritten files), or with { drop: true }, which
/// closes the connection unanswered, as a network that is gone does.
export async function serveStatic(root, port = 0, hooks = {}) {
  const base = await fs.realpath(root);
  const server = createServer(async (req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end('bad address\n');
      return;
    }
    // It may take its time, as a slow network does.
    const special = hooks.override && (await hooks.override(pathname));
    if (special && special.drop) {
      req.socket.destroy();
      return;
    }
    if (special) {
      res.writeHead(special.status, { 'Content-Type': special.type || 'text/plain', 'Cache-Control': 'no-store' });
      res.end(special.body);
      return;
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    // Only files inside the root, whatever the address says (no "..", no links out).
    const file = path.resolve(base, '.' + pathname);
    let real;
    try {
      real = await fs.realpath(file);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    if (real !== base && !real.startsWith(base + path.sep)) {
      res.writeHead(403, { 'Content-Type': 'text/plain' }).end('forbidden\n');
      return;
    }
    const stat = await fs.stat(real).catch(() => null);
    if (!stat || !stat.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(real)] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
      'Last-Modified': new Date(stat.mtimeMs).toUTCString(),
    };
    // A repeat load asks whether its copy is still good: a file unchanged since then is not sent again.
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (!Number.isNaN(since) && Math.floor(stat.mtimeMs / 1000) * 1000 <= since) {
      res.writeHead(304, { 'Cache-Control': 'no-cache', 'Last-Modified': headers['Last-Modified'],
                           ...(precompressible(real) ? { Vary: 'Accept-Encoding' } : {}) });
      res.end();
      return;
    }
    const packed = await precompressed(real, stat, req.headers['accept-encoding']);
    if (packed) {
      headers['Content-Encoding'] = packed.encoding;
      headers['Content-Length'] = packed.size;
    }
    if (precompressible(real)) headers['Vary'] = 'Accept-Encoding';
    res.writeHead(200, headers);
    if (req.method === 'HEAD') res.end();
    else createReadStream(packed ? packed.file : real).pipe(res);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  const actual = server.address().port;
  return { server, port: actual, url: (p) => `http://127.0.0.1:${actual}${p}` };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [root, port] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node scripts/web/static-server.mjs DIR [PORT]');
    process.exit(2);
  }
  const s = await serveStatic(root, Number(port || 0));
  console.log(`Serving ${root} on ${s.url('/')}  (Ctrl-C to stop)`);
}
