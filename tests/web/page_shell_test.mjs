// The page around the game, as a phone player meets it in headless Chromium (915 x 412 CSS px at
// 2.625, touch): the Arabic cover, hints and closed page, laid out right to left; the service
// worker that lets a second visit start off line, with the probe always on the network; a changed
// build replacing the cached one whole, and a half-changed one refused; reduced motion following
// the system while the page runs; fullscreen asked on the first tap, and the manifest's display.
// Screenshots of the cover, the menu, the off-line menu, the portrait hint and the closed page.
// Usage: node tests/web/page_shell_test.mjs [BUILD_WEB_DIR] [OUT_DIR]
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { Page, landscapePhone, withBrowser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const outDir = process.argv[3] || 'build-web/page-shell-test';
mkdirSync(outDir, { recursive: true });

const phone = landscapePhone(915, 412, 2.625);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The catalogue's texts (text/ui_texts.cpp) the page must show.
const arabic = {
  loading: 'جارٍ التحميل…',
  turn: 'أدر هاتفك ليصبح أفقيًا',
  closed: 'أُغلقت اللعبة.',
  reload: 'أعد تحميل الصفحة لتلعب من جديد.',
  canvas: 'لعبة الورق Grumkin. الأسهم للتنقل، ومفتاح Tab للانتقال بين الصفوف، ومفتاح Enter للعب، ومفتاح Escape للإيقاف المؤقت.',
};

// What the network does, switched by the steps below: every request the server sees is noted.
const net = {
  offline: false,      // every connection closed unanswered
  buildHash: null,     // sw.js served under this build hash instead of its own
  otherJs: false,      // grumkin.js served changed, as a half-deployed build would have it
  holdWasm: null,      // a promise the wasm's answer waits for
  seen: [],
};
const builtWorker = readFileSync(path.join(webDir, 'sw.js'), 'utf8');
const builtHash = /const BUILD = '([0-9a-f]+)';/.exec(builtWorker)[1];
const server = await serveStatic(webDir, 0, {
  async override(pathname) {
    net.seen.push({ pathname, offline: net.offline });
    if (net.offline) return { drop: true };
    if (pathname === '/sw.js' && net.buildHash) {
      return { status: 200, type: 'text/javascript; charset=utf-8',
               body: builtWorker.replace(`const BUILD = '${builtHash}';`, `const BUILD = '${net.buildHash}';`) };
    }
    if (pathname === '/grumkin.js' && net.otherJs) {
      return { status: 200, type: 'text/javascript; charset=utf-8',
               body: readFileSync(path.join(webDir, 'grumkin.js'), 'utf8') + '\n// another build\n' };
    }
    if (pathname === '/grumkin.wasm' && net.holdWasm) await net.holdWasm;
    return null;
  },
});
await withBrowser(server, async (browser) => {
  const openPage = async (url = 'about:blank') => {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const p = new Page(browser, sessionId, targetId);
    await p.send('Runtime.enable');
    await p.send('Page.enable');
    await p.send('Network.enable');
    await p.send('Emulation.setDeviceMetricsOverride', phone);
    await p.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    // Each answer the page received, and each request that failed, by file name.
    p.responses = [];
    p.failures = [];
    const urls = new Map();
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Network.requestWillBeSent') urls.set(m.params.requestId, m.params.request.url);
      if (m.method === 'Network.responseReceived') {
        p.responses.push({ file: new URL(m.params.response.url).pathname.slice(1),
                           fromWorker: !!m.params.response.fromServiceWorker, status: m.params.response.status });
      }
      if (m.method === 'Network.loadingFailed' && urls.has(m.params.requestId)) {
        p.failures.push(new URL(urls.get(m.params.requestId)).pathname.slice(1));
      }
    });
    if (url !== 'about:blank') await navigate(p, url);
    return p;
  };
  const navigate = async (p, url) => {
    await p.navigate(url);
  };
  const reload = async (p) => {
    await p.reload();
  };
  const menuUp = (p) => p.waitFor(
    `window.Module && Module.grumkinState && Module.grumkinState.scene === "menuScene" && Module.grumkinState.sceneFrames > 0 &&
     Module.grumkinState.settled && document.getElementById('loading').style.display === 'none' && Module.grumkinState`,
    { what: 'the menu on screen', timeoutMs: 60000 });
  const tapPoint = async (p, name) => {
    const at = await p.evaluate(`Module.ccall("grumkin_tap_point", "string", ["string"], [${JSON.stringify(name)}])`);
    return at ? JSON.parse(at) : null;
  };
  const tapObject = async (p, name) => {
    const at = await tapPoint(p, name);
    assert.ok(at, `the ${name} control can be tapped`);
    const before = (await p.evaluate('Module.grumkinState')).frame;
    await p.tap(at.x, at.y);
    await p.waitFor(`Module.grumkinState.frame >= ${before + 2}`, { what: `frames after a tap on ${name}` });
  };
  const cacheNames = (p) => p.evaluate(`caches.keys().then((k) => k.filter((n) => n.startsWith('grumkin-')).sort())`);
  const cachedFiles = (p, name) => p.evaluate(
    `caches.open(${JSON.stringify(name)}).then((c) => c.keys()).then((k) => k.map((r) => new URL(r.url).pathname.slice(1)).sort())`);
  const listed = Object.keys(JSON.parse(`{${/const FILES = \{\n([^}]*)\};/.exec(builtWorker)[1]
    .replace(/'/g, '"').replace(/,\n$/, '')}}`)).sort();
  const shot = async (p, name) => writeFileSync(path.join(outDir, name), await p.screenshot());

  // 1. The cover, held while the wasm is on its way: Arabic from the first pixel, right to left.
  let release;
  net.holdWasm = new Promise((r) => { release = r; });
  const page = await openPage();
  {
    const loaded = page.waitForEvent('Page.loadEventFired');
    await page.send('Page.navigate', { url: server.url('/index.html') });
    await page.waitFor(`document.querySelector('#loading .text') && document.readyState !== 'loading'`, { what: 'the cover' });
    const cover = await page.evaluate(`(() => {
      const rect = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, width: r.width, height: r.height }; };
      const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
      return { lang: document.documentElement.lang, dir: document.documentElement.dir, direction: getComputedStyle(document.body).direction,
               text: document.querySelector('#loading .text').textContent, cover: shown('loading'),
               turn: document.querySelector('#turn').textContent, closed: [...document.querySelectorAll('#closed div')].map((d) => d.textContent),
               label: document.getElementById('canvas').getAttribute('aria-label'),
               bar: rect(document.querySelector('#loading .bar')), fill: rect(document.querySelector('#loading .fill')) };
    })()`);
    assert.equal(cover.lang, 'ar', 'the page is in Arabic');
    assert.equal(cover.dir, 'rtl', 'and reads right to left');
    assert.equal(cover.direction, 'rtl');
    assert.ok(cover.cover, 'the cover shows while the wasm loads');
    assert.equal(cover.text, arabic.loading, 'the cover says it is loading, in Arabic');
    assert.equal(cover.turn, arabic.turn, 'the portrait hint is the catalogue\'s');
    assert.deepEqual(cover.closed, [arabic.closed, arabic.reload], 'the closed page is the catalogue\'s');
    assert.equal(cover.label, arabic.canvas, 'the canvas\'s label is the catalogue\'s');
    // The bar fills from the right, where an Arabic reader starts.
    assert.ok(Math.abs(cover.fill.right - cover.bar.right) < 1, `the bar fills from its right end ${JSON.stringify(cover)}`);
    await shot(page, 'cover.png');
    release();
    net.holdWasm = null;
    await loaded;
  }
  const firstMenu = await menuUp(page);
  assert.equal(await page.evaluate('navigator.serviceWorker.controller'), null, 'a first visit comes from the network');
  // Right to left leaves the canvas filling the screen and the live regions inside it, scrolling nothing.
  const layout = await page.evaluate(`(() => {
    const r = (id) => { const b = document.getElementById(id).getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; };
    return { canvas: r('canvas'), said: r('said'), saidNow: r('said-now'), scrollWidth: document.documentElement.scrollWidth,
             scrollX: window.scrollX, width: innerWidth, saidDir: getComputedStyle(document.getElementById('said')).direction };
  })()`);
  assert.deepEqual(layout.canvas, [0, 0, phone.width, phone.height], 'the canvas fills the screen');
  for (const region of [layout.said, layout.saidNow]) {
    assert.ok(region[0] >= 0 && region[0] + region[2] <= phone.width && region[1] >= 0 && region[1] + region[3] <= phone.height,
              `a live region lies inside the screen ${JSON.stringify(layout)}`);
  }
  assert.ok(layout.scrollWidth <= layout.width && layout.scrollX === 0, `nothing scrolls sideways ${JSON.stringify(layout)}`);
  assert.equal(layout.saidDir, 'rtl', 'the live regions read right to left');
  await shot(page, 'menu.png');

  // The manifest, as the browser reads it for an installed page.
  const manifest = await page.send('Page.getAppManifest', {});
  assert.deepEqual(manifest.errors, [], 'the manifest parses');
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'fullscreen', 'an installed page takes the whole screen');
  assert.equal(parsed.orientation, 'landscape', 'held landscape');

  // 2. Fullscreen: the first tap in a plain tab asks for it, and for landscape once granted; later taps ask nothing.
  await page.evaluate(`(() => {
    window.asked = { fullscreen: 0, lock: [] };
    const request = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...args) { ++asked.fullscreen; return request.apply(this, args); };
    const lock = screen.orientation.lock;
    screen.orientation.lock = function (o) { asked.lock.push(o); return lock.call(this, o); };
  })()`);
  assert.equal(await page.evaluate('document.fullscreenElement'), null, 'no fullscreen before a tap');
  await page.tap(phone.width / 2, phone.height - 8);  // the felt at the bottom, away from the controls
  const asked = await page.waitFor('asked.fullscreen > 0 && document.fullscreenElement && asked.lock.length > 0 && asked',
                                   { what: 'fullscreen and landscape asked on the first tap', timeoutMs: 5000 });
  assert.deepEqual(asked.lock, ['landscape']);
  await page.tap(phone.width / 2, phone.height - 8);
  await sleep(100);
  assert.equal(await page.evaluate('asked.fullscreen'), 1, 'only the first tap asks');
  assert.equal(await page.evaluate('document.fullscreenElement === document.documentElement'), true);
  await page.evaluate('document.exitFullscreen()');
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  // 3. The worker: installed after the first visit's first frame, holding exactly the build's listed files.
  await page.waitFor('navigator.serviceWorker.getRegistration().then((r) => !!(r && r.active && r.active.state === "activated"))',
                     { what: 'the service worker active' });
  assert.deepEqual(await cacheNames(page), [`grumkin-${builtHash}`], 'one cache, under the build\'s hash');
  assert.deepEqual(await cachedFiles(page, `grumkin-${builtHash}`), listed, 'holding the page\'s own files');
  assert.ok(!listed.includes('probe.txt') && listed.includes('grumkin.wasm') && listed.includes('index.html'));

  // The second visit comes from the cache; the probe still from the network, and passes.
  page.responses.length = 0;
  await reload(page);
  await menuUp(page);
  const fromCache = (file) => page.responses.find((r) => r.file === file);
  for (const file of ['index.html', 'grumkin.js', 'grumkin.wasm', 'grumkin.data']) {
    assert.ok(fromCache(file) && fromCache(file).fromWorker, `${file} comes from the worker on the second visit`);
  }
  for (const until = Date.now() + 10000; !fromCache('probe.txt') && Date.now() < until;) await sleep(20);
  assert.ok(fromCache('probe.txt') && !fromCache('probe.txt').fromWorker, 'the probe is answered by the network, not the worker');
  assert.equal(await tapPoint(page, 'close_chknet'), null, 'on line: no off-line panel');

  // 4. Off line: the reload opens the menu from the cache, and the probe, sent to the network and
  //    failing there, shows the game's own off-line panel, at the menu's start and at a start press.
  page.responses.length = 0;
  page.failures.length = 0;
  net.seen.length = 0;
  net.offline = true;
  await reload(page);
  const offlineMenu = await menuUp(page);
  assert.equal(offlineMenu.scene, 'menuScene', 'an off-line reload reaches the menu');
  await page.waitFor(`Module.ccall("grumkin_tap_point", "string", ["string"], ["close_chknet"])`,
                     { what: 'the off-line panel', timeoutMs: 15000 });
  assert.ok(page.failures.includes('probe.txt'), `the probe went out and failed ${JSON.stringify(page.failures)}`);
  assert.ok(!page.responses.some((r) => r.file === 'probe.txt'), 'nothing answered the probe');
  assert.ok(net.seen.some((s) => s.pathname === '/probe.txt' && s.offline), 'the probe reached the network\'s end');
  for (const file of ['index.html', 'grumkin.js', 'grumkin.wasm', 'grumkin.data']) {
    assert.ok(fromCache(file) && fromCache(file).fromWorker, `${file} came from the worker off line`);
  }
  await shot(page, 'offline.png');
  await tapObject(page, 'close_chknet');
  assert.equal(await tapPoint(page, 'close_chknet'), null, 'the panel closes');
  await tapObject(page, 'start');
  await page.waitFor(`Module.ccall("grumkin_tap_point", "string", ["string"], ["close_chknet"])`,
                     { what: 'the off-line panel after a start press', timeoutMs: 15000 });
  assert.equal((await page.evaluate('Module.grumkinState')).scene, 'menuScene', 'off line, the game does not start');
  await tapObject(page, 'close_chknet');
  net.offline = false;
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  // 5. Reduced motion follows the system while the page runs, and the glides with it: dealt with
  //    the system asking for it, the user's cards are at their places when first seen; once it no
  //    longer asks, they are seen on their way there, sampled from outside as fast as it goes.
  // Samples, at every frame the browser draws, where the user's first six cards of a new deal are.
  const dealtAfterTapOn = async (control) => {
    const at = await tapPoint(page, control);
    assert.ok(at, `the ${control} control can be tapped`);
    await page.evaluate(`(() => {
      const ask = (fn, ...args) => Module.ccall(fn, "string", args.map(() => "string"), args);
      const name = (n) => n === 49 ? 'grumkin' : ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'j', 'q'][Math.floor((n - 1) / 4)] +
                         'cdhs'[(n - 1) % 4] + (n === 1 || n === 45 ? ' main' : '');
      const before = ask("grumkin_table_text");
      window.deal = { cards: null, seen: {}, frames: 0, done: false };
      const sample = () => {
        // A call made while the game waits on a store write gets no text: nothing to sample then.
        const t = ask("grumkin_table_text");
        const mine = typeof t === 'string' && t !== before ? t.split('\\n').map((l) => l.split(' '))
          .filter((w) => w[0] === 'card' && w[2] === 'a').map((w) => name(Number(w[1]))).slice(0, 6) : [];
        if (!deal.cards && mine.length) deal.cards = mine;
        if (deal.cards) {
          ++deal.frames;
          for (const c of deal.cards) {
            const p = ask("grumkin_tap_point", c);
            if (typeof p === 'string' && p) {
              const q = JSON.parse(p);
              (deal.seen[c] = deal.seen[c] || []).includes(Math.round(q.x) + ',' + Math.round(q.y)) ||
                deal.seen[c].push(Math.round(q.x) + ',' + Math.round(q.y));
            }
          }
          if (deal.frames > 3 && Module.grumkinState.settled) { deal.done = true; return; }
        }
        requestAnimationFrame(sample);
      };
      requestAnimationFrame(sample);
    })()`);
    await page.tap(at.x, at.y);
    const deal = await page.waitFor('deal.done && deal', { what: `a new deal after a tap on ${control}` });
    // Points a card was seen at besides its first, over the cards watched.
    return deal.cards.reduce((n, c) => n + Math.max(0, (deal.seen[c] || []).length - 1), 0);
  };
  await reload(page);  // back on line: the menu's probe passes at its start
  await menuUp(page);
  assert.equal((await page.evaluate('Module.grumkinState')).reducedMotion, false);
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  await page.waitFor('Module.grumkinState.reducedMotion', { what: 'reduced motion after the system asked', timeoutMs: 5000 });
  const reducedDeal = await dealtAfterTapOn('start');
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'no-preference' }] });
  await page.waitFor('!Module.grumkinState.reducedMotion', { what: 'full motion after the system stopped asking', timeoutMs: 5000 });
  await tapObject(page, 'pause');
  const normalDeal = await dealtAfterTapOn('restart');
  assert.ok(reducedDeal <= 1, `with reduced motion asked the cards are seen on the way ${reducedDeal} times`);
  assert.ok(normalDeal >= 4, `with it no longer asked they are seen gliding ${normalDeal} times`);
  await page.send('Emulation.setEmulatedMedia', { features: [] });

  // 6. A new build on the server (here the same files under another hash) is fetched whole while
  //    the old one serves, takes over for the next load, and the old cache goes.
  net.buildHash = 'feedfacefeedface';
  net.seen.length = 0;
  await navigate(page, server.url('/index.html'));
  await menuUp(page);
  await page.waitFor(`caches.keys().then((k) => k.filter((n) => n.startsWith('grumkin-')).join() === 'grumkin-feedfacefeedface')`,
                     { what: 'the new build\'s cache replacing the old', timeoutMs: 30000 });
  assert.deepEqual(await cachedFiles(page, 'grumkin-feedfacefeedface'), listed, 'the new build fetched whole');
  for (const file of listed) assert.ok(net.seen.some((s) => s.pathname === `/${file}`), `${file} fetched for the new build`);
  page.responses.length = 0;
  net.offline = true;
  await reload(page);
  await menuUp(page);
  for (const file of ['index.html', 'grumkin.js', 'grumkin.wasm', 'grumkin.data']) {
    assert.ok(fromCache(file) && fromCache(file).fromWorker, `${file} comes from the new build's cache`);
  }
  net.offline = false;

  // A half-deployed build (a new hash, but a grumkin.js that is not the one it lists) never installs:
  // the build before it goes on serving, untouched.
  net.buildHash = 'c0ffeec0ffeec0ff';
  net.otherJs = true;
  net.seen.length = 0;
  await page.evaluate('navigator.serviceWorker.getRegistration().then((r) => { r.update().catch(() => {}); })');
  for (const until = Date.now() + 30000; !net.seen.some((s) => s.pathname === '/grumkin.js') && Date.now() < until;) await sleep(20);
  await page.waitFor(`navigator.serviceWorker.getRegistration().then((r) => !r.installing && !r.waiting)`,
                     { what: 'the half-deployed build refused', timeoutMs: 30000 });
  assert.ok(net.seen.some((s) => s.pathname === '/grumkin.js'), 'the worker fetched the changed file');
  assert.deepEqual(await cacheNames(page), ['grumkin-feedfacefeedface'], 'the refused build left no cache');
  assert.equal(await page.evaluate(`caches.open('grumkin-feedfacefeedface').then((c) => c.match('grumkin.js')).then((r) => r.text())
                                    .then((t) => t.includes('another build'))`), false, 'and the serving build\'s files are its own');
  page.responses.length = 0;
  await reload(page);
  await menuUp(page);
  assert.ok(fromCache('grumkin.js') && fromCache('grumkin.js').fromWorker, 'the page still loads from the build before');
  net.buildHash = null;
  net.otherJs = false;

  // 7. Held upright, the hint asks for a turn, in Arabic.
  await page.send('Emulation.setDeviceMetricsOverride', { ...phone, width: phone.height, height: phone.width,
                                                          screenOrientation: { type: 'portraitPrimary', angle: 0 } });
  await sleep(300);
  assert.equal(await page.evaluate(`getComputedStyle(document.getElementById('turn')).display`), 'flex', 'the hint shows in portrait');
  await shot(page, 'portrait.png');
  await page.send('Emulation.setDeviceMetricsOverride', phone);

  // 8. Quitting from the menu closes the game and says so (in a tab with nothing to go back to).
  const { targetId: quitTarget } = await browser.send('Target.createTarget', { url: server.url('/index.html') });
  const quitPage = await (async () => {
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId: quitTarget, flatten: true });
    const p = new Page(browser, sessionId, quitTarget);
    await p.send('Runtime.enable');
    await p.send('Emulation.setDeviceMetricsOverride', phone);
    await p.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return p;
  })();
  await menuUp(quitPage);
  await tapObject(quitPage, 'quit').catch(() => {});  // the frames stop with the game
  await quitPage.waitFor(`getComputedStyle(document.getElementById('closed')).display === 'flex'`, { what: 'the closed page' });
  await sleep(200);
  await shot(quitPage, 'closed.png');
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  console.log(`page: lang ar, dir rtl; first menu at ${firstMenu.frame} frames; worker cache grumkin-${builtHash} ` +
              `with ${listed.length} files; off line the menu showed its panel; dealt cards seen on the way ${reducedDeal} times with reduced motion, ` +
              `${normalDeal} without; fullscreen asked once; screenshots in ${outDir}; page shell test passed`);
});
