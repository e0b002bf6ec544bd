// The page's `Module.grumkinState.sceneFrames` counts from every scene start, a reloaded scene's
// too (a new game from the pause menu builds the game scene again, often where the old one lay in
// memory), so a test that waits for "sceneFrames > 0" waits for the new scene, not the old one.
// Usage: node tests/web/scene_frames_test.mjs [BUILD_WEB_DIR]
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { landscapePhone, withBrowser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const phone = landscapePhone(915, 412, 2);

const server = await serveStatic(webDir);
await withBrowser(server, async (browser) => {
  const page = await (await browser.newPage()).asPhone(phone);
  await page.navigate(server.url('/index.html'));
  const settledIn = (scene) => page.settledIn(scene);
  const tapObject = async (name) => {
    const p = await page.waitFor(`Module.ccall("grumkin_tap_point", "string", ["string"], ["${name}"]) || null`,
                                 { what: `the ${name} control in reach` });
    const { x, y } = JSON.parse(p);
    const before = (await page.evaluate('Module.grumkinState')).frame;
    await page.tap(x, y);
    return before;
  };
  await settledIn('menuScene');
  await tapObject('start');
  await settledIn('GameScene');
  // Some frames of the first game, so that a count carried over would stand out.
  const first = await page.evaluate('Module.grumkinState.frame');
  await page.waitFor(`Module.grumkinState.frame >= ${first + 30}`, { what: 'frames of the first game', timeoutMs: 20000 });
  await tapObject('pause');
  await page.waitFor('Module.grumkinState.paused && Module.grumkinState.settled', { what: 'the pause menu' });
  const tapped = await tapObject('restart');
  // The old scene stays paused until it goes; the new one is not.
  const fresh = await page.waitFor(
    `Module.grumkinState.scene === "GameScene" && !Module.grumkinState.paused && Module.grumkinState.sceneFrames > 0 &&
     Module.grumkinState`, { what: 'the new game\'s scene', timeoutMs: 20000 });
  assert.ok(fresh.frame > tapped, 'a frame after the tap');
  assert.ok(fresh.sceneFrames <= fresh.frame - tapped,
            `the new game's scene counts its own frames: ${fresh.sceneFrames} since its start, ${fresh.frame - tapped} since the tap`);
  console.log(`scene frames: ${fresh.sceneFrames} of the new game's scene, ${fresh.frame - tapped} frames after the tap; scene frames test passed`);
});
