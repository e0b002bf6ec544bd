// The store's IndexedDB writes in headless Chromium, with no Asyncify in the build: no frame waits
// on them, and what a write waiting for its turn promises still holds.
// - a kept game survives a reload;
// - a tab closed while a write is on its way and another waits leaves the kept game of before or the
//   newest, whole, never a mix;
// - a loss counted and the page reloaded at once: the count is there after the reload;
// - writes that come while one is on its way: only the newest goes after it, the ones between never;
// - an IndexedDB that never answers its open: the game starts within 1 s, its record in memory;
//   one that stops answering a write: the keeping ends within 1 s while frames go on.
// IndexedDB is held (a write kept open, uncommitted) by a script the page gets before its own, which
// keeps a write transaction busy with reads while window.__idbHold is set.
// Usage: node tests/web/store_queue_test.mjs [BUILD_WEB_DIR]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { withBrowser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// No Asyncify in the page: neither the runtime's nor the wasm's (its unwinding exports).
const wasm = await WebAssembly.compile(readFileSync(path.join(webDir, 'grumkin.wasm')));
const asyncifyExports = WebAssembly.Module.exports(wasm).filter((e) => /asyncify/i.test(e.name));
assert.deepEqual(asyncifyExports, [], 'the wasm has no Asyncify exports');
assert.ok(!/Asyncify/.test(readFileSync(path.join(webDir, 'grumkin.js'), 'utf8')), 'the page\'s script has no Asyncify');

const holder = `window.__idbHold = false;
  window.__idbWrites = 0;
  const open = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const tx = open.call(this, names, mode, ...rest);
    if (mode === 'readwrite') {
      ++window.__idbWrites;
      if (window.__idbHold) {
        const store = tx.objectStore(Array.isArray(names) ? names[0] : names);
        const keep = () => { if (window.__idbHold) store.count().onsuccess = keep; };
        keep();
      }
    }
    return tx;
  };`;
// Write transactions whose requests and completion never come.
const silentWrites = `const real = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    if (mode !== 'readwrite') return real.call(this, names, mode, ...rest);
    const silent = () => ({});
    const store = { put: silent, add: silent, delete: silent, get: silent, count: silent,
                    index: () => ({ openKeyCursor: silent, openCursor: silent }) };
    return { objectStore: () => store, abort() {} };
  };`;
const silentOpen = `indexedDB.open = function () { return {}; };`;

const server = await serveStatic(webDir);
await withBrowser(server, async (browser) => {
  let page;
  const openPage = async () => {
    page = await browser.newPage();
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width: 915, height: 412, deviceScaleFactor: 1, mobile: true,
                                                           screenOrientation: { type: 'landscapePrimary', angle: 90 } });
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: holder });
  };
  const navigate = async (query = '') => {
    await page.navigate(server.url(`/index.html${query}`));
  };
  const reload = async () => {
    await page.reload();
  };
  const started = (scene) => page.settledIn(scene);
  const call = (fn, type = 'string', types = [], args = []) =>
    page.evaluate(`Module.ccall(${JSON.stringify(fn)}, ${JSON.stringify(type)}, ${JSON.stringify(types)}, ${JSON.stringify(args)})`);
  const store = () => page.evaluate(`(() => { const q = Module.grumkinStore;
    return { gone: q.gone, dirty: q.dirty, inFlight: q.inFlight, queued: q.queued, started: q.started, kept: q.kept }; })()`);
  const settledStore = () => page.waitFor('Module.grumkinStore && !Module.grumkinStore.dirty && !Module.grumkinStore.inFlight',
                                          { what: 'the store\'s writes all kept' });
  const tapAt = async (p) => {
    const { x, y } = JSON.parse(p);
    const before = (await page.evaluate('Module.grumkinState')).frame;
    await page.tap(x, y);
    await page.waitFor(`Module.grumkinState.frame >= ${before + 2}`, { what: 'frames after a tap' });
  };
  const tapObject = async (name) => {
    const p = await call('grumkin_tap_point', 'string', ['string'], [name]);
    assert.ok(p, `the ${name} control can be tapped`);
    await tapAt(p);
  };
  const tapNext = async () => {
    const next = await call('grumkin_next_tap');
    if (next) await tapAt(next);
    return !!next;
  };
  const keptTable = () => page.waitFor(
    `(() => { const live = Module.ccall("grumkin_table_text", "string", [], []);
              return Module.grumkinState.settled && live && live === Module.ccall("grumkin_kept_text", "string", [], []) && live; })()`,
    { what: 'the table kept in the store' });
  const continued = async (what) => {
    await started('menuScene');
    assert.equal(await call('grumkin_store_keeping', 'number'), 0, `${what}: the record is kept`);
    assert.ok(await call('grumkin_tap_point', 'string', ['string'], ['continue']), `${what}: the menu offers to continue`);
    await tapObject('continue');
    await started('GameScene');
    return call('grumkin_table_text');
  };
  const get = (key) => call('grumkin_store_get', 'number', ['string'], [key]);
  const set = (key, value) => call('grumkin_store_set', null, ['string', 'number'], [key, value]);

  // A kept game survives a reload.
  await openPage();
  await navigate();
  await started('menuScene');
  await tapObject('start');
  await started('GameScene');
  for (let i = 0; i < 2; ++i) {
    await page.waitFor('Module.grumkinState.settled', { what: 'a settled table' });
    await tapNext();
  }
  const before = await keptTable();
  await settledStore();
  await reload();
  assert.equal(await continued('after a reload'), before, 'the continued game has the table of before the reload');

  // A tab closed while the write of a newer table is held and the newest waits behind it.
  for (const held of [true, false]) {
    const how = held ? 'with a write held' : 'at once after a move';
    const previous = await keptTable();
    await settledStore();
    const written = (await store()).started;
    await page.evaluate(`window.__idbHold = ${held}`);
    assert.ok(await tapNext(), `${how}: a move to make`);
    await page.waitFor(`Module.ccall("grumkin_kept_text", "string", [], []) !== ${JSON.stringify(previous)} &&
                        Module.grumkinStore.started > ${written}`, { what: 'a newer table on its way to IndexedDB' });
    if (held) {
      // A write after it waits its turn (the first is held open, well within its time-out).
      await set('store_queue_test', 1);
      assert.ok((await store()).dirty, 'a write waits behind the held one');
    }
    const newest = await call('grumkin_kept_text');
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    await openPage();
    await navigate();
    const after = await continued(`a tab closed ${how}`);
    assert.ok(after === previous || after === newest,
              `a tab closed ${how} leaves the table of before or the newest:\n${after}\nbefore:\n${previous}\nnewest:\n${newest}`);
    console.log(`a tab closed ${how}: IndexedDB held the ${after === previous ? 'table of before' : 'newest table'}`);
  }

  // A loss counted, and the page reloaded at once, counted three times over.
  for (let i = 0; i < 3; ++i) {
    await settledStore();
    const lost = (await get('player_b_lost')) + 1;
    await set('player_b_lost', lost);
    await reload();
    await page.waitFor('Module.grumkinState', { what: 'the page after the reload' });
    assert.equal(await get('player_b_lost'), lost, 'a loss counted right before a reload is there after it');
  }

  // Three writes while the first is held: the first goes, then only the newest.
  await started('menuScene');
  await settledStore();
  const was = await store();
  const transactions = await page.evaluate('window.__idbWrites');
  await page.evaluate('window.__idbHold = true');
  await set('player_c_lost', 11);
  await page.waitFor(`Module.grumkinStore.inFlight === 1`, { what: 'the first write on its way' });
  await set('player_c_lost', 12);
  await set('player_c_lost', 13);
  await sleep(100);
  await page.evaluate('window.__idbHold = false');
  await settledStore();
  const now = await store();
  assert.equal(now.queued - was.queued, 3, 'three writes queued');
  assert.equal(now.started - was.started, 2, 'the first write and the newest went; the one between never did');
  assert.equal(await page.evaluate('window.__idbWrites') - transactions, 2, 'two write transactions');
  assert.equal(now.gone, '', 'IndexedDB still keeps the record');
  await reload();
  await page.waitFor('Module.grumkinState', { what: 'the page after the reload' });
  assert.equal(await get('player_c_lost'), 13, 'the newest write is the one kept');

  // An IndexedDB that never answers its open: the game starts with its record in memory within 1 s.
  {
    const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: silentOpen });
    await navigate();
    await started('menuScene');
    const gone = await page.evaluate('Module.grumkinStore.gone');
    const waited = await page.evaluate(`performance.getEntriesByName('grumkin-store')[0].startTime -
                                        performance.getEntriesByName('grumkin-main')[0].startTime`);
    assert.match(gone, /no answer within 1000 ms/, 'the load from IndexedDB is given up');
    assert.ok(waited < 1500, `the store opened ${waited.toFixed(0)} ms after the start`);
    assert.equal(await call('grumkin_store_keeping', 'number'), 2, 'with IndexedDB silent the record is not kept');
    assert.ok(await call('grumkin_tap_point', 'string', ['string'], ['record_not_kept']),
              'with IndexedDB silent the menu says the record is not kept on this device');
    console.log(`IndexedDB silent at the open: the store opened in memory ${waited.toFixed(0)} ms after the start`);
    await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  }

  // An IndexedDB that stops answering writes: the keeping ends within 1 s and no frame waits for it.
  {
    await navigate('?measure=1');
    await started('menuScene');
    await settledStore();
    await page.evaluate(silentWrites);
    await page.evaluate('performance.clearMeasures("grumkin-frame")');
    const frame = (await page.evaluate('Module.grumkinState')).frame;
    const at = await page.evaluate('performance.now()');
    await set('player_d_lost', 1);
    const lostAt = await page.waitFor(`Module.grumkinStore.gone && performance.now()`, { what: 'the keeping to end' });
    const frames = (await page.evaluate('Module.grumkinState')).frame - frame;
    const gaps = await page.evaluate(`(() => { const m = performance.getEntriesByName('grumkin-frame');
                                               return m.slice(1).map((e, i) => e.startTime - m[i].startTime); })()`);
    assert.ok(lostAt - at < 1500, `the keeping ended ${(lostAt - at).toFixed(0)} ms after the write`);
    assert.equal(await call('grumkin_store_keeping', 'number'), 2, 'a write not answered leaves the record in memory');
    assert.ok(frames > 20, `frames went on while the write was unanswered (${frames})`);
    console.log(`IndexedDB silent on a write: the keeping ended ${(lostAt - at).toFixed(0)} ms after it; ` +
                `${frames} frames meanwhile, the longest gap ${Math.max(...gaps).toFixed(0)} ms`);
  }
  assert.deepEqual(page.errors, [], 'no uncaught page errors');
  console.log('store queue test passed');
});
