// The browser build in a real browser: headless Chromium opens the served page,
// the game reaches its start panel, a tap starts play, a drag on the floating
// joystick walks the player, screenshots show the complex, and a second load
// of the page finds the save the first one left. Driven through the DevTools
// protocol over a pipe, with node's built-ins only.
//   node tests/web/page_test.mjs [--dir build/web] [--shots DIR] [--report FILE]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../../web/serve.mjs';

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
};
const dir = arg('--dir', 'build/web');
const shots = arg('--shots', '');
const reportFile = arg('--report', '');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function fail(message) {
  console.error(`page test: FAILED: ${message}`);
  process.exitCode = 1;
  throw new Error(message);
}

// --- the DevTools protocol over --remote-debugging-pipe (fd 3 in, fd 4 out) ---
class Browser {
  constructor(profile) {
    this.proc = spawn(chromium, [
      '--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--remote-debugging-pipe', '--no-first-run',
      '--no-default-browser-check', '--disable-gpu-vsync', `--user-data-dir=${profile}`, '--window-size=720,1280',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.proc.stderr.on('data', () => {});
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = '';
    this.proc.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(JSON.stringify(message.error)));
          else resolve(message.result);
        } else if (message.method) {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.proc.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  on(listener) { this.listeners.push(listener); }
  async close() {
    try { await Promise.race([this.send('Browser.close'), sleep(3000)]); } catch { /* gone already */ }
    this.proc.kill('SIGKILL');
  }
}

class Page {
  constructor(browser, sessionId) { this.browser = browser; this.session = sessionId; this.console = []; }
  static async open(browser, width, height) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, sessionId);
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled')
        page.console.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (m.method === 'Runtime.exceptionThrown') page.console.push('exception: ' + m.params.exceptionDetails.text +
        ' ' + (m.params.exceptionDetails.exception?.description ?? ''));
    });
    await page.send('Runtime.enable');
    await page.send('Page.enable');
    await page.resize(width, height);
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    return page;
  }
  send(method, params) { return this.browser.send(method, params, this.session); }
  resize(width, height) {
    this.width = width; this.height = height;
    return this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: true });
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
    return r.result.value;
  }
  state() { return this.eval('typeof Module !== "undefined" && Module.layoverState ? Module.layoverState : null'); }
  async waitFor(what, test, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const state = await this.state();
      if (state && test(state)) return state;
      if (Date.now() > until) fail(`${what} within ${seconds} s (last state: ${JSON.stringify(state)}; console: ` +
        `${this.console.slice(-8).join(' | ')})`);
      await sleep(100);
    }
  }
  touch(type, points) {
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    console.log(`page test: saved ${file}`);
  }
  // Frames the page drew in `seconds` of real time.
  fps(seconds) {
    return this.eval(`new Promise((done) => { let frames = 0; const start = performance.now();
      const tick = (now) => { frames++; if (now - start < ${seconds * 1000}) requestAnimationFrame(tick);
        else done(frames / ((now - start) / 1000)); }; requestAnimationFrame(tick); })`);
  }
}

function servedSizes(root) {
  const sizes = {};
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    const bytes = fs.readFileSync(path.join(root, name));
    sizes[name] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  return sizes;
}

// Taps the start button and drags the floating joystick for `holdSteps` x 50 ms.
async function startAndWalk(page, dy, holdSteps) {
  page.soundBeforeTap = await page.eval('typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx.state : "none"');
  await page.touch('touchStart', [[page.width / 2, page.height * 0.777]]);  // the start button
  await sleep(80);
  await page.touch('touchEnd', []);
  await page.waitFor('play to start after a tap', (s) => s.started === true, 10);
  // Browsers hold sound back until a gesture; the tap lets it start.
  const sound = await page.eval('typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx.state : "none"');
  if (sound !== 'running') fail(`sound is "${sound}" after the first tap`);
  const before = (await page.state()).player;
  const [x0, y0] = [page.width / 2, page.height * 0.7];
  await page.touch('touchStart', [[x0, y0]]);
  for (let i = 1; i <= 10; i++) { await page.touch('touchMove', [[x0, y0 + dy * i / 10]]); await sleep(30); }
  for (let i = 0; i < holdSteps; i++) { await page.touch('touchMove', [[x0 + (i % 2), y0 + dy]]); await sleep(50); }
  await page.touch('touchEnd', []);
  await sleep(300);
  const after = (await page.state()).player;
  return Math.hypot(after.x - before.x, after.z - before.z);
}

async function loadToStartPanel(page, url, report) {
  const navigated = Date.now();
  await page.send('Page.navigate', { url });
  const state = await page.waitFor('the game scene with its start panel',
    (s) => /game\.json$/.test(s.scene) && s.started === false && s.player, 90);
  if (report) {
    report.firstFrameMs = Math.round(await page.eval('Module.layoverFirstFrameMs || 0'));
    report.loadWallMs = Date.now() - navigated;
  }
  return state;
}

// The first visit: plays a little, waits for the save to reach the browser's
// storage, then the browser dies without closing the page (a crashed tab).
async function firstVisit(browser, url, report) {
  const page = await Page.open(browser, 720, 1280);
  await loadToStartPanel(page, url, report);
  if (shots) await page.screenshot(path.join(shots, 'web_start_portrait.png'));
  const walked = await startAndWalk(page, -120, 30);
  report.walkedMetres = Number(walked.toFixed(2));
  report.soundBeforeFirstTap = page.soundBeforeTap;
  if (walked < 1.0) fail(`the drag walked the player only ${walked.toFixed(2)} m`);
  // The rating prompt is stored as shown a few seconds into play.
  await page.waitFor('the rating prompt to be stored', (s) => 'rate' in s.save, 30);
  await sleep(1500);
  for (let i = 0; i < 50 && await page.eval('Module.layoverSaves.busy || Module.layoverSaves.again'); i++) await sleep(100);
  const saved = await page.state();
  report.copiesToStorage = await page.eval('Module.layoverSaves.copies');
  if (!(report.copiesToStorage > 0)) fail('the save was never copied to the browser\'s storage');
  report.consoleFirstVisit = page.console.slice(-12);
  browser.proc.kill('SIGKILL');
  return saved;
}

// The second visit, in a new browser on the same profile: the save is back
// whole, and the complex is pictured in portrait and landscape.
async function secondVisit(browser, url, first, report) {
  const page = await Page.open(browser, 720, 1280);
  const again = await loadToStartPanel(page, url, null);
  for (const [key, value] of Object.entries(first.save))
    if (again.save[key] !== value) fail(`the second visit found ${key} = ${again.save[key]}; the first left ${value}`);
  if (again.cash !== first.cash) fail(`the second visit found cash ${again.cash}; the first left ${first.cash}`);
  report.secondVisit = { keysKept: Object.keys(first.save).length, cash: again.cash };
  await startAndWalk(page, 60, 6);
  await sleep(500);
  report.fpsPortrait = Number((await page.fps(4)).toFixed(1));
  if (shots) await page.screenshot(path.join(shots, 'web_portrait.png'));
  await page.resize(1280, 720);
  await sleep(1500);
  report.fpsLandscape = Number((await page.fps(4)).toFixed(1));
  if (shots) await page.screenshot(path.join(shots, 'web_landscape.png'));
  // A high-density screen: the canvas follows the device pixel ratio.
  await page.send('Emulation.setDeviceMetricsOverride', { width: 720, height: 1280, deviceScaleFactor: 2, mobile: true });
  await sleep(1000);
  const canvas = await page.eval('[Module.canvas.width, Module.canvas.height]');
  if (canvas[0] !== 1440 || canvas[1] !== 2560) fail(`at a pixel ratio of 2 the canvas is ${canvas}, not 1440,2560`);
  report.consoleSecondVisit = page.console.slice(-12);
}

async function main() {
  for (const name of ['index.html', 'index.js', 'index.wasm', 'index.data'])
    if (!fs.existsSync(path.join(dir, name))) fail(`${path.join(dir, name)} is missing: build with cmake --preset web`);
  const server = await serve({ dir, port: 0 });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'layover-page-'));
  const report = { url, sizes: servedSizes(dir) };
  let browser = new Browser(profile);
  try {
    const first = await firstVisit(browser, url, report);
    browser = new Browser(profile);
    await secondVisit(browser, url, first, report);
    console.log('page test: passed');
  } finally {
    await browser.close();
    server.close();
    await sleep(500);
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    const text = JSON.stringify(report, null, 2);
    if (reportFile) fs.writeFileSync(reportFile, text + '\n');
    console.log(text);
  }
}

main().catch((e) => { if (!process.exitCode) console.error(e); process.exitCode = 1; });
