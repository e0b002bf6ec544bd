// The default browser build's ads and its probe on a slow network, in Debian's headless Chromium on a
// phone (915 x 412 CSS px at 2.625 device pixels, touch): the probe's page answering after 3 s (on line:
// the start control says it checks the connection meanwhile, and the start pressed acts) and after 9 s
// (off line once the probe gives up at 8 s); then, after a game near its end, the interstitial and the
// rewarded video over the result panel, their close controls at least 44 CSS px, the video watched to
// its reward starting a new game, and, after another game, the video closed early recording the run.
// Screenshots in OUT_DIR.
// Usage: node tests/web/ads_test.mjs [BUILD_WEB_DIR] [OUT_DIR]
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { landscapePhone, withBrowser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const outDir = process.argv[3] || 'build-web/ads-test';
mkdirSync(outDir, { recursive: true });

const phone = landscapePhone(915, 412, 2.625);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const checking = 'جارٍ التحقق من الاتصال…';

// The probe's page (probe.txt beside the page) answers after `probeDelayMs`, over real loopback HTTP.
let probeDelayMs = 0;
let probes = 0;
const server = await serveStatic(webDir, 0, {
  override: async (pathname) => {
    if (!pathname.endsWith('/probe.txt')) return null;
    ++probes;
    await sleep(probeDelayMs);
    return { status: 200, body: 'success\n' };
  },
});

// A game one draw from its end: the user holds the ace of clubs, the seat on the right its partner,
// the seat across the grumkin; the other 46 cards are discarded. The user draws, pairs, and the seat
// across loses.
const nearEnd = [
  ...Array.from({ length: 49 }, (_, i) => {
    const n = i + 1;
    if (n === 1) return 'card 1 a 1 1';
    if (n === 2) return 'card 2 b 1 0';
    if (n === 49) return 'card 49 c 1 0';
    return `card ${n} destroy 0 1`;
  }),
  'selection 0 0 0 0', 'turn 0 1 1 1', 'pairs 23',
].join('\n') + '\n';

await withBrowser(server, async (browser) => {
  const page = await (await browser.newPage()).asPhone(phone);
  const state = () => page.evaluate('Module.grumkinState');
  const call = (fn, arg) => page.evaluate(`Module.ccall(${JSON.stringify(fn)}, "string", ["string"], [${JSON.stringify(arg)}])`);
  const started = (scene) => page.settledIn(scene, 30000);
  const load = async () => {
    await page.navigate(server.url('/index.html'));
    await page.waitFor('window.Module && Module.grumkinState', { what: 'the first frame' });
    // Every sentence said, as a screen reader hears it.
    await page.evaluate(`(() => {
      window.heard = [];
      for (const id of ['said', 'said-now'])
        new MutationObserver((changes) => {
          for (const c of changes) for (const n of c.addedNodes) heard.push(n.textContent);
        }).observe(document.getElementById(id), { childList: true });
    })()`);
  };
  const tapObject = async (name) => {
    const p = await call('grumkin_tap_point', name);
    assert.ok(p, `the ${name} control can be tapped`);
    const { x, y } = JSON.parse(p);
    const before = (await state()).frame;
    await page.tap(x, y);
    await page.waitFor(`Module.grumkinState.frame >= ${before + 2}`, { what: `frames after a tap on ${name}` });
  };
  const tapNext = async () => {
    const next = await page.evaluate('Module.ccall("grumkin_next_tap", "string", [], [])');
    if (!next) return false;
    const t = JSON.parse(next);
    const before = (await state()).frame;
    await page.tap(t.x, t.y);
    await page.waitFor(`Module.grumkinState.frame >= ${before + 2}`, { what: 'frames after a tap' });
    return true;
  };

  // A slow network is not off line: the page answers after 3 s.
  probeDelayMs = 3000;
  await load();
  const loadedAt = Date.now();
  await page.waitFor(`Module.ccall("grumkin_object_text", "string", ["string"], ["start"]) === ${JSON.stringify(checking)}`,
                     { what: 'the start control saying it checks the connection', timeoutMs: 2500 });
  writeFileSync(path.join(outDir, 'checking.png'), await page.screenshot());
  assert.ok((await page.evaluate('heard')).includes(checking), 'the checking line is said');
  await tapObject('start');
  assert.equal((await state()).scene, 'menuScene', 'start waits for the answer');
  await started('GameScene');
  const onLineMs = Date.now() - loadedAt;
  assert.ok(onLineMs >= 2500, `the game started once the slow answer came (${onLineMs} ms)`);

  // Past the probe's 8 s the device counts as off line: the page answers after 9 s.
  probeDelayMs = 9000;
  await load();
  await started('menuScene');
  const offFrom = Date.now();
  await tapObject('start');
  assert.equal(await call('grumkin_object_text', 'start'), checking, 'at once after a press');
  await page.waitFor('Module.ccall("grumkin_tap_point", "string", ["string"], ["close_chknet"])',
                     { what: 'the off-line panel', timeoutMs: 12000 });
  const offLineMs = Date.now() - offFrom;
  assert.ok(offLineMs > 3000, `not off line at the old bound (${offLineMs} ms)`);
  assert.equal((await state()).scene, 'menuScene', 'off line: no game');
  assert.notEqual(await call('grumkin_object_text', 'start'), checking, 'the line goes with the answer');
  probeDelayMs = 0;

  // The ads of the default build, after a game: the interstitial, then the video.
  const playToTheEnd = async () => {
    // Kept from the menu, where no live table of the game scene is kept over it.
    await load();
    await started('menuScene');
    assert.equal(await call('grumkin_keep_table', nearEnd), '', 'the near-end table passes the kept game\'s checks');
    await load();
    await started('menuScene');
    await tapObject('continue');
    await started('GameScene');
    const until = Date.now() + 60000;
    while (!(await state()).resultPanel) {
      if (Date.now() > until) throw new Error(`no result panel: ${JSON.stringify(await state())}`);
      if (!(await tapNext())) await sleep(40);
    }
  };
  const adUp = (countdown) => page.waitFor(
    `Module.grumkinState.adClose && (Module.grumkinState.adCountdown !== "") === ${countdown} && Module.grumkinState`,
    { what: countdown ? 'the video' : 'the interstitial', timeoutMs: 10000 });
  const measureClose = async (ad) => {
    const r = JSON.parse(await call('grumkin_css_rect', ad.adClose));
    assert.ok(r.w >= 44 && r.h >= 44, `the close control is ${r.w.toFixed(1)} x ${r.h.toFixed(1)} CSS px`);
    assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.w <= phone.width && r.y + r.h <= phone.height, 'on the screen');
    return r;
  };

  await playToTheEnd();
  const interstitial = await adUp(false);
  assert.ok(interstitial.resultPanel, 'over the result panel');
  const interstitialClose = await measureClose(interstitial);
  writeFileSync(path.join(outDir, 'ad_interstitial.png'), await page.screenshot());
  await tapObject(interstitial.adClose);
  const video = await adUp(true);
  const videoClose = await measureClose(video);
  writeFileSync(path.join(outDir, 'ad_video.png'), await page.screenshot());
  // Watched to its reward (5 s of real time): the new game's scene comes under the video, which is
  // put on it again; then closed, nothing is abandoned. Its line in Arabic, the catalogue's ad_reward_earned.
  const earned = await page.waitFor(
    `Module.grumkinState.adCountdown === "نلت المكافأة" && Module.grumkinState.adClose !== ${JSON.stringify(video.adClose)} &&
     Module.grumkinState`, { what: 'the reward, and the video on the new game\'s scene', timeoutMs: 10000 });
  writeFileSync(path.join(outDir, 'ad_video_rewarded.png'), await page.screenshot());
  await tapObject(earned.adClose);
  // A new deal in place of the near-end table: twelve or thirteen cards in the user's row again.
  const rewarded = await page.waitFor(
    `Module.grumkinState.scene === "GameScene" && !Module.grumkinState.adClose && !Module.grumkinState.resultPanel &&
     Module.grumkinState.settled && Module.ccall("grumkin_table_text", "string", [], []).split("\\n")
       .filter((l) => / a [0-9]+ /.test(l) && l.startsWith("card ")).length >= 12 && Module.grumkinState`,
    { what: 'the reward\'s new game' });
  assert.ok(rewarded.scores.some((s) => /1\s*$/.test(s)), `the run goes on with its loss: ${JSON.stringify(rewarded.scores)}`);

  // Another game, and the video closed before its reward: the game is abandoned and the run recorded.
  await playToTheEnd();
  await tapObject((await adUp(false)).adClose);
  await tapObject((await adUp(true)).adClose);
  await started('menuScene');
  await tapObject('start');
  const next = await started('GameScene');
  assert.ok(next.scores.every((s) => /^Loses 0$/.test(s.trim())), `a new run: ${JSON.stringify(next.scores)}`);
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  // Storage that refuses writes: the menu's notice says the record is not kept; it is no panel, so a
  // touch on the menu beside it reaches the menu's own controls.
  const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source:
    `IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };` });
  await load();
  await started('menuScene');
  await page.waitFor('Module.ccall("grumkin_tap_point", "string", ["string"], ["record_not_kept"])', { what: 'the notice' });
  writeFileSync(path.join(outDir, 'menu_notice.png'), await page.screenshot());
  await tapObject('options');
  assert.ok(await call('grumkin_tap_point', 'close_options'), 'the touch beside the notice opened the options');
  await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  console.log(`slow probe: on line after ${onLineMs} ms with the page at 3 s; off line after ${offLineMs} ms with it at 9 s; ${probes} probes`);
  console.log(`ads: close controls ${interstitialClose.w.toFixed(1)} and ${videoClose.w.toFixed(1)} CSS px; ` +
              `reward started a new game, early close recorded the run; screenshots in ${outDir}; ads test passed`);
});
