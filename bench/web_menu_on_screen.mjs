// When a phone player first sees the menu: the cover gone and the menu's panel on screen, polled
// from outside the page (headless Chromium, 915 x 412 CSS px at 2.625), on a fresh load (a new
// profile) and on a repeat load (the same address again, once the page's service worker, if the
// build has one, holds its files). Several builds are measured turn about in the same run, so a
// busy machine weighs on each alike. Prints the medians, with the page's own first-frame mark.
// Usage: node bench/web_menu_on_screen.mjs RUNS BUILD_WEB_DIR...
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { serveStatic } = await import(path.join(here, '../scripts/web/static-server.mjs'));
const { Browser } = await import(path.join(here, '../tests/web/chromium.mjs'));

const runs = Number(process.argv[2] || 5);
const dirs = process.argv.slice(3);
if (!dirs.length) dirs.push('build-web/web');
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, mobile: true,
                screenOrientation: { type: 'landscapePrimary', angle: 90 } };
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const onScreen = `document.getElementById('loading').style.display === 'none' && window.Module && Module.grumkinState &&
                  Module.grumkinState.scene === 'menuScene'`;

/// Ms from the navigation's start until the menu is on screen, polled as fast as the page answers.
async function menuOnScreen(page, url) {
  const start = performance.now();
  await page.send('Page.navigate', { url });
  for (;;) {
    if (await page.evaluate(onScreen).catch(() => false)) break;
    if (performance.now() - start > 60000) throw new Error(`no menu on screen from ${url}`);
    await new Promise((r) => setTimeout(r, 5));
  }
  const seen = performance.now() - start;
  return { seen, mark: await page.evaluate('Module.grumkinFirstFrameMs') };
}

const servers = await Promise.all(dirs.map((d) => serveStatic(d)));
const rows = dirs.map(() => ({ fresh: [], repeat: [] }));
try {
  for (let i = 0; i < runs; ++i) {
    for (const [k, dir] of dirs.entries()) {
      const browser = await Browser.launch();
      try {
        const page = await browser.newPage();
        await page.send('Page.enable');
        await page.send('Runtime.enable');
        await page.send('Emulation.setDeviceMetricsOverride', phone);
        const url = servers[k].url(`/index.html?run=${i}`);
        rows[k].fresh.push(await menuOnScreen(page, url));
        if (existsSync(path.join(dir, 'sw.js'))) {
          await page.waitFor(`navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === 'activated'))`,
                             { what: 'the service worker' });
        }
        await new Promise((r) => setTimeout(r, 300));
        rows[k].repeat.push(await menuOnScreen(page, url));
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  for (const s of servers) s.server.close();
}
console.log(`${phone.width}x${phone.height} at ${phone.deviceScaleFactor}, ${runs} runs each, medians in ms after navigation`);
for (const [k, dir] of dirs.entries()) {
  for (const kind of ['fresh', 'repeat']) {
    const r = rows[k][kind];
    console.log(`${dir} ${kind}: menu on screen ${median(r.map((x) => x.seen)).toFixed(0)} ` +
                `(${r.map((x) => x.seen.toFixed(0)).join(' ')}), the page's own mark ${median(r.map((x) => x.mark)).toFixed(0)}`);
  }
}
