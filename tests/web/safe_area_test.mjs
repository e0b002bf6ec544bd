// The browser build on a phone with a notch and a home bar, in Debian's headless Chromium: the
// insets come from Chromium's own emulation of env(safe-area-inset-*), the canvas still fills the
// screen, and every control, label and card the game shows lies inside the safe area, on the
// menu and in a game, on either side of the notch and after the phone turns while the game runs.
// Then a tap between two cards of the row the player draws from draws the one nearest it.
// Usage: node tests/web/safe_area_test.mjs [BUILD_WEB_DIR] [OUT_DIR]
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { serveStatic } from '../../scripts/web/static-server.mjs';
import { landscapePhone, withBrowser } from './chromium.mjs';

const webDir = process.argv[2] || 'build-web/web';
const outDir = process.argv[3] || 'build-web/browser-test';
mkdirSync(outDir, { recursive: true });

// A phone held in landscape, 915 x 412 CSS pixels; turned the other way round, its notch moves
// from the left edge to the right.
const phone = (angle) => landscapePhone(915, 412, 2.625, angle);
const cases = [
  { name: 'notch_left', angle: 90, insets: { left: 48, top: 0, right: 0, bottom: 0 } },
  { name: 'notch_right', angle: 270, insets: { left: 0, top: 0, right: 48, bottom: 0 } },
  { name: 'home_bar', angle: 90, insets: { left: 0, top: 0, right: 0, bottom: 21 } },
];
const slack = 0.75;
const inside = (r, s) => r.x >= s.x - slack && r.y >= s.y - slack && r.x + r.w <= s.x + s.w + slack && r.y + r.h <= s.y + s.h + slack;
const fmt = (r) => `{${r.x.toFixed(1)}, ${r.y.toFixed(1)}, ${r.w.toFixed(1)}, ${r.h.toFixed(1)}}`;

const server = await serveStatic(webDir);
await withBrowser(server, async (browser) => {
  const page = await (await browser.newPage()).asPhone();
  // While the store's write is in flight the module's exports answer nothing: asked again then.
  const layout = async () => JSON.parse(await page.waitFor(
    '(() => { const t = Module.ccall("grumkin_layout", "string", [], []); return typeof t === "string" && t.length ? t : null; })()',
    { what: 'the layout' }));
  const settledIn = (scene) => page.settledIn(scene);
  const frames = async (n) => {
    const now = await page.evaluate('Module.grumkinState.frame');
    await page.waitFor(`Module.grumkinState.frame >= ${now + n}`, { what: `${n} frames` });
  };
  // The phone turned or its insets set: the game reads them from the page and lays out again.
  const hold = async (c) => {
    await page.send('Emulation.setDeviceMetricsOverride', phone(c.angle));
    const i = c.insets;
    await page.send('Emulation.setSafeAreaInsetsOverride', {
      insets: { left: i.left, leftMax: i.left, top: i.top, topMax: i.top, right: i.right, rightMax: i.right, bottom: i.bottom, bottomMax: i.bottom },
    });
  };
  const takenUp = async (c, scene) => {
    const want = [c.insets.left, c.insets.top, c.insets.right, c.insets.bottom];
    await page.waitFor(`(() => { const l = JSON.parse(Module.ccall("grumkin_layout", "string", [], [])).insets;
                                  return ${JSON.stringify(want)}.every((v, i) => Math.abs(l[i] - v) < 0.75); })()`,
                       { what: `the insets ${want} taken up by the game` }).catch(async (e) => {
      const seen = await page.evaluate(`[...Module.grumkinSafeProbes.map((p) => p.getBoundingClientRect().width),
        Module.ccall("grumkin_layout", "string", [], []).slice(0, 120)].join(" ")`);
      throw new Error(`${e.message.split('\n')[0]}; the page reads ${seen}`);
    });
    await frames(3);
    await settledIn(scene);
  };
  const expectAllInside = async (what) => {
    const l = await layout();
    const canvas = await page.evaluate('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.width, r.height]; })()');
    assert.deepEqual(canvas, [915, 412], `${what}: the canvas fills the screen, the notch's strip included`);
    let checked = 0;
    for (const b of l.boxes) {
      assert.ok(inside(b.rect, l.safe), `${what}: ${b.kind} ${b.name} ${fmt(b.rect)} outside the safe area ${fmt(l.safe)}`);
      if (b.kind === 'control') {
        // 44 CSS px with a notch or a home bar too: the layout gets tighter, not smaller.
        assert.ok(b.rect.w >= 43.9 && b.rect.h >= 43.9, `${what}: ${b.name} ${fmt(b.rect)} is a finger's size (44 CSS px)`);
      }
      ++checked;
    }
    for (const c of l.cards) {
      if (!['a', 'b', 'c', 'd', 'pair_a', 'pair_b'].includes(c.owner)) continue;
      assert.ok(inside(c.rect, l.safe), `${what}: card ${c.name} of ${c.owner} ${fmt(c.rect)} outside the safe area ${fmt(l.safe)}`);
      ++checked;
    }
    return { l, checked };
  };

  await hold(cases[0]);
  await page.navigate(server.url('/index.html'));
  await settledIn('menuScene');
  for (const c of cases) {
    await hold(c);
    await takenUp(c, 'menuScene');
    const { l, checked } = await expectAllInside(`menu, ${c.name}`);
    assert.ok(Math.abs(l.safe.x - c.insets.left) < 0.75 && Math.abs(l.safe.y - c.insets.top) < 0.75, `menu, ${c.name}: the safe area starts at the insets`);
    assert.ok(checked > 5, `menu, ${c.name}: the menu's controls were measured`);
    writeFileSync(path.join(outDir, `safe_menu_${c.name}.png`), await page.screenshot());
  }

  // A game, started as a player would, with the notch on the left.
  await hold(cases[0]);
  await takenUp(cases[0], 'menuScene');
  const start = JSON.parse(await page.evaluate('Module.ccall("grumkin_tap_point", "string", ["string"], ["start"]) || "null"'));
  assert.ok(start, 'the start control can be tapped');
  await page.tap(start.x, start.y);
  await settledIn('GameScene');
  await page.waitFor(`JSON.parse(Module.ccall("grumkin_layout", "string", [], [])).drawDue`, { what: 'the player\'s draw due', timeoutMs: 30000 });
  await settledIn('GameScene');
  // Turned while the game runs: the notch from the left to the right, then the home bar.
  for (const c of cases) {
    await hold(c);
    await takenUp(c, 'GameScene');
    const { checked } = await expectAllInside(`game, ${c.name}`);
    assert.ok(checked > 40, `game, ${c.name}: the cards and controls were measured`);
    writeFileSync(path.join(outDir, `safe_game_${c.name}.png`), await page.screenshot());
  }

  // Between two cards of the draw row, on its marked band, where the finger meets no card.
  const gapIn = (l) => {
    const onAnyCard = (p) => l.cards.some((c) => p.x >= c.rect.x && p.x < c.rect.x + c.rect.w && p.y >= c.rect.y && p.y < c.rect.y + c.rect.h);
    const rowB = l.cards.filter((c) => c.owner === 'b');
    for (let y = l.drawBand.y + 2; y < l.drawBand.y + l.drawBand.h - 2; y += 2) {
      for (let x = l.drawBand.x + 2; x < l.drawBand.x + l.drawBand.w - 2; x += 2) {
        const p = { x, y };
        if (onAnyCard(p)) continue;
        const d = rowB.map((c) => ({ c, d: Math.hypot(c.centre.x - x, c.centre.y - y) })).sort((a, b) => a.d - b.d);
        // Nearly as near to a second card as to the first: between them.
        if (d.length >= 2 && d[1].d < d[0].d * 1.25) return { p, nearest: d[0].c.name };
      }
    }
    return null;
  };
  const tapOn = async (name) => {
    const at = JSON.parse(await page.evaluate(`Module.ccall("grumkin_tap_point", "string", ["string"], ["${name}"]) || "null"`));
    assert.ok(at, `${name} can be tapped`);
    await page.tap(at.x, at.y);
    await frames(3);
  };
  let drawn = null;
  let band = null;
  for (let game = 0; game < 8 && !drawn; ++game) {
    await page.waitFor('JSON.parse(Module.ccall("grumkin_layout", "string", [], [])).drawDue', { what: 'the player\'s draw due', timeoutMs: 30000 });
    await settledIn('GameScene');
    const l = await layout();
    const gap = gapIn(l);
    band = l.drawBand;
    assert.ok(gap, 'the band shows felt between two of its cards');
    // Holding 13 cards, the player must pair first: the tap is refused as a tap on the card is.
    const pairFirst = l.boxes.some((b) => b.name === 'draw_pair_first');
    await page.tap(gap.p.x, gap.p.y);
    await frames(3);
    const after = await layout();
    const card = after.cards.find((c) => c.name === gap.nearest);
    assert.equal(after.drawDue, false, 'the turn\'s draw is spent');
    if (pairFirst) {
      assert.equal(card.owner, 'b', 'with 13 cards held the draw is refused');
      assert.ok(after.boxes.some((b) => b.name === 'refusal_hint_box'), 'and the refusal says why');
      writeFileSync(path.join(outDir, 'safe_draw_refused.png'), await page.screenshot());
      // A new deal, for a hand of 12.
      await tapOn('pause');
      await tapOn('restart');
      await settledIn('GameScene');
      continue;
    }
    assert.equal(card.owner, 'a', `a tap at (${gap.p.x}, ${gap.p.y}) between two cards drew ${gap.nearest}, the nearest`);
    drawn = gap.nearest;
    writeFileSync(path.join(outDir, 'safe_draw_tap.png'), await page.screenshot());
  }
  assert.ok(drawn, 'a deal of 12 cards came within 8 games');
  console.log(`safe area: menu and game inside the safe area with the notch left, right and a home bar; a tap between the draw row's cards drew ${drawn}, the nearest, on a band of ${band.w.toFixed(0)}x${band.h.toFixed(0)} CSS px`);
});
