// The progress across devices: a desktop data folder (the native game) and the
// page meet on a server started by scripts/services.sh. The desktop passes
// level 1 and shows a link code, the page takes it and offers level 2; then
// both play while the server is down, and once it is back nothing passed is lost.
// Needs the native build (NABBER_BUILD_DIR, default build/), Xvfb, xdotool and
// sqlite3; without them the checks are skipped with a message.
import { execFile as execFileCb, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const execFile = promisify(execFileCb);
const root = fileURLToPath(new URL('../..', import.meta.url));
const build = path.resolve(process.env.NABBER_BUILD_DIR || path.join(root, 'build'));
const nabber = path.join(build, 'bin', 'nabber');

// The 1280x720 page's buttons: main menu, settings, the code window, the level menu.
const PLAY = [640, 240], SETTINGS = [640, 456];
const CONNECT_TOGGLE = [96, 304], ENTER_CODE = [390, 660], CODE_FIELD = [640, 350], OK = [640, 482];
const BACK = [640, 660];
const LEVEL_2 = [640, 260], LEVEL_3 = [970, 260];

function missing() {
  const lack = [];
  for (const f of ['nabber', 'nabber-server', 'savetool'])
    if (!fs.existsSync(path.join(build, 'bin', f))) lack.push(`${build}/bin/${f}`);
  for (const tool of ['Xvfb', 'xdotool', 'sqlite3'])
    try { execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' }); } catch { lack.push(tool); }
  return lack;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

function services(cmd, dir, env = {}) {
  return execFile(path.join(root, 'scripts', 'services.sh'), [cmd, dir],
                  { env: { ...process.env, NABBER_BUILD_DIR: build, ...env }, timeout: 120000 });
}

// A headless run of the desktop game on its data folder; its log is kept there.
async function desktop(data, args, what) {
  try {
    await execFile(nabber, ['--headless', '--data-dir', data, ...args], {
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
             ASAN_OPTIONS: `${process.env.ASAN_OPTIONS || ''}:detect_leaks=0` },
      timeout: 240000, maxBuffer: 64 << 20 });
  } catch (e) {
    throw new Error(`${what} failed: ${String(e.stdout || e.message).split('\n').slice(-4).join(' | ')}`);
  }
  return fs.readFileSync(path.join(data, 'nabber.log'), 'utf8');
}

// The levels a save file records as passed in the Normal difficulty, read by savetool.
async function passed(file) {
  const { stdout } = await execFile(path.join(build, 'bin', 'savetool'), ['dump', file], { maxBuffer: 64 << 20 });
  return JSON.parse(stdout).normalScores.filter((s) => s.LevelPassed).map((s) => s.Level).sort((a, b) => a - b);
}

function saveFile(dir) {
  const name = fs.readdirSync(dir).find((n) => /^settings\..*\.dat$/.test(n));
  if (!name) throw new Error(`no save file in ${dir}`);
  return path.join(dir, name);
}

export async function deviceChecks({ base, launch, openPage, peek, check, dataFiles, shots }) {
  const lack = missing();
  if (lack.length) {
    console.log(`skip the checks across devices: no ${lack.join(', ')} (scripts/test.sh builds and installs them)`);
    return;
  }
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'nabber-devices-'));
  // The database may run as its own user (pg-cluster.sh), which must reach its folder.
  fs.chmodSync(top, 0o755);
  const svc = path.join(top, 'services'), desk = path.join(top, 'desktop');
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const env = { NABBER_SERVER_PORT: String(port), NABBER_ALLOWED_ORIGINS: base };
  let up = false, browser = null, ok = true;
  const step = async (name, fn) => {
    if (!ok) return console.log(`skip ${name} (an earlier step failed)`);
    ok = false;
    const t0 = Date.now();
    await check(name, async () => {
      try {
        await fn();
      } catch (e) {
        fs.writeFileSync(path.join(top, 'page-console.log'), console_.join('\n'));
        throw e;
      }
      ok = true;
    });
    console.log(`     ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  };

  // Waits for a copy of the data folder to the browser's storage that began after now.
  const persist = async (page) => {
    const start = await peek(page, () => Module.nabberSyncs);
    await peek(page, () => Module.nabberPersist());
    for (let i = 0; i < 100 && (await peek(page, () => Module.nabberSyncs)) <= start; ++i)
      await new Promise((r) => setTimeout(r, 100));
    if ((await peek(page, () => Module.nabberSyncs)) <= start) throw new Error('the page did not store its data');
  };
  // What the page's own save file records as passed, once the browser stored it.
  const pageSave = async (page) => {
    await persist(page);
    const files = await dataFiles(page);
    const name = Object.keys(files).find((n) => /^settings\..*\.dat$/.test(n));
    if (!name) throw new Error('no save file in the page: ' + Object.keys(files).join(', '));
    const file = path.join(top, 'page-' + name);
    fs.writeFileSync(file, Buffer.from(files[name].split(',').map(Number)));
    return passed(file);
  };
  const expect = (got, want, where) => {
    if (got.join(',') !== want.join(',')) throw new Error(`${where} has levels ${got.join(',') || 'none'} passed, not ${want.join(',')}`);
  };

  let page = null, state = null;
  const console_ = [];  // every page's lines, kept beside the folders on a failure
  const open = async (args) => {
    // The next page of this profile starts from what this one stored.
    if (page) {
      await persist(page);
      await page.close();
    }
    ({ page, state } = await openPage(browser, `${base}/nabber.html?args=${encodeURIComponent(args)}` +
                                               `&services=${encodeURIComponent(url)}`));
    page.on('console', (m) => console_.push(m.text()));
  };
  const tapThen = async (xy, line, ms = 15000) => {
    state.since();
    await page.touchscreen.tap(...xy);
    await state.waitFor(line, ms);
  };

  // Interrupted, the test still stops what it started.
  const interrupted = (sig) => {
    if (up) {
      try {
        execFileSync(path.join(root, 'scripts', 'services.sh'), ['stop', svc],
                     { env: { ...process.env, NABBER_BUILD_DIR: build }, stdio: 'ignore' });
      } catch {}
    }
    process.exit(sig === 'SIGINT' ? 130 : 143);
  };
  process.once('SIGINT', interrupted);
  process.once('SIGTERM', interrupted);
  try {
    await step('the services start for the page', async () => {
      up = true;  // a half-started database is stopped too
      const { stdout } = await services('start', svc, env);
      if (!stdout.includes(url)) throw new Error(stdout);
    });
    await step('a desktop player signs in and passes level 1 with the autopilot', async () => {
      try {
        await execFile(path.join(root, 'web', 'test', 'desktop-signin.sh'), [nabber, desk, url], { timeout: 120000 });
      } catch (e) {
        throw new Error(`the sign-in at a window failed: ${e.stdout || e.message}`);
      }
      const log = await desktop(desk, ['--level', '1', '--autoplay', 'best'], "the autopilot's level 1");
      if (!/autoplay result: level=1 .*outcome=won/.test(log)) throw new Error('the autopilot did not pass level 1');
      if (!log.includes('SaveGame Success')) throw new Error('the desktop did not send its progress');
      expect(await passed(saveFile(desk)), [1], 'the desktop');
    });
    let code = '';
    await step("the desktop's link code", async () => {
      // The device's token, read where the game keeps it; never printed.
      const token = execFileSync('sqlite3', [path.join(desk, 'network.sqlite'), 'SELECT token FROM account']).toString().trim();
      const r = await fetch(`${url}/v1/link-codes`, { method: 'POST', headers: { Authorization: `Bearer ${token}` } });
      if (!r.ok) throw new Error(`the server answered ${r.status}`);
      code = (await r.json()).code;
      if (!/^[A-Z0-9]{6}$/.test(code)) throw new Error('not a code of six capitals or digits');
    });
    browser = await launch();
    await step('the page signs in, takes the code on its text box, and is linked', async () => {
      await open('--trace-ui');
      await state.waitFor('Scene "MainMenuScene" loaded', 90000);
      await tapThen(SETTINGS, 'Scene "SettingsMenuScene" loaded');
      await tapThen(CONNECT_TOGGLE, 'ui: shown WindowCanvas/SignInWindow');
      await page.evaluate(() => document.getElementById('nabber-text').focus());
      state.since();
      await page.keyboard.press('Enter');
      await state.waitFor('Game services: registered as player', 20000);
      await state.waitFor('ui: hidden WindowCanvas/SignInWindow', 10000);
      await tapThen(ENTER_CODE, 'ui: shown WindowCanvas/EnterCodeWindow');
      // A tap on the field lays the page's box over it, where a phone types.
      const boxAt = () => peek(page, () => {
        const b = document.getElementById('nabber-text'), r = b.getBoundingClientRect();
        return { shown: getComputedStyle(b).display, x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
      let box = await boxAt();
      if (box.shown !== 'block') await page.touchscreen.tap(...CODE_FIELD);
      for (let i = 0; i < 40 && box.shown !== 'block'; ++i) {
        await new Promise((r) => setTimeout(r, 50));
        box = await boxAt();
      }
      if (box.shown !== 'block') throw new Error('no text box over the code field');
      await page.touchscreen.tap(box.x, box.y);
      await page.evaluate(() => document.getElementById('nabber-text').select());
      // As a player may type it: small letters, a dash.
      await page.keyboard.type(`${code.slice(0, 3).toLowerCase()}-${code.slice(3)}`);
      await tapThen(OK, 'Game services: this device is linked', 20000);
      await page.screenshot({ path: path.join(shots, 'device-linked.png') });
      await state.waitFor('progress is taken from the cloud copy', 20000);
      if (state.errors.length) throw new Error(state.errors.join(' | '));
    });
    await step("the page's level menu offers level 2; its save holds level 1 passed", async () => {
      expect(await pageSave(page), [1], "the page's save");
      // Close the window, back to the menu, then the level menu.
      state.since();
      await page.keyboard.press('Escape');
      await state.waitFor('ui: hidden WindowCanvas/EnterCodeWindow', 10000);
      await tapThen(BACK, 'Scene "MainMenuScene" loaded');
      await tapThen(PLAY, 'Scene "LevelMenuScene" loaded');
      await page.screenshot({ path: path.join(shots, 'device-levels.png') });
      // Level 3 stays locked; level 2 opens its overview.
      state.since();
      await page.touchscreen.tap(...LEVEL_3);
      await page.touchscreen.tap(...LEVEL_2);
      await state.waitFor('Scene "LevelOverviewScene" loaded', 15000);
      const opened = state.lines.filter((l) => /^ui: click .*\/Unlocked$/.test(l));
      if (opened.join() !== 'ui: click Canvas/Levels/LevelButton2/Unlocked')
        throw new Error('the open levels tapped: ' + (opened.join(', ') || 'none'));
    });
    await step('with the server down, the page passes level 2 and the desktop level 3', async () => {
      await services('stop', svc);
      up = false;
      await open('--trace-ui --level 2 --autoplay best');
      await state.waitFor('Scene "SuccessScene" loaded', 240000);
      await state.waitFor('The server cannot be reached', 30000);
      expect(await pageSave(page), [1, 2], "the page's save");
      const log = await desktop(desk, ['--level', '3', '--autoplay', 'best'], "the autopilot's level 3");
      if (!/autoplay result: level=3 .*outcome=won/.test(log)) throw new Error('the autopilot did not pass level 3');
      expect(await passed(saveFile(desk)), [1, 3], 'the desktop');
    });
    await step('the server back, both reconcile and keep every level passed', async () => {
      state.since();
      up = true;
      await services('start', svc, env);
      // The page notices the server again by itself and sends what it passed.
      await state.waitFor('SaveGame Success', 60000);
      const log = await desktop(desk, ['--frames', '600'], "the desktop's start");
      const merged = log.indexOf('both changed; they are merged');
      if (merged < 0) throw new Error("the desktop did not merge with the page's progress");
      if (!log.includes('SaveGame Success', merged)) throw new Error('the desktop did not send the merged progress');
      expect(await passed(saveFile(desk)), [1, 2, 3], 'the desktop');
      await open('--trace-ui');
      await state.waitFor('progress is taken from the cloud copy', 60000);
      expect(await pageSave(page), [1, 2, 3], "the page's save");
    });
  } finally {
    process.off('SIGINT', interrupted);
    process.off('SIGTERM', interrupted);
    if (browser) await browser.close();
    if (up) await services('stop', svc).catch((e) => console.log(`the services did not stop: ${e.message}`));
    if (ok) fs.rmSync(top, { recursive: true, force: true });
    else console.log(`the device checks' folders are kept in ${top}`);
  }
}
