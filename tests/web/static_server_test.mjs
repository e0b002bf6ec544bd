// The page's server sends the build's precompressed copies with Content-Encoding to a browser
// that accepts them, and the files themselves to one that does not.
// Usage: node tests/web/static_server_test.mjs
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync, utimesSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync, brotliCompressSync, gunzipSync, brotliDecompressSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { serveStatic, acceptedEncodings } = await import(path.join(here, '../../scripts/web/static-server.mjs'));

const dir = mkdtempSync(path.join(tmpdir(), 'grumkin-static-'));
const wasm = Buffer.from('\0asm' + 'x'.repeat(5000));
writeFileSync(path.join(dir, 'grumkin.wasm'), wasm);
writeFileSync(path.join(dir, 'grumkin.wasm.gz'), gzipSync(wasm));
writeFileSync(path.join(dir, 'grumkin.wasm.br'), brotliCompressSync(wasm));
const js = Buffer.from('console.log(1);'.repeat(200));
writeFileSync(path.join(dir, 'grumkin.js'), js);
writeFileSync(path.join(dir, 'grumkin.js.gz'), gzipSync(Buffer.from('an older build')));
// The copy is older than the file: a stale one, never to be sent.
utimesSync(path.join(dir, 'grumkin.js.gz'), new Date(2000, 1, 1), new Date(2000, 1, 1));
writeFileSync(path.join(dir, 'probe.txt'), 'success\n');
writeFileSync(path.join(dir, 'probe.txt.gz'), gzipSync(Buffer.from('success\n')));

const get = (url, acceptEncoding) =>
  new Promise((resolve, reject) => {
    const headers = acceptEncoding === undefined ? {} : { 'Accept-Encoding': acceptEncoding };
    request(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (c) => parts.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject).end();
  });
const decoded = (r) =>
  r.headers['content-encoding'] === 'br' ? brotliDecompressSync(r.body)
  : r.headers['content-encoding'] === 'gzip' ? gunzipSync(r.body) : r.body;

const s = await serveStatic(dir);
try {
  const cases = [
    { file: '/grumkin.wasm', accept: 'gzip, deflate, br', encoding: 'br', original: wasm },
    { file: '/grumkin.wasm', accept: 'gzip', encoding: 'gzip', original: wasm },
    { file: '/grumkin.wasm', accept: 'br;q=0, gzip;q=0.8', encoding: 'gzip', original: wasm },
    { file: '/grumkin.wasm', accept: undefined, encoding: undefined, original: wasm },
    { file: '/grumkin.wasm', accept: 'identity', encoding: undefined, original: wasm },
    { file: '/grumkin.js', accept: 'gzip, br', encoding: undefined, original: js },
    { file: '/probe.txt', accept: 'gzip', encoding: undefined, original: Buffer.from('success\n') },
  ];
  for (const c of cases) {
    const r = await get(s.url(c.file), c.accept);
    const what = `${c.file} with Accept-Encoding ${c.accept}`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers['content-encoding'], c.encoding, what);
    assert.equal(Number(r.headers['content-length']), r.body.length, what);
    assert.deepEqual(decoded(r), c.original, what);
    if (c.file !== '/probe.txt') assert.equal(r.headers['vary'], 'Accept-Encoding', what);
  }
  // A repeat load revalidates: unchanged since the copy it holds, the file is not sent again.
  const first = await get(s.url('/grumkin.wasm'), 'gzip');
  const again = await new Promise((resolve, reject) => {
    request(s.url('/grumkin.wasm'), { headers: { 'If-Modified-Since': first.headers['last-modified'] } }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode));
    }).on('error', reject).end();
  });
  assert.equal(again, 304);
  const wasmType = await get(s.url('/grumkin.wasm'), 'br');
  assert.equal(wasmType.headers['content-type'], 'application/wasm', 'the type of the file, not of its copy');
  assert.deepEqual([...acceptedEncodings(' GZIP ;q=1, br;q=0')], ['gzip']);
  console.log('static server test passed');
} finally {
  s.server.close();
  rmSync(dir, { recursive: true, force: true });
}
