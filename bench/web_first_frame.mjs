// The browser build's first drawn frame on a phone-sized screen (915 x 412 CSS px at a device pixel
// ratio of 2.625), on a fresh load (empty cache) and on a repeat load (a reload), from the page's own
// Module.grumkinFirstFrameMs and the browser's performance timeline.
// Usage: node bench/web_first_frame.mjs [BUILD_WEB_DIR] [RUNS]
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { serveStatic } = await import(path.join(here, '../scripts/web/static-server.mjs'));
const { Browser } = await import(path.join(here, '../tests/web/chromium.mjs'));

const webDir = process.argv[2] || 'build-web/web';
const runs = Number(process.argv[3] || 5);
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, mobile: true,
                screenOrientation: { type: 'landscapePrimary', angle: 90 } };
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

// What one load took, in ms after navigation start.
const measure = `(() => {
  const entry = (name) => performance.getEntriesByName(name)[0];
  const file = (f) => { const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith(f));
                        return e ? e.responseEnd : NaN; };
  const mark = (m) => { const e = entry(m); return e ? e.startTime : NaN; };
  return { first_frame: Module.grumkinFirstFrameMs, js: file('grumkin.js'), wasm: file('grumkin.wasm'), data: file('grumkin.data'),
           main: mark('grumkin-main'), store: mark('grumkin-store'), window: mark('grumkin-window'),
           bytes: performance.getEntriesByType('resource').reduce((n, r) => n + (r.transferSize || 0), 0) };
})()`;

const server = await serveStatic(webDir);
const rows = { fresh: [], repeat: [] };
try {
  for (let i = 0; i < runs; ++i) {
    // A browser of its own for each run: a fresh profile, so the first load finds nothing cached.
    const browser = await Browser.launch();
    try {
      const page = await browser.newPage();
      await page.send('Page.enable');
      await page.send('Runtime.enable');
      await page.send('Emulation.setDeviceMetricsOverride', phone);
      for (const kind of ['fresh', 'repeat']) {
        const loaded = page.waitForEvent('Page.loadEventFired');
        await page.send('Page.navigate', { url: server.url(`/index.html?run=${i}`) });
        await loaded;
        await page.waitFor('window.Module && Module.grumkinFirstFrameMs !== undefined', { what: 'the first frame' });
        rows[kind].push(await page.evaluate(measure));
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  server.server.close();
}
const keys = ['first_frame', 'js', 'wasm', 'data', 'main', 'store', 'window'];
console.log(`${webDir}, ${phone.width}x${phone.height} at ${phone.deviceScaleFactor}, ${runs} runs, medians in ms after navigation`);
for (const kind of ['fresh', 'repeat']) {
  const r = rows[kind];
  const parts = keys.map((k) => `${k} ${Number(median(r.map((x) => x[k] ?? NaN))).toFixed(0)}`);
  console.log(`${kind}: ${parts.join(', ')}; transferred ${(median(r.map((x) => x.bytes)) / 1024).toFixed(0)} KiB`);
  console.log(`${kind} first frames: ${r.map((x) => x.first_frame.toFixed(0)).join(' ')}`);
}
