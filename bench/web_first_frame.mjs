// The browser build on a phone-sized screen (915 x 412 CSS px at a device pixel ratio of 2.625), one
// or more builds side by side in one run, their runs taken in turn so a busy machine weighs on each
// alike (a new browser profile for each run):
// - the whole page's download: the bytes the page fetched, counted as the files' gzip and brotli
//   copies beside them (what a server sending them precompressed transfers);
// - the first menu picture on screen as a player sees it, on a fresh load (empty cache) and on a
//   repeat load (the same address opened again; once the build's service worker, when it has one,
//   is active, so its cache serves the page): the first picture the browser put on the screen (its
//   screencast, polled from outside the page) that shows the menu as it rests, the cover gone;
// - beside it the page's own mark (Module.grumkinFirstFrameMs) and where the difference between the
//   two goes: from the mark to the browser's next frame (requestAnimationFrame), and from there to
//   the picture on screen;
// - the breakdown of the load (the files in, main, IndexedDB loaded, store open, window), in ms
//   after navigation start;
// - the longest gap between frames while the store's writes are on their way (the game kept after a
//   move), beside the same page's longest gap while nothing is written.
// Usage: node bench/web_first_frame.mjs [RUNS] BUILD_WEB_DIR...
//        (a lone directory argument keeps the old form: node bench/web_first_frame.mjs DIR [RUNS])
import { existsSync, statSync } from 'node:fs';
import path from 'node:path';
import { inflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { serveStatic } = await import(path.join(here, '../scripts/web/static-server.mjs'));
const { Browser } = await import(path.join(here, '../tests/web/chromium.mjs'));

let args = process.argv.slice(2);
let runs = 5;
if (args.length && /^\d+$/.test(args[0])) runs = Number(args.shift());
else if (args.length === 2 && /^\d+$/.test(args[1])) runs = Number(args.pop());
const dirs = args.length ? args : ['build-web/web'];
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, mobile: true,
                screenOrientation: { type: 'landscapePrimary', angle: 90 } };
const median = (v) => { const s = v.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
                        return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A PNG's pixels (8-bit RGB or RGBA, not interlaced), as Chromium's screencast sends them.
function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, type = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const kind = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9]; }
    if (kind === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels: out };
}

// The share of pixels of `a` and `b` that match within a small tolerance.
function likeness(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 0;
  let same = 0, all = 0;
  for (let i = 0; i < a.width * a.height; i += 3) {
    let d = 0;
    for (let k = 0; k < 3; ++k) d += Math.abs(a.pixels[i * a.channels + k] - b.pixels[i * b.channels + k]);
    if (d < 24) ++same;
    ++all;
  }
  return same / all;
}

const measure = `(() => {
  const entry = (name) => performance.getEntriesByName(name)[0];
  const resources = performance.getEntriesByType('resource');
  const file = (f) => { const e = resources.find((r) => r.name.endsWith(f)); return e ? e.responseEnd : NaN; };
  const mark = (m) => { const e = entry(m); return e ? e.startTime : NaN; };
  return { timeOrigin: performance.timeOrigin, mark: Module.grumkinFirstFrameMs, next_frame: Module.benchNextFrameMs,
           js: file('grumkin.js'), wasm: file('grumkin.wasm'), data: file('grumkin.data'),
           main: mark('grumkin-main'), loaded: mark('grumkin-store-loaded'), store: mark('grumkin-store'), window: mark('grumkin-window'),
           files: [location.pathname, ...resources.map((r) => new URL(r.name).pathname)],
           by_worker: (performance.getEntriesByType('navigation')[0] || {}).workerStart > 0,
           bytes: resources.reduce((n, r) => n + (r.transferSize || 0), 0) };
})()`;
// The frame after the page's mark: when the browser next runs the page's frame callbacks.
const afterMark = `(() => { const was = Module.onFirstFrame;
  Module.onFirstFrame = () => { if (was) was(); requestAnimationFrame(() => { Module.benchNextFrameMs = performance.now(); }); }; })()`;

const servers = await Promise.all(dirs.map((d) => serveStatic(d)));
const results = dirs.map(() => ({ fresh: [], repeat: [], gaps: [] }));

// The page's files as a server sending precompressed copies would send them.
function download(dir, files) {
  const seen = new Set();
  const size = (f) => { try { return statSync(f).size; } catch { return NaN; } };
  let gzip = 0, brotli = 0, plain = 0;
  for (let f of files) {
    if (f === '/' || f.endsWith('/')) f += 'index.html';
    if (seen.has(f)) continue;
    seen.add(f);
    const local = path.join(dir, decodeURIComponent(f));
    const raw = size(local);
    if (!Number.isFinite(raw)) continue;
    plain += raw;
    gzip += Number.isFinite(size(local + '.gz')) ? size(local + '.gz') : raw;
    brotli += Number.isFinite(size(local + '.br')) ? size(local + '.br') : raw;
  }
  return { plain, gzip, brotli };
}

async function oneRun(k, i) {
  const server = servers[k];
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage();
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Emulation.setDeviceMetricsOverride', phone);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.send('Page.addScriptToEvaluateOnNewDocument', {
      source: `Object.defineProperty(window, 'Module', { configurable: true, set(m) {
                 delete window.Module; window.Module = m; ${afterMark}; }, get() { return undefined; } });` });
    const url = server.url(`/index.html?run=${i}`);
    const worker = existsSync(path.join(dirs[k], 'sw.js'));
    for (const kind of ['fresh', 'repeat']) {
      if (kind === 'repeat' && worker) {
        await page.waitFor(`navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === 'activated'))`,
                           { what: 'the service worker' });
      }
      // Every picture the browser puts on the screen, a small copy of each, with its time.
      const frames = [];
      const listener = (m) => {
        if (m.sessionId !== page.sessionId || m.method !== 'Page.screencastFrame') return;
        frames.push({ at: m.params.metadata.timestamp * 1000, png: m.params.data });
        page.send('Page.screencastFrameAck', { sessionId: m.params.sessionId }).catch(() => {});
      };
      browser.on(listener);
      await page.send('Page.startScreencast', { format: 'png', maxWidth: 305, maxHeight: 137, everyNthFrame: 1 });
      const loaded = page.waitForEvent('Page.loadEventFired');
      await page.send('Page.navigate', { url });
      await loaded;
      await page.waitFor(`window.Module && Module.grumkinState && Module.grumkinState.scene === "menuScene" &&
                          Module.grumkinState.settled && Module.grumkinState.sceneFrames > 30`, { what: 'the menu at rest' });
      await sleep(300);
      await page.send('Page.stopScreencast');
      browser.listeners.splice(browser.listeners.indexOf(listener), 1);
      const m = await page.evaluate(measure);
      // The menu at rest is the last picture; the first that looks like it is when a player saw it.
      const pictures = frames.map((f) => ({ at: f.at - m.timeOrigin, image: decodePng(Buffer.from(f.png, 'base64')) }));
      const last = pictures[pictures.length - 1];
      // After the last picture that does not (a reload starts from the old page's menu, then the cover).
      const looks = pictures.map((p) => likeness(p.image, last.image) > 0.97);
      const cover = looks.lastIndexOf(false);
      const seen = cover >= 0 ? pictures[cover + 1] : undefined;
      m.on_screen = seen ? seen.at : NaN;
      results[k][kind].push(m);
    }
    // Frame gaps, at the user's turn in a game: a second with nothing written, then the move (the
    // game kept, the bots' moves after it, each kept) and the second after it.
    await page.evaluate(`(() => { Module.benchFrames = []; Module.benchWriting = [];
      const tick = (t) => { Module.benchFrames.push(t);
        const q = Module.grumkinStore; Module.benchWriting.push(q ? q.inFlight > 0 : false);
        requestAnimationFrame(tick); };
      requestAnimationFrame(tick); })()`);
    const tap = async (p) => { const { x, y } = JSON.parse(p); await page.tap(x, y); };
    const start = await page.evaluate('Module.ccall("grumkin_tap_point", "string", ["string"], ["start"])');
    if (start) await tap(start);
    await page.waitFor(`Module.grumkinState.scene === "GameScene" && Module.grumkinState.settled &&
                        Module.ccall("grumkin_next_tap", "string", [], [])`, { what: 'the user\'s turn', timeoutMs: 60000 });
    await sleep(500);
    const quietFrom = await page.evaluate('Module.benchFrames.length');
    await sleep(1000);
    const moveFrom = await page.evaluate('Module.benchFrames.length');
    const next = await page.evaluate('Module.ccall("grumkin_next_tap", "string", [], [])');
    if (next) await tap(next);
    await sleep(1500);
    const f = await page.evaluate('({ t: Module.benchFrames, w: Module.benchWriting })');
    const gapsOf = (from, to, only) => {
      let longest = 0;
      for (let j = from + 1; j < to; ++j) if (!only || f.w[j] || f.w[j - 1]) longest = Math.max(longest, f.t[j] - f.t[j - 1]);
      return longest;
    };
    results[k].gaps.push({ quiet: gapsOf(quietFrom, moveFrom), move: gapsOf(moveFrom, f.t.length),
                           writing: gapsOf(moveFrom, f.t.length, true), writingFrames: f.w.slice(moveFrom).filter((x) => x).length });
  } finally {
    await browser.close();
  }
}

try {
  for (let i = 0; i < runs; ++i)
    for (let k = 0; k < dirs.length; ++k) await oneRun(k, i);
} finally {
  for (const s of servers) s.server.close();
}

const keys = ['on_screen', 'mark', 'next_frame', 'js', 'wasm', 'data', 'main', 'loaded', 'store', 'window'];
const kb = (n) => `${(n / 1024).toFixed(0)} KiB (${(n / 1e6).toFixed(3)} MB)`;
const med = (list, f) => median(list.map((x) => { const v = f(x); return v === undefined ? NaN : v; }));
console.log(`${phone.width}x${phone.height} at ${phone.deviceScaleFactor}, ${runs} runs of each build in turn; medians, ms after navigation start`);
const table = [];
dirs.forEach((dir, k) => {
  const r = results[k];
  const d = download(dir, r.fresh[0].files);
  console.log(`\n${dir}`);
  console.log(`  download: ${kb(d.plain)} as files, ${kb(d.gzip)} gzip, ${kb(d.brotli)} brotli; ` +
              `the browser counted ${kb(median(r.fresh.map((x) => x.bytes)))} on a fresh load`);
  for (const kind of ['fresh', 'repeat']) {
    const parts = keys.map((key) => `${key} ${med(r[kind], (x) => x[key]).toFixed(0)}`);
    console.log(`  ${kind}: ${parts.join(', ')}`);
    console.log(`  ${kind} on screen: ${r[kind].map((x) => x.on_screen.toFixed(0)).join(' ')}; page's mark: ` +
                `${r[kind].map((x) => x.mark.toFixed(0)).join(' ')}` +
                (kind === 'repeat' ? `; page served by the service worker in ${r[kind].filter((x) => x.by_worker).length} of ${r[kind].length}` : ''));
    console.log(`  ${kind}, from the mark to the picture on screen: ${med(r[kind], (x) => x.on_screen - x.mark).toFixed(0)} ms, ` +
                `of which ${med(r[kind], (x) => x.next_frame - x.mark).toFixed(0)} until the browser's next frame and ` +
                `${med(r[kind], (x) => x.on_screen - x.next_frame).toFixed(0)} from there to the screen`);
  }
  const g = r.gaps;
  console.log(`  longest frame gap: ${median(g.map((x) => x.quiet)).toFixed(1)} ms with nothing written, ` +
              `${median(g.map((x) => x.move)).toFixed(1)} ms in the second after a move (the game kept), ` +
              `${median(g.map((x) => x.writing)).toFixed(1)} ms beside frames with a write on its way ` +
              `(${g.map((x) => x.writingFrames).join(' ')} such frames)`);
  table.push([dir, (d.brotli / 1e6).toFixed(3), (d.gzip / 1e6).toFixed(3), med(r.fresh, (x) => x.on_screen).toFixed(0),
              med(r.repeat, (x) => x.on_screen).toFixed(0), med(r.fresh, (x) => x.mark).toFixed(0),
              median(g.map((x) => x.quiet)).toFixed(1),
              g.some((x) => x.writingFrames) ? median(g.map((x) => x.writing)).toFixed(1) : 'none seen']);
});
// The builds side by side.
const head = ['build', 'br MB', 'gz MB', 'fresh ms', 'repeat ms', 'mark ms', 'gap quiet', 'gap writing'];
const widths = head.map((h, c) => Math.max(h.length, ...table.map((row) => row[c].length)));
console.log('');
for (const row of [head, ...table]) console.log(row.map((v, c) => (c ? v.padStart(widths[c]) : v.padEnd(widths[c]))).join('  '));
