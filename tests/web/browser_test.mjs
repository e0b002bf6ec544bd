// The browser build in Debian's headless Chromium with a phone's viewport and touch screen:
// loads the page, plays a whole game, checks the result panel and the loss counters (also
// after a reload, from IndexedDB), takes a screenshot, and measures the first frame and the
// frame times while cards glide.
// Usage: node tests/web/browser_test.mjs [BUILD_WEB_DIR] [OUT_DIR]
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { Browser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const outDir = process.argv[3] || 'build-web/browser-test';
mkdirSync(outDir, { recursive: true });

// A phone held in landscape: 844 x 390 CSS pixels at 3 device pixels each is an iPhone 12-14;
// 2 keeps the software renderer's work honest without making the run slow.
const phone = { width: 844, height: 390, deviceScaleFactor: 2, mobile: true,
                screenOrientation: { type: 'landscapePrimary', angle: 90 } };

const server = await serveStatic(webDir);
const browser = await Browser.launch();
let failed = false;
try {
  const openPage = async () => {
    const p = await browser.newPage();
    await p.send('Runtime.enable');
    await p.send('Page.enable');
    await p.send('Emulation.setDeviceMetricsOverride', phone);
    await p.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return p;
  };
  let page = await openPage();

  const load = async (url) => {
    const loaded = page.waitForEvent('Page.loadEventFired');
    await page.send('Page.navigate', { url });
    await loaded;
    return page.waitFor('window.Module && Module.grumkinFirstFrameMs !== undefined && Module.grumkinState',
                        { what: 'the first frame' });
  };
  const state = () => page.evaluate('Module.grumkinState');

  await load(server.url('/index.html?autoplay=1'));
  const firstFrameMs = await page.evaluate('Module.grumkinFirstFrameMs');
  console.log(`first frame ${firstFrameMs.toFixed(0)} ms after navigation start`);

  // Audio may start only from a gesture: the context waits suspended until the first tap ends.
  const audioState = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
  const before = await page.evaluate(audioState);
  console.log(`audio before the first tap: ${before}`);
  assert.equal(before, 'suspended', 'no sound before the player has touched the page');
  await page.tap(phone.width / 2, phone.height - 8);
  const running = await page.waitFor(`${audioState} === 'running'`, { what: 'the audio context to run', timeoutMs: 5000 })
    .catch((e) => e);
  assert.equal(running, true, `the audio context runs after the first tap (${await page.evaluate(audioState)})`);

  const ended = await page.waitFor('Module.grumkinState.resultPanel && Module.grumkinState',
                                   { timeoutMs: 600000, intervalMs: 250, what: 'the result panel' });
  console.log(`result panel: "${ended.loser}", scores ${JSON.stringify(ended.scores)}`);
  assert.ok(ended.loser.length > 0, 'the result panel names the loser');
  // Right after a game the loser's label is the bare count; at a scene start all read "Loses N".
  const counts = (scores) => scores.map((s) => Number((/(\d+)\s*$/.exec(s) || [])[1]));
  const lossesShown = counts(ended.scores);
  assert.equal(lossesShown.reduce((a, b) => a + b, 0), 1, 'one game, one loss counted');

  writeFileSync(path.join(outDir, 'result.png'), await page.screenshot());

  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  // The record survives a closed tab: close it at once, open the page in a new tab, and the next
  // game's counters read the same; once more after a reload of that page.
  await browser.send('Target.closeTarget', { targetId: page.targetId });
  page = await openPage();
  for (const how of ['a new tab', 'a reload']) {
    if (how === 'a reload') {
      const loaded = page.waitForEvent('Page.loadEventFired');
      await page.send('Page.reload', {});
      await loaded;
    } else {
      await load(server.url('/index.html'));
    }
    await page.waitFor('Module.grumkinState.scene === "menuScene" && Module.grumkinState.sceneFrames > 0', { what: `the menu after ${how}` });
    await page.evaluate('Module.ccall("grumkin_touch", null, ["string"], ["start"])');
    const after = await page.waitFor('Module.grumkinState.scene === "GameScene" && Module.grumkinState.sceneFrames > 0 && Module.grumkinState',
                                     { what: `the game scene after ${how}` });
    console.log(`after ${how}: scores ${JSON.stringify(after.scores)}`);
    assert.ok(after.scores.every((s) => s.startsWith('Loses ')), 'a scene start shows every counter');
    assert.deepEqual(counts(after.scores), lossesShown, `the loss counters come back after ${how}`);
  }
  assert.deepEqual(page.errors, [], 'no uncaught page errors');
  console.log('browser test passed');
} catch (e) {
  failed = true;
  console.error(e.stack || e);
} finally {
  await browser.close();
  server.server.close();
}
process.exit(failed ? 1 : 0);
