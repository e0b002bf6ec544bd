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

/// Serves files under `root` on 127.0.0.1; resolves to { server, port, url(path) }.
/// `hooks.override(pathname)` may answer a path itself with { status, body } (the tests' probe cases).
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
    const special = hooks.override && hooks.override(pathname);
    if (special) {
      res.writeHead(special.status, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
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
    res.writeHead(200, {
      'Content-Type': types[path.extname(real)] || 'application/octet-stream',
      'Content-Length': stat.size,
      'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') res.end();
    else createReadStream(real).pipe(res);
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
