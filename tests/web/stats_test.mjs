// The high-score panel's second page in the browser, at a phone's 915 x 412 CSS pixels: a store file
// with a history of games (made with SQLite, in the game's own layout) is put where the page keeps
// its store in IndexedDB; the page reads it, and the statistics and their chart are shown and said.
// Usage: node tests/web/stats_test.mjs [BUILD_WEB_DIR] [OUT_DIR]
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { landscapePhone, withBrowser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const outDir = process.argv[3] || 'build-web/browser-test';
mkdirSync(outDir, { recursive: true });
const phone = landscapePhone(915, 412, 2);

// 36 games: seat "a" loses every fourth, the others in turn; lengths from 60 to 200 s, two runs.
const store = execFileSync('python3', ['-c', `
import sqlite3, sys, tempfile, os
path = os.path.join(tempfile.mkdtemp(), "grumkin.db")
db = sqlite3.connect(path)
db.executescript("""
CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;
CREATE TABLE snapshot (id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1), version INTEGER NOT NULL, body TEXT NOT NULL) STRICT;
CREATE TABLE history (id INTEGER PRIMARY KEY NOT NULL, ended_at INTEGER NOT NULL CHECK (ended_at >= 0), loser TEXT NOT NULL CHECK (loser IN ('a', 'b', 'c', 'd')), safe INTEGER NOT NULL CHECK (safe = (loser <> 'a')), seconds INTEGER NOT NULL CHECK (seconds BETWEEN 0 AND 86400), run INTEGER NOT NULL CHECK (run >= 1)) STRICT;
PRAGMA application_id = 1196575566; PRAGMA user_version = 3;
""")
for i in range(36):
    loser = "abcd"[i % 4] if i % 4 == 0 else "bcd"[i % 3]
    db.execute("INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (?, ?, ?, ?, ?)",
               (1798000000 + 300 * i, loser, int(loser != "a"), 60 + (i * 37) % 141, 1 if i < 20 else 2))
db.execute("INSERT INTO kv VALUES ('savegame', 1), ('highscore', 15)")
db.commit()
db.close()
sys.stdout.write(open(path, "rb").read().hex())
`], { encoding: 'utf8' });

const server = await serveStatic(webDir);
await withBrowser(server, async (browser) => {
  const page = await (await browser.newPage()).asPhone(phone);
  const navigate = async (url) => {
    await page.navigate(url);
  };
  // A file of the page's origin that starts no game, to reach its IndexedDB first.
  await navigate(server.url('/manifest.webmanifest'));
  await page.evaluate(`new Promise((done, fail) => {
    const bytes = new Uint8Array("${store}".match(/../g).map((h) => parseInt(h, 16)));
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction(['FILE_DATA'], 'readwrite');
      t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: bytes }, '/data/grumkin.db');
      t.oncomplete = () => { open.result.close(); done(true); };
      t.onerror = () => fail(t.error);
    };
  })`);
  await navigate(server.url('/index.html'));
  await page.waitFor('Module.grumkinState && Module.grumkinState.scene === "menuScene" && Module.grumkinState.sceneFrames > 0 && Module.grumkinState.settled',
                     { what: 'the menu', timeoutMs: 60000 });
  await page.evaluate(`(() => {
    window.heard = [];
    new MutationObserver((changes) => {
      for (const c of changes) for (const n of c.addedNodes) heard.push(n.textContent);
    }).observe(document.getElementById('said'), { childList: true });
  })()`);
  const tapObject = async (name) => {
    const p = await page.evaluate(`Module.ccall("grumkin_tap_point", "string", ["string"], ["${name}"])`);
    assert.ok(p, `the ${name} control can be tapped`);
    const { x, y } = JSON.parse(p);
    const before = (await page.evaluate('Module.grumkinState')).frame;
    await page.tap(x, y);
    await page.waitFor(`Module.grumkinState.frame >= ${before + 2} && Module.grumkinState.settled`, { what: `frames after a tap on ${name}` });
  };
  await tapObject('highscore');
  await tapObject('highscore_page');
  await page.waitFor('heard.length >= 7', { what: 'the statistics said' });
  const heard = await page.evaluate('heard');
  // Games 0, 4, 8 ... 32 lost by the player: 9 of 36, 75 % safe; the last game (35) safe, after 3 safe since game 32.
  for (const line of ['الإحصاءات', 'الألعاب: 36', 'خسرت منها: 9', 'نجوت في 75٪ منها', 'نجاة متتالية: الآن 3، والأطول 3'])
    assert.ok(heard.includes(line), `said: ${line} (heard ${JSON.stringify(heard)})`);
  assert.ok(!heard.includes('لا تُحفظ الإحصاءات على هذا الجهاز.'), 'IndexedDB keeps them');
  writeFileSync(path.join(outDir, 'statistics.png'), await page.screenshot());
  console.log(`statistics in ${path.join(outDir, 'statistics.png')}; statistics test passed`);
});
