// Debian's Chromium, headless, driven over the DevTools protocol on a pipe (no extra packages).
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // next name
    }
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

/// A phone held in landscape, `width` x `height` CSS pixels at `deviceScaleFactor` device pixels each;
/// turned the other way round (`angle` 270) its notch moves from the left edge to the right.
export const landscapePhone = (width, height, deviceScaleFactor, angle = 90) => ({
  width, height, deviceScaleFactor, mobile: true,
  screenOrientation: { type: angle === 270 ? 'landscapeSecondary' : 'landscapePrimary', angle },
});

/// Launches Chromium, runs `body(browser)`, then closes the browser and `server` whatever happened,
/// and ends the process: status 1 (with the error's stack) when the body threw, else 0.
export async function withBrowser(server, body) {
  const browser = await Browser.launch();
  let failed = false;
  try {
    await body(browser);
  } catch (e) {
    failed = true;
    console.error(e.stack || e);
  } finally {
    await browser.close();
    server.server.close();
  }
  process.exit(failed ? 1 : 0);
}

export class Browser {
  static async launch({ extraArgs = [] } = {}) {
    const profile = mkdtempSync(path.join(tmpdir(), 'grumkin-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`, '--enable-unsafe-swiftshader', '--disable-features=PaintHolding',
      // A phone's policy: audio only after the user has touched the page.
      '--remote-debugging-pipe', '--autoplay-policy=document-user-activation-required', ...extraArgs,
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(proc, profile);
    proc.stderr.on('data', (d) => { b.stderr += d; });
    return b;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = false;
    let buffer = '';
    proc.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
    proc.on('exit', () => {
      this.exited = true;
      for (const { reject } of this.pending.values()) reject(new Error('chromium exited\n' + this.stderr));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const p = this.pending.get(message.id);
      if (!p) return;
      this.pending.delete(message.id);
      if (message.error) p.reject(new Error(`${p.method}: ${message.error.message}`));
      else p.resolve(message.result);
      return;
    }
    for (const l of this.listeners) l(message);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error('chromium has exited\n' + this.stderr));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) { this.listeners.push(listener); }

  /// A new page (tab) with its own session.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  async close() {
    if (!this.exited) {
      await this.send('Browser.close').catch(() => {});
      await new Promise((r) => {
        if (this.exited) r();
        else {
          const t = setTimeout(() => { this.proc.kill('SIGKILL'); r(); }, 5000);
          this.proc.on('exit', () => { clearTimeout(t); r(); });
        }
      });
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];
    this.errors = [];
    this.eventWaiters = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        this.console.push(m.params.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' '));
      } else if (m.method === 'Runtime.exceptionThrown') {
        { const d = m.params.exceptionDetails; this.errors.push([d.text, d.exception?.description ?? d.exception?.value, d.url, d.lineNumber].filter((x) => x !== undefined).join(' ')); }
      }
      this.eventWaiters = this.eventWaiters.filter((w) => !(w.method === m.method && (w.resolve(m.params), true)));
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  waitForEvent(method) { return new Promise((resolve) => this.eventWaiters.push({ method, resolve })); }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`evaluate ${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  /// Polls `expression` until it is truthy; returns its value.
  async waitFor(expression, { timeoutMs = 30000, intervalMs = 50, what = expression } = {}) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.evaluate(expression).catch(() => undefined);
      if (v) return v;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}\nconsole:\n${this.console.slice(-30).join('\n')}\nerrors:\n${this.errors.join('\n')}`);
      await new Promise((r) => setTimeout(r, intervalMs));
    }
  }

  /// One finger down and up at (x, y) in CSS pixels, as a phone's touch screen sends it.
  async tap(x, y) {
    const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await new Promise((r) => setTimeout(r, 40));
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  /// Turns on what the tests read (evaluations, console, load events) and emulates `screen` (see
  /// `landscapePhone`; none keeps the browser's own) with a touch screen of five fingers.
  async asPhone(screen) {
    await this.send('Runtime.enable');
    await this.send('Page.enable');
    if (screen) await this.send('Emulation.setDeviceMetricsOverride', screen);
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return this;
  }

  /// Goes to `url` and waits for its load event.
  async navigate(url) {
    const loaded = this.waitForEvent('Page.loadEventFired');
    await this.send('Page.navigate', { url });
    await loaded;
  }

  /// Reloads the page and waits for its load event.
  async reload() {
    const loaded = this.waitForEvent('Page.loadEventFired');
    await this.send('Page.reload', {});
    await loaded;
  }

  /// The game's state once `scene` has started, drawn a frame of its own and settled.
  settledIn(scene, timeoutMs = 60000) {
    return this.waitFor(
      `Module.grumkinState && Module.grumkinState.scene === "${scene}" && Module.grumkinState.sceneFrames > 0 && Module.grumkinState.settled && Module.grumkinState`,
      { what: `the ${scene} scene, settled`, timeoutMs });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }
}
