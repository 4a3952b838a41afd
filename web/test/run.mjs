// Plays the browser build in headless Chromium through the DevTools protocol.
//   node run.mjs test      the checks; prints "N passed, N failed", exit 1 on a failure
//   node run.mjs devices   only the checks across devices (devices.mjs)
//   node run.mjs measure   the page's compressed size and the frame time of a 500-floor level
//   node run.mjs bench     bench_level's level frame timed in the page bench_level_web.html, beside
//                          the native figures in NABBER_NATIVE_BENCH (bench_level's JSON, optional)
// NABBER_WEB_DIR is the folder with nabber.html; CHROMIUM the browser (Debian's by default).
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve as serveDir } from '../serve.mjs';
import { deviceChecks } from './devices.mjs';

const dir = path.resolve(process.env.NABBER_WEB_DIR || fileURLToPath(new URL('../../build-web', import.meta.url)));
const mode = process.argv[2] || 'test';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const shots = path.join(dir, 'screens');

// The 1280x720 page's layout: the main menu's buttons and the level's on-screen controls.
const VIEW = { width: 1280, height: 720 };
const TUTORIAL_BUTTON = [640, 312], QUIT_BUTTON = [640, 528];
// Within the buttons at a phone's size and at the desktop's smaller one.
const LEFT = [100, 680], JUMP = [1060, 680], RIGHT = [1200, 680];

// The page's own server, which sends the precompressed files.
const serve = () => serveDir(dir);

// gl: the flags that choose the graphics; by default Chromium's software GL,
// which gives this Chromium no WebGL, so SDL draws with its software renderer.
async function launch(gl = ['--use-gl=swiftshader']) {
  const args = ['--headless=new', ...gl, '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: false, args, defaultViewport: null,
                            protocolTimeout: 120000 });
}

// The phone: 844x390 CSS pixels, touch, at a density; "TUTORIAL" on its main menu.
const PHONE = { width: 844, height: 390, hasTouch: true, isMobile: true, isLandscape: true };
const PHONE_TUTORIAL_BUTTON = [422, 166];

// The canvas's backing store and CSS size, the size of the picture SDL puts
// there (software rendering), and the alpha of its last pixel (null with WebGL).
function canvasState() {
  const c = document.getElementById('canvas');
  const ctx = c.getContext('2d');
  const sdl = Module.SDL2;
  return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight,
           rendering: getComputedStyle(c).imageRendering,
           drawn: sdl && sdl.image ? `${sdl.w}x${sdl.h}` : '',
           corner: ctx ? ctx.getImageData(c.width - 1, c.height - 1, 1, 1).data[3] : null };
}

// A page whose console lines are kept, with a way to wait for one.
async function openPage(browser, url, viewport = { ...VIEW, hasTouch: true }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  // This headless Chromium lets every page play sound, whatever its
  // --autoplay-policy says; a phone's browser does not. So the page gets that
  // rule: its sound starts suspended and resumes only within a user
  // activation (a tap's end, a click, a key), as the browsers count them.
  await page.evaluateOnNewDocument(() => {
    const Real = window.AudioContext || window.webkitAudioContext;
    if (!Real) return;
    class GestureRuled extends Real {
      constructor(...args) {
        super(...args);
        super.suspend();
      }
      resume() {
        return navigator.userActivation && navigator.userActivation.isActive ? super.resume() : Promise.resolve();
      }
    }
    window.AudioContext = window.webkitAudioContext = GestureRuled;
  });
  const state = { lines: [], errors: [], waiters: [] };
  page.on('console', (m) => {
    const text = m.text();
    state.lines.push(text);
    for (const w of state.waiters.slice()) if (w.test(text)) w.done();
  });
  page.on('pageerror', (e) => state.errors.push(String(e)));
  state.waitFor = (needle, ms) => new Promise((resolve, reject) => {
    const test = (t) => t.includes(needle);
    if (state.lines.some(test)) return resolve();
    const w = { test, done: () => { clearTimeout(timer); state.waiters.splice(state.waiters.indexOf(w), 1); resolve(); } };
    const timer = setTimeout(() => {
      state.waiters.splice(state.waiters.indexOf(w), 1);
      reject(new Error(`no "${needle}" in the console within ${ms / 1000} s` +
                       (state.errors.length ? `; page errors: ${state.errors.join(' | ')}` : '')));
    }, ms);
    state.waiters.push(w);
  });
  state.since = () => { state.lines = []; };
  await page.goto(url);
  return { page, state };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// page.evaluate runs as a user gesture, which would start the sound itself;
// this reads the page without one.
async function peek(page, fn) {
  page.peekSession = page.peekSession || (await page.target().createCDPSession());
  const r = await page.peekSession.send('Runtime.evaluate', {
    expression: `(${fn})()`, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
  return r.result.value;
}

async function hold(page, [x, y], ms) {
  await page.touchscreen.touchStart(x, y);
  await sleep(ms);
  await page.touchscreen.touchEnd();
}

// The data folder's files and their bytes, as the game sees them.
function dataFiles(page) {
  return page.evaluate(() => {
    const out = {};
    for (const name of Module.FS.readdir('/data')) {
      if (name === '.' || name === '..') continue;
      const p = '/data/' + name;
      if (Module.FS.isFile(Module.FS.stat(p).mode)) out[name] = Array.from(Module.FS.readFile(p)).join(',');
    }
    return out;
  });
}

async function runTests(base, only = null) {
  const results = [];
  const check = async (name, fn) => {
    try {
      await fn();
      results.push([name, true]);
      console.log(`ok   ${name}`);
    } catch (e) {
      results.push([name, false]);
      console.log(`FAIL ${name}: ${e.message}`);
    }
  };
  fs.mkdirSync(shots, { recursive: true });
  if (only !== 'devices') await pageChecks(base, check);
  await deviceChecks({ base, launch, openPage, peek, check, dataFiles, shots });
  const passed = results.filter((r) => r[1]).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  return results.length - passed === 0;
}

async function pageChecks(base, check) {
  const browser = await launch();
  let saved = null;
  try {
    const { page, state } = await openPage(browser, base + '/nabber.html');
    await check('the page loads and shows the main menu', async () => {
      await state.waitFor('Scene "MainMenuScene" loaded', 90000);
      await sleep(1500);
      await page.screenshot({ path: path.join(shots, 'main-menu.png') });
      if (state.errors.length) throw new Error(state.errors.join(' | '));
      // The page ships the sounds' recipes and makes every clip at start.
      const missing = await peek(page, () => {
        const names = Module.FS.readdir('/assets/audio');
        return names.filter((n) => n.endsWith('.json') && !names.includes(n.replace(/\.json$/, '.wav')));
      });
      if (missing.length) throw new Error('no sound made from ' + missing.join(', '));
    });
    await check('the loading bar is gone and the canvas fills the page', async () => {
      const r = await peek(page, () => ({
        loading: getComputedStyle(document.getElementById('loading')).display,
        w: document.getElementById('canvas').clientWidth, h: document.getElementById('canvas').clientHeight,
        sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight }));
      if (r.loading !== 'none') throw new Error('the loading screen still shows');
      if (r.w !== VIEW.width || r.h !== VIEW.height) throw new Error(`canvas ${r.w}x${r.h}`);
      if (r.sw > VIEW.width || r.sh > VIEW.height) throw new Error(`the page scrolls (${r.sw}x${r.sh})`);
    });
    await check('the first tap, "TUTORIAL", starts the sound and the level', async () => {
      const audio = () => peek(page, () => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
      if (await peek(page, () => navigator.userActivation.hasBeenActive)) throw new Error('the page had a gesture already');
      // The browser's gesture rule holds the sound until then.
      const before = await audio();
      if (before !== 'suspended') throw new Error(`the sound is ${before || 'missing'} before any tap`);
      if (state.errors.length) throw new Error('before the tap: ' + state.errors.join(' | '));
      state.since();
      await page.touchscreen.tap(...TUTORIAL_BUTTON);
      let now = await audio();
      for (let i = 0; i < 20 && now !== 'running'; ++i) { await sleep(50); now = await audio(); }
      if (now !== 'running') throw new Error(`the sound is ${now || 'missing'} after the first tap`);
      await state.waitFor('Scene "LevelScene" loaded', 30000);
    });
    await check('a few seconds of play on the on-screen buttons', async () => {
      await sleep(2000);
      const before = await page.screenshot({ encoding: 'base64' });
      await hold(page, RIGHT, 1200);
      await page.touchscreen.tap(...JUMP);
      await sleep(300);
      await hold(page, LEFT, 800);
      await hold(page, RIGHT, 1500);
      await sleep(500);
      const after = await page.screenshot({ encoding: 'base64' });
      fs.writeFileSync(path.join(shots, 'level.png'), Buffer.from(after, 'base64'));
      if (before === after) throw new Error('the picture did not change while playing');
      if (state.errors.length) throw new Error(state.errors.join(' | '));
    });
    await check('a phone turned upright pauses the level behind its notice', async () => {
      state.since();
      await page.setViewport({ width: 390, height: 844, hasTouch: true });
      await state.waitFor('OnApplicationPause: True', 10000);
      const notice = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
      if (notice !== 'flex') throw new Error(`the notice is ${notice}`);
      if (!state.lines.some((l) => l.includes('PauseOrUnPause - TimeScale: 0'))) throw new Error('the level runs on');
      await page.setViewport({ ...VIEW, hasTouch: true });
      await state.waitFor('OnApplicationPause: False', 10000);
      // Back sideways, the pause panel waits for the player, as after a call.
      await sleep(500);
      if (state.lines.some((l) => l.includes('PauseOrUnpause - New State: False'))) throw new Error('the level resumed by itself');
    });
    await check('the save files are stored in the browser', async () => {
      // Every save is copied to IndexedDB; wait for a copy after the last one.
      const start = await page.evaluate(() => Module.nabberSyncs);
      for (let i = 0; i < 100 && (await page.evaluate(() => Module.nabberSyncs)) <= start; ++i) await sleep(100);
      saved = await dataFiles(page);
      if (!Object.keys(saved).some((n) => n.endsWith('.dat'))) throw new Error('no save file in /data: ' + Object.keys(saved));
    });
    await check('after a reload the save file is still there, unchanged', async () => {
      if (!saved) throw new Error('nothing was saved');
      state.since();
      await page.reload();
      await state.waitFor('Scene "MainMenuScene" loaded', 90000);
      const now = await dataFiles(page);
      for (const [name, bytes] of Object.entries(saved)) {
        if (!name.endsWith('.dat')) continue;
        if (!(name in now)) throw new Error(`${name} is gone`);
        if (now[name] !== bytes) throw new Error(`${name} changed`);
      }
      if (state.lines.some((l) => /damaged|cannot read/i.test(l))) throw new Error('the game could not read its save');
    });
    await check('the menu has no Quit button in the browser', async () => {
      // Where "QUIT" stands natively; a page cannot be quit, so the tap must do nothing.
      state.since();
      await page.touchscreen.tap(...QUIT_BUTTON);
      await sleep(1000);
      if (state.lines.some((l) => l.includes('Application ending'))) throw new Error('the game quit');
    });
    await check('the sign-in name opens a phone keyboard: a text box of the page over the field', async () => {
      const { page: p2, state: s2 } = await openPage(browser, base + '/nabber.html?args=--open-window%20SignInWindow%20--trace-ui');
      try {
        await s2.waitFor('ui: shown WindowCanvas/SignInWindow', 90000);
        await sleep(500);
        const box = () => peek(p2, () => {
          const b = document.getElementById('nabber-text'), r = b.getBoundingClientRect();
          return { shown: getComputedStyle(b).display, x: r.left, y: r.top, w: r.width, h: r.height, value: b.value,
                   type: b.type, focused: document.activeElement === b };
        });
        let b = await box();
        if (b.shown !== 'block' || b.type !== 'text') throw new Error(`the box is ${b.shown} (${b.type})`);
        if (b.w < 100 || b.h < 20 || b.x < 0 || b.y < 0 || b.x + b.w > VIEW.width || b.y + b.h > VIEW.height)
          throw new Error(`the box lies at ${b.x},${b.y} ${b.w}x${b.h}`);
        // A tap on the name field lands in the box: a phone's keyboard opens for it.
        await p2.touchscreen.tap(b.x + b.w / 2, b.y + b.h / 2);
        b = await box();
        if (!b.focused) throw new Error('the tap left the box without the focus');
        s2.since();
        await p2.evaluate(() => document.getElementById('nabber-text').select());
        await p2.keyboard.type('Nabby');
        for (let i = 0; i < 40 && !s2.lines.some((l) => l.includes('ui: typed')); ++i) await sleep(50);
        if (!s2.lines.some((l) => l.includes('ui: typed'))) throw new Error('the game did not get the typed name');
        await p2.screenshot({ path: path.join(shots, 'sign-in-typed.png') });
        await p2.keyboard.press('Enter');
        await s2.waitFor('Authenticate success == True', 10000);
        if (s2.lines.filter((l) => l.includes('ui: submit')).length !== 1) throw new Error('Enter did not submit exactly once');
        b = await box();
        if (b.shown !== 'none') throw new Error('the box stays after the window closed');
        if (s2.errors.length) throw new Error(s2.errors.join(' | '));
      } finally {
        await p2.close();
      }
    });
    await check('installable: a manifest with the icons, landscape and full screen', async () => {
      const m = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const json = await (await fetch(link.href)).json();
        const icons = [];
        for (const i of json.icons) {
          const r = await fetch(new URL(i.src, link.href));
          const b = await createImageBitmap(await r.blob());
          icons.push(`${b.width}x${b.height}=${i.sizes}`);
        }
        return { json, icons };
      });
      if (m.json.display !== 'fullscreen' || m.json.orientation !== 'landscape') throw new Error(JSON.stringify(m.json));
      if (!m.icons.length || m.icons.some((i) => i.split('=')[0] !== i.split('=')[1])) throw new Error(m.icons.join(' '));
    });
    await check('offline after one visit, the game starts with its save', async () => {
      if (!saved) throw new Error('nothing was saved');
      // The worker keeps every file of the page once it has them all.
      let cached = 0;
      for (let i = 0; i < 200 && cached < 8; ++i) {
        cached = await page.evaluate(async () => {
          let n = 0;
          for (const k of await caches.keys()) n += (await (await caches.open(k)).keys()).length;
          return n;
        });
        if (cached < 8) await sleep(100);
      }
      if (cached < 8) throw new Error(`only ${cached} of the page's 8 files are kept`);
      await page.setOfflineMode(true);
      try {
        state.since();
        await page.reload();
        await state.waitFor('Scene "MainMenuScene" loaded', 90000);
        const now = await dataFiles(page);
        for (const [name, bytes] of Object.entries(saved))
          if (name.endsWith('.dat') && now[name] !== bytes) throw new Error(`${name} is not the one saved`);
      } finally {
        await page.setOfflineMode(false);
      }
    });
  } finally {
    await browser.close();
  }
  // A 3x phone: the game draws at 1.5x with WebGL (doubled by the browser), at
  // 1x in software (tripled), the picture fills the canvas, and a tap lands where it is aimed.
  const phone = await launch();
  try {
    const { page, state } = await openPage(phone, base + '/nabber.html', { ...PHONE, deviceScaleFactor: 3 });
    await check('on a 3x phone the picture fills the canvas and a tap on "TUTORIAL" starts it', async () => {
      await state.waitFor('Scene "MainMenuScene" loaded', 90000);
      await sleep(1500);
      await page.screenshot({ path: path.join(shots, 'main-menu-3x.png') });
      const r = await peek(page, canvasState);
      const d = r.drawn ? 1 : 1.5;  // SDL's software picture, or WebGL
      const want = `${PHONE.width * d}x${PHONE.height * d} shown at ${PHONE.width}x${PHONE.height}, pixelated`;
      const got = `${r.w}x${r.h} shown at ${r.cw}x${r.ch}, ${r.rendering}`;
      if (got !== want) throw new Error(`canvas ${got}, not ${want}`);
      if (r.drawn && r.drawn !== `${r.w}x${r.h}`) throw new Error(`the game draws ${r.drawn} of the canvas's ${r.w}x${r.h}`);
      if (r.corner !== null && r.corner !== 255) throw new Error(`the canvas's last pixel is not drawn (alpha ${r.corner})`);
      state.since();
      await page.touchscreen.tap(...PHONE_TUTORIAL_BUTTON);
      await state.waitFor('Scene "LevelScene" loaded', 30000);
      await sleep(1500);
      await page.screenshot({ path: path.join(shots, 'level-3x.png') });
      if (state.errors.length) throw new Error(state.errors.join(' | '));
    });
  } finally {
    await phone.close();
  }
}

// The frame callback's time, measured in the page around each of n frames.
function frameTimes(page, n) {
  return page.evaluate((n) => new Promise((resolve) => {
    const t = [];
    let t0 = 0;
    Module.preMainLoop = () => { t0 = performance.now(); };
    Module.postMainLoop = () => {
      t.push(performance.now() - t0);
      if (t.length === n) { Module.preMainLoop = Module.postMainLoop = undefined; resolve(t); }
    };
  }), n);
}

// A fast 4G profile: 8 Mbit/s down, 165 ms round trips.
const FOUR_G = { offline: false, latency: 165, downloadThroughput: 8e6 / 8, uploadThroughput: 3e6 / 8 };

async function measure(base) {
  const rows = [];
  // The page's files as the server sends them: brotli, else gzip, else plain.
  let raw = 0, gz = 0, br = 0;
  for (const f of ['nabber.html', 'nabber.js', 'nabber.wasm', 'nabber.data']) {
    const size = (x) => (fs.existsSync(x) ? fs.statSync(x).size : 0);
    const file = path.join(dir, f);
    raw += size(file);
    gz += size(file + '.gz') || size(file);
    br += size(file + '.br') || size(file);
  }
  rows.push(['page size', `${(raw / 1e6).toFixed(2)} MB plain, ${(gz / 1e6).toFixed(2)} MB gzip, ${(br / 1e6).toFixed(2)} MB brotli`]);

  fs.mkdirSync(shots, { recursive: true });
  // The first visit: a new browser profile, the network throttled, until the main menu.
  {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.setViewport({ ...PHONE, deviceScaleFactor: 3 });
      // The throttle holds for the origin's own renderer: open it first (a 404).
      await page.goto(base + '/first-visit');
      const cdp = await page.target().createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', FOUR_G);
      // The service worker fetches outside this page's throttle: the page
      // fetches everything itself here, as it would on a real network.
      await cdp.send('Network.setBypassServiceWorker', { bypass: true });
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      const menu = new Promise((resolve) => page.on('console', (m) => {
        if (m.text().includes('Scene "MainMenuScene" loaded')) resolve();
      }));
      const t0 = Date.now();
      await page.goto(base + '/nabber.html', { waitUntil: 'domcontentloaded' });
      await menu;
      rows.push(['first visit, fast 4G (8 Mbit/s, 165 ms), to the main menu',
                 `${((Date.now() - t0) / 1000).toFixed(1)} s, ${(bytes / 1e6).toFixed(2)} MB over the wire`]);
    } finally {
      await browser.close();
    }
  }
  // Frames in a level on the phone at 1x and 3x: level 2 running, level 500 (dark).
  for (const [level, what] of [[2, 'level 2 running'], [500, 'level 500 (dark)']])
    for (const density of [1, 3]) {
      const browser = await launch();
      try {
        const page = await browser.newPage();
        await page.setViewport({ ...PHONE, deviceScaleFactor: density });
        const lines = [];
        page.on('console', (m) => lines.push(m.text()));
        await page.goto(base + `/nabber.html?args=--level%20${level}%20--keyboard`);
        for (let i = 0; i < 1200 && !lines.some((l) => l.includes('Scene "LevelScene" loaded')); ++i) await sleep(100);
        await sleep(1500);
        // Level 1's help window would hold the game; running right keeps it moving.
        await page.keyboard.down('ArrowRight');
        const times = (await frameTimes(page, 600)).sort((a, b) => a - b);
        await page.keyboard.up('ArrowRight');
        const q = (p) => times[Math.min(times.length - 1, Math.floor(p * times.length))].toFixed(1);
        const c = await page.evaluate(canvasState);
        rows.push([`frame, ${what}, phone at ${density}x`, `median ${q(0.5)} ms, p99 ${q(0.99)} ms, ` +
                   `drawn at ${c.drawn || `${c.w}x${c.h}`} in a ${c.w}x${c.h} canvas`]);
        await page.screenshot({ path: path.join(shots, `level-${level}-${density}x.png`) });
      } finally {
        await browser.close();
      }
    }
  const w = Math.max(...rows.map((r) => r[0].length));
  for (const [k, v] of rows) console.log(`${k.padEnd(w)}  ${v}`);
  return true;
}

// The timing page runs its frames in main and prints "bench-result" lines,
// then "bench-done ok|failed".
async function bench(base) {
  const native = {};
  const nativeFile = process.env.NABBER_NATIVE_BENCH;
  if (nativeFile && fs.existsSync(nativeFile) && fs.statSync(nativeFile).size > 0) {
    const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
    for (const b of JSON.parse(fs.readFileSync(nativeFile, 'utf8')).benchmarks || [])
      if (!b.error_occurred) native[b.name] = b.real_time * scale[b.time_unit];
  }
  const browser = await launch();
  const results = {};
  let ok = false;
  try {
    const { state } = await openPage(browser, base + '/bench_level_web.html');
    await state.waitFor('bench-done', 600000);
    for (const line of state.lines) {
      if (line.startsWith('bench-error')) console.log(line);
      const m = /^bench-result (\S+) (.*)$/.exec(line);
      if (m) results[m[1]] = Object.fromEntries(m[2].split(' ').map((kv) => kv.split('=')));
    }
    ok = state.lines.includes('bench-done ok') && state.errors.length === 0;
    if (state.errors.length) console.log(`page errors: ${state.errors.join(' | ')}`);
  } finally {
    await browser.close();
  }
  const names = ['BM_LevelFrame/50', 'BM_LevelFrame/500'];
  const ms = (v) => (v === undefined ? '-' : Number(v).toFixed(4));
  const pad = (t, n) => String(t).padEnd(n);
  console.log('level frame, ms per frame (native: build/bin/bench_level; Chromium: median of ' +
              `${results[names[0]]?.batches ?? '?'} batches of ${results[names[0]]?.frames ?? '?'} frames)`);
  console.log(`${pad('case', 20)}${pad('native', 10)}${pad('Chromium', 10)}Chromium / native`);
  for (const n of names) {
    const web = results[n]?.median_ms;
    const ratio = native[n] && web ? `${(web / native[n]).toFixed(1)}x` : '-';
    console.log(`${pad(n, 20)}${pad(ms(native[n]), 10)}${pad(ms(web), 10)}${ratio}`);
  }
  const r = (a, b) => (a && b ? (a / b).toFixed(2) : '-');
  console.log(`${pad('500 / 50', 20)}${pad(r(native[names[1]], native[names[0]]), 10)}` +
              `${pad(r(results[names[1]]?.median_ms, results[names[0]]?.median_ms), 10)}`);
  for (const n of names)
    if (results[n]) {
      const x = results[n];
      console.log(`Chromium ${n}: batches ${ms(x.min_ms)}..${ms(x.max_ms)} ms, level loaded in ${x.load_ms} ms, ` +
                  `${x.objects} objects, hero on floor ${x.heroFloor}, wasm memory ${x.heapMB} MB`);
    }
  return ok && names.every((n) => results[n]);
}

const server = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
let ok = false;
try {
  ok = mode === 'measure' ? await measure(base) : mode === 'bench' ? await bench(base) : await runTests(base, mode);
} catch (e) {
  console.log(`FAIL ${e.message}`);
  if (mode === 'test' || mode === 'devices') console.log('0 passed, 1 failed');
} finally {
  server.close();
}
process.exit(ok ? 0 : 1);
