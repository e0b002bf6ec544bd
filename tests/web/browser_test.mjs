// The browser build in Debian's headless Chromium with a phone's viewport and touch screen:
// loads the page, plays a whole game by taps through the browser's own touch input, checks the
// result panel and the loss counters (after a closed tab and after a reload, from IndexedDB),
// that sound starts with the first tap, takes a screenshot, and measures the first frame and
// the frames while cards glide from the browser's performance timeline; then plays a whole game by
// keys alone and reads what the live regions beside the canvas said.
// Usage: node tests/web/browser_test.mjs [BUILD_WEB_DIR] [OUT_DIR]
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { landscapePhone, withBrowser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const outDir = process.argv[3] || 'build-web/browser-test';
mkdirSync(outDir, { recursive: true });

// A phone held in landscape, 844 x 390 CSS pixels (an iPhone 12 to 14) at 2 device pixels each:
// the software WebGL renderer does a phone's pixel work without making the run slow.
const phone = landscapePhone(844, 390, 2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const percentile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(q * v.length))] : NaN;
};

const server = await serveStatic(webDir);
await withBrowser(server, async (browser) => {
  const openPage = async () => (await browser.newPage()).asPhone(phone);
  let page = await openPage();
  const state = () => page.evaluate('Module.grumkinState');
  const started = (scene) => page.settledIn(scene);
  const load = async (url) => {
    await page.navigate(url);
    return page.waitFor('window.Module && Module.grumkinFirstFrameMs !== undefined && Module.grumkinState',
                        { what: 'the first frame' });
  };
  // The player bot inside the page says where it would tap; the tap itself comes from the
  // browser's touch screen, through SDL's events and the game's picking, like a finger's.
  const tapNext = async () => {
    const next = await page.evaluate('Module.ccall("grumkin_next_tap", "string", [], [])');
    if (!next) return null;
    const t = JSON.parse(next);
    const before = (await state()).frame;
    await page.tap(t.x, t.y);
    await page.waitFor(`Module.grumkinState.frame >= ${before + 2}`, { what: 'frames after a tap' });
    return t;
  };
  const startGame = async () => {
    await started('menuScene');
    const t = await tapNext();
    // A game left in progress by an earlier step is continued, as a player would.
    assert.ok(t && ['start', 'continue'].includes(t.target), 'the first tap goes to the start or continue control');
    return started('GameScene');
  };

  await load(server.url('/index.html?measure=1'));
  const firstFrameMs = await page.evaluate('Module.grumkinFirstFrameMs');
  const menu = await started('menuScene');
  writeFileSync(path.join(outDir, 'menu.png'), await page.screenshot());

  // Sound may start only from a gesture: the context waits suspended until the first tap ends.
  const audioState = 'Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state';
  assert.equal(await page.evaluate(audioState), 'suspended', 'no sound before the player has touched the page');
  await page.evaluate('performance.clearMeasures("grumkin-frame")');
  await startGame();
  assert.equal(await page.waitFor(`${audioState} === 'running'`, { what: 'the audio context to run', timeoutMs: 5000 }),
               true, 'sound runs after the first tap');

  // The deal: 49 cards glide to their seats. Frames of that stretch, from the timeline.
  await sleep(2500);
  const glide = await page.evaluate(`(() => {
    const m = performance.getEntriesByName('grumkin-frame');
    return { work: m.map((e) => e.duration), gaps: m.slice(1).map((e, i) => e.startTime - m[i].startTime) };
  })()`);
  await page.evaluate('Module.grumkinMeasure = false');

  // What the table shows, at the phone's size, taken on the way through the game below: the user's
  // turn with the row to draw from marked, the drawn card halfway through its turn, and a refused
  // touch with its hint beside the finger.
  const cardName = (n) => n === 49 ? 'grumkin'
    : ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', 'j', 'q'][Math.floor((n - 1) / 4)] + 'cdhs'[(n - 1) % 4] +
      (n === 1 || n === 45 ? ' main' : '');
  const heldBy = async (seat) => (await page.evaluate('Module.ccall("grumkin_table_text", "string", [], [])'))
    .split('\n').map((l) => l.split(' ')).filter((w) => w[0] === 'card' && w[2] === seat).map((w) => cardName(Number(w[1])));
  let tableShots = false;
  const showTheTable = async () => {
    const next = await page.evaluate('Module.ccall("grumkin_next_tap", "string", [], [])');
    if (!next || !(await heldBy('b')).includes(JSON.parse(next).target)) return false;
    writeFileSync(path.join(outDir, 'turn.png'), await page.screenshot());
    await page.tap(JSON.parse(next).x, JSON.parse(next).y);
    await sleep(120);  // about halfway through the 0.3 s turn
    writeFileSync(path.join(outDir, 'flip.png'), await page.screenshot());
    await page.waitFor('Module.grumkinState.settled', { what: 'the drawn card at rest' });
    const across = (await heldBy('c'))[0];
    const p = across && await page.evaluate(`Module.ccall("grumkin_tap_point", "string", ["string"], [${JSON.stringify(across)}])`);
    if (p) {
      await page.tap(JSON.parse(p).x, JSON.parse(p).y);  // only the seat on the right is drawn from
      await sleep(300);
      writeFileSync(path.join(outDir, 'hint.png'), await page.screenshot());
    }
    return true;
  };

  // A whole game, tap by tap, until the result panel is up.
  let taps = 1;
  const until = Date.now() + 15 * 60 * 1000;
  for (;;) {
    const s = await state();
    if (s.resultPanel) break;
    if (Date.now() > until) throw new Error(`no result panel after ${taps} taps: ${JSON.stringify(s)}`);
    if (!tableShots && s.settled && (tableShots = await showTheTable())) ++taps;
    else if (await tapNext()) ++taps;
    else await sleep(40);
  }
  assert.ok(tableShots, 'the game had a draw to show');
  const ended = await started('GameScene');
  assert.ok(ended.resultPanel && ended.loser.length > 0, 'the result panel names the loser');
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
  // The store page opens in a tab of its own; the game stays on its menu.
  await load(server.url('/index.html'));
  await started('menuScene');
  const store = await page.evaluate('Module.ccall("grumkin_tap_point", "string", ["string"], ["store"])');
  assert.ok(store, 'the store control can be tapped');
  const { x, y } = JSON.parse(store);
  await page.tap(x, y);
  const ours = new URL(server.url('/')).origin;
  const storeTab = await (async () => {
    for (let i = 0; i < 50; ++i) {
      const { targetInfos } = await browser.send('Target.getTargets');
      const t = targetInfos.find((i) => i.type === 'page' && i.targetId !== page.targetId && /^https?:/.test(i.url) &&
                                      !i.url.startsWith(ours));
      if (t) return t;
      await sleep(100);
    }
    return null;
  })();
  assert.ok(storeTab, 'a tap on the store control opens the store page in a new tab');
  await browser.send('Target.closeTarget', { targetId: storeTab.targetId });
  assert.equal((await state()).scene, 'menuScene', 'the game stays on its menu');

  const after = {};
  for (const how of ['a new tab', 'a reload']) {
    if (how === 'a reload') {
      await page.reload();
    } else {
      await load(server.url('/index.html'));
    }
    const s = await startGame();
    after[how] = s.scores;
    assert.ok(s.scores.every((x) => x.startsWith('Loses ')), 'a scene start shows every counter');
    assert.deepEqual(counts(s.scores), lossesShown, `the loss counters come back after ${how}`);
  }
  // The browser's back gesture is the game's back key: in the game it pauses.
  await page.evaluate('history.back()');
  await page.waitFor('Module.grumkinState.paused', { what: 'the pause menu after the back gesture' });
  assert.equal((await state()).scene, 'GameScene', 'the back gesture stays on the game\'s page');

  // Held upright, the page asks for a turn and keeps the game's view landscape.
  await page.send('Emulation.setDeviceMetricsOverride', { ...phone, width: phone.height, height: phone.width,
                                                          screenOrientation: { type: 'portraitPrimary', angle: 0 } });
  await sleep(300);
  const upright = await page.evaluate(`(() => ({ hint: getComputedStyle(document.getElementById('turn')).display,
    w: Module.canvas.clientWidth, h: Module.canvas.clientHeight }))()`);
  assert.equal(upright.hint, 'flex', 'the turn-your-phone hint shows in portrait');
  assert.ok(upright.w > upright.h, `the game's view stays landscape (${upright.w}x${upright.h})`);
  writeFileSync(path.join(outDir, 'portrait.png'), await page.screenshot());
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  // A whole game by keys alone, from the menu to the result, read from the live regions beside
  // the canvas as a screen reader would read them.
  // The browser's prefers-reduced-motion is the setting while none is stored: glides end at once.
  await page.send('Emulation.setDeviceMetricsOverride', phone);
  await page.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  await load(server.url('/index.html'));
  assert.equal((await started('menuScene')).reducedMotion, true, 'the page asked for reduced motion');
  const canvasRole = await page.evaluate(`[Module.canvas.getAttribute('role'), Module.canvas.getAttribute('aria-label')]`);
  assert.equal(canvasRole[0], 'application', 'the canvas has a role');
  assert.ok(canvasRole[1] && canvasRole[1].length > 0, 'the canvas has a label');
  await page.evaluate('Module.canvas.focus()');
  // Every sentence as it is added to either region (the regions themselves keep only the last ones).
  await page.evaluate(`(() => {
    window.heard = { polite: [], assertive: [] };
    for (const [id, list] of [['said', heard.polite], ['said-now', heard.assertive]])
      new MutationObserver((changes) => {
        for (const c of changes) for (const n of c.addedNodes) list.push(n.textContent);
      }).observe(document.getElementById(id), { childList: true });
  })()`);
  const keyCodes = { ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Tab: 9, Enter: 13 };
  let keys = 0;
  const pressNext = async () => {
    const next = await page.evaluate('Module.ccall("grumkin_next_key", "string", [], [])');
    if (!next) return false;
    const { key } = JSON.parse(next);
    if (!key) return false;
    const before = (await state()).frame;
    const base = { key, code: key, windowsVirtualKeyCode: keyCodes[key], nativeVirtualKeyCode: keyCodes[key] };
    await page.send('Input.dispatchKeyEvent', { type: 'keyDown', ...base });
    await page.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
    await page.waitFor(`Module.grumkinState.frame >= ${before + 2}`, { what: 'frames after a key' });
    ++keys;
    return true;
  };
  const keysUntil = Date.now() + 15 * 60 * 1000;
  for (;;) {
    const s = await state();
    if (s.scene === 'GameScene' && s.resultPanel) break;
    if (Date.now() > keysUntil) throw new Error(`no result panel after ${keys} keys: ${JSON.stringify(s)}`);
    if (!(await pressNext())) await sleep(40);
  }
  const byKeys = await started('GameScene');
  assert.ok(byKeys.resultPanel && byKeys.loser.length > 0, 'the game played by keys ends on the result panel');
  const said = await page.evaluate('heard.polite');
  const saidNow = await page.evaluate('heard.assertive');
  const at = (line) => said.indexOf(line);
  // The menu's focus starts on its first control: continue, when an earlier step left a game kept.
  const menuFocus = Math.max(at('ابدأ اللعب'), at('متابعة'));
  assert.ok(menuFocus >= 0, `the menu's focus was said: ${JSON.stringify(said.slice(0, 5))}`);
  // A kept game is said as continued, a new one as dealt; the user's turn follows either.
  const continued = at('متابعة') >= 0;
  const opening = at(continued ? 'تابعت لعبتك المحفوظة' : 'وُزّعت الأوراق');
  assert.ok(menuFocus < opening, continued ? 'then the kept game continued' : 'then the deal');
  const turn = said.findIndex((l) => l.startsWith('دورك'));
  assert.ok(opening < turn, `then the user's turn: ${JSON.stringify(said.slice(0, 8))}`);
  assert.ok(said.some((l) => l.startsWith('سحبت ')), 'the user\'s draw was said by value and suit');
  assert.equal(saidNow.length, 1, 'the result, and only it, in the assertive region');
  assert.ok(saidNow[0].startsWith('خسر'), `the result names the loser: ${saidNow[0]}`);
  writeFileSync(path.join(outDir, 'result_by_keys.png'), await page.screenshot());
  await page.send('Emulation.setEmulatedMedia', { features: [] });

  // A game in progress survives a reload: once the table is kept, reload, and the menu offers to
  // continue it; continuing puts the same table back.
  const text = (fn) => page.evaluate(`Module.ccall("${fn}", "string", [], [])`);
  const tapObject = async (name) => {
    const p = await page.evaluate(`Module.ccall("grumkin_tap_point", "string", ["string"], ["${name}"])`);
    assert.ok(p, `the ${name} control can be tapped`);
    const { x, y } = JSON.parse(p);
    const before = (await state()).frame;
    await page.tap(x, y);
    await page.waitFor(`Module.grumkinState.frame >= ${before + 2}`, { what: `frames after a tap on ${name}` });
  };
  await page.send('Emulation.setDeviceMetricsOverride', phone);
  await load(server.url('/index.html'));
  await started('menuScene');
  await tapObject('start');
  await started('GameScene');
  for (let i = 0; i < 3; ++i) {
    await page.waitFor('Module.grumkinState.settled', { what: 'a settled table' });
    await tapNext();
  }
  const keptTable = await page.waitFor(
    `(() => { const live = Module.ccall("grumkin_table_text", "string", [], []);
              return Module.grumkinState.settled && live && live === Module.ccall("grumkin_kept_text", "string", [], []) && live; })()`,
    { what: 'the table kept in the store' });
  await page.reload();
  await started('menuScene');
  assert.ok(await page.evaluate('Module.ccall("grumkin_tap_point", "string", ["string"], ["continue"])'),
            'after a reload mid-game the menu offers to continue');
  await tapObject('continue');
  await started('GameScene');
  assert.equal(await text('grumkin_table_text'), keptTable, 'the continued game has the table of before the reload');
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  // IndexedDB that stops answering in the middle of a game: the game goes on, in memory.
  // A call that comes while the game waits on a write that IndexedDB may still answer (its
  // bounded wait) gets no value; it is asked again after a moment.
  const storeKeeping = async () => {
    for (let i = 0; i < 50; ++i) {
      const k = await page.evaluate('Module.ccall("grumkin_store_keeping", "number", [], [])');
      if (typeof k === 'number') return k;
      await new Promise((done) => setTimeout(done, 20));
    }
    return undefined;
  };
  const neverAnswered = `const open = IDBDatabase.prototype.transaction;
                         IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
                           if (mode !== 'readwrite') return open.call(this, names, mode, ...rest);
                           const silent = () => ({});
                           const store = { put: silent, add: silent, delete: silent, get: silent,
                                           index: () => ({ openKeyCursor: silent, openCursor: silent }) };
                           return { objectStore: () => store, abort() {} };
                         };`;
  await page.evaluate(neverAnswered);
  // The write goes on in the background; its time-out (1 s) ends the keeping.
  const silentSince = Date.now();
  for (let i = 0; i < 6 && (await storeKeeping()) !== 2 && Date.now() - silentSince < 1500; ++i) {
    await page.waitFor('Module.grumkinState.settled', { what: 'a settled table with IndexedDB silent' });
    await tapNext();
  }
  while ((await storeKeeping()) !== 2 && Date.now() - silentSince < 3000) await sleep(50);
  assert.equal(await storeKeeping(), 2,
               'a write IndexedDB does not answer leaves the record in memory');
  const goingOn = (await state()).frame;
  await page.waitFor(`Module.grumkinState.frame > ${goingOn + 30}`, { what: 'frames after IndexedDB went silent' });
  assert.ok(await tapNext() !== undefined, 'the game takes taps');

  // Storage that fails does not stop the game: with the origin's quota at 1 byte the menu is playable
  // within 5 s of the load and says the record is not kept on this device. This Chromium does not
  // enforce an overridden quota on IndexedDB, so the page's writes are also made to fail as a full
  // quota makes them: refused at once, or never answered.
  await page.send('Storage.overrideQuotaForOrigin', { origin: ours, quotaSize: 1 });
  const failures = {
    'refused': `IDBObjectStore.prototype.put = function () {
                  throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };`,
    // A write transaction whose requests and completion never come.
    'never answered': neverAnswered,
  };
  const quotaMenuMs = {};
  for (const [how, script] of Object.entries(failures)) {
    const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
    const quotaStart = Date.now();
    {
      await page.navigate(server.url('/index.html'));
    }
    // Loading the page and reaching a playable menu, bounded together.
    await page.waitFor(`Module.grumkinState.scene === "menuScene" && Module.grumkinState.settled &&
                        Module.ccall("grumkin_tap_point", "string", ["string"], ["start"])`,
                       { what: `a playable menu within 5 s of the load with writes ${how}`,
                         timeoutMs: Math.max(0, 5000 - (Date.now() - quotaStart)) });
    quotaMenuMs[how] = Date.now() - quotaStart;
    assert.equal(await storeKeeping(), 2,
                 `with writes ${how} the store says the record is not kept`);
    assert.ok(await page.evaluate('Module.ccall("grumkin_tap_point", "string", ["string"], ["record_not_kept"])'),
              `with writes ${how} the menu shows that the record is not kept on this device`);
    writeFileSync(path.join(outDir, `storage_${how.replace(' ', '_')}.png`), await page.screenshot());
    await tapObject('start');
    await started('GameScene');
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }
  await page.send('Storage.overrideQuotaForOrigin', { origin: ours });
  assert.deepEqual(page.errors, [], 'no uncaught page errors');

  console.log(`first frame drawn ${firstFrameMs.toFixed(0)} ms after navigation start (menu at ${menu.frame} frames)`);
  console.log(`a whole game by ${keys} keys: "${byKeys.loser}"; the live regions read ${said.length} polite sentences, ` +
              `then "${saidNow[0]}"`);
  console.log(`deal: ${glide.work.length} frames; work p50 ${percentile(glide.work, 0.5).toFixed(1)} ms, ` +
              `p95 ${percentile(glide.work, 0.95).toFixed(1)} ms; frame interval p50 ${percentile(glide.gaps, 0.5).toFixed(1)} ms, ` +
              `p95 ${percentile(glide.gaps, 0.95).toFixed(1)} ms`);
  console.log(`a whole game by ${taps} taps: "${ended.loser}", scores ${JSON.stringify(ended.scores)}; ` +
              `after a new tab ${JSON.stringify(after['a new tab'])}, after a reload ${JSON.stringify(after['a reload'])}`);
  console.log(`store page opened in a new tab: ${storeTab.url}`);
  console.log(`a reload mid-game continued the same table; with failing storage the menu was playable ${JSON.stringify(quotaMenuMs)} ms after the load`);
  console.log(`screenshots in ${outDir}; browser test passed`);
});
