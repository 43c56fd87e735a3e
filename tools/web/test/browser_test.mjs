// The browser test of the web build: serves the built site on 127.0.0.1,
// opens it in headless Chromium (Debian's, driven over the DevTools protocol
// by puppeteer-core) at a phone's size with touch, taps through consent and
// the splash to level 1 of Strips, wins it with taps at the holes' screen
// points (read from the build's debug hook), reloads and checks that the
// unlocked level and the coins were kept. A screenshot at each step.
//
//   node browser_test.mjs SITE_DIR SHOTS_DIR
import { createServer } from 'node:http';
import { readFile, mkdir, rm, mkdtemp } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname } from 'node:path';
import puppeteer from 'puppeteer-core';

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: node browser_test.mjs SITE_DIR SHOTS_DIR');
  process.exit(2);
}
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
// CSS pixels of a pretended notch and home bar.
const INSETS = { top: 32, bottom: 24 };
// Buttons that answer a pop-up over the menu, in the order tried.
const POPUP_BUTTONS = ['Collect', 'Claim', 'Close', 'OK', 'Ok', 'No'];
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

function chromiumPath() {
  if (process.env.SF_CHROMIUM) return process.env.SF_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error('no chromium on PATH (set SF_CHROMIUM)');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log(`  ok   ${what}`); }
  else { failed++; console.log(`  FAIL ${what}`); }
}

async function main() {
  const server = createServer(async (req, res) => {
    const path = join(site, decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/$/, '/index.html'));
    try {
      const body = await readFile(path);
      res.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}/`;
  await rm(shots, { recursive: true, force: true });
  await mkdir(shots, { recursive: true });
  const profile = await mkdtemp(join(tmpdir(), 'screwfall-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: PHONE });
  const page = await browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + (e.stack || e.message)));
  let step = 0;
  // A screenshot at the phone's pixels; `small` adds a half-size copy (for the docs).
  const shot = async (name, small = false) => {
    const file = join(shots, `${String(++step).padStart(2, '0')}-${name}.png`);
    await page.screenshot({ path: file });
    console.log(`  shot ${file}`);
    if (small)
      await page.screenshot({ path: join(shots, `small-${name}.png`),
        clip: { x: 0, y: 0, width: PHONE.width, height: PHONE.height, scale: 0.5 } });
  };
  const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._sf_debug_state())));
  const waitFor = async (what, test, seconds = 30) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const s = await state();
      if (test(s)) return s;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s).slice(0, 400)}`);
      await sleep(100);
    }
  };
  const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const button = (s, name) => s.buttons.find((b) => b.name === name && b.onTop);
  // Canvas pixels to page (CSS) pixels, and a real touch there.
  const tap = async (at) => {
    const scale = await page.evaluate(() => { const c = document.getElementById('canvas'); return c.width / c.clientWidth; });
    await page.touchscreen.tap(at.x / scale, at.y / scale);
  };

  // Consent (when asked), then the splash and loading screens on their own to the main menu.
  const toMenu = async (label) => {
    const s = await waitFor('the consent form or the menu', (s) => s.consent || s.screen === 'MainMenu');
    if (s.consent) {
      await shot(`${label}-consent`);
      const before = await audioState();
      await tap(s.consent.accept);
      if (label === 'first') {
        const after = await page.waitForFunction(() => { const c = Module.SDL2 && Module.SDL2.audioContext;
          return c && c.state === 'running' ? c.state : null; }, { timeout: 5000 }).then((h) => h.jsonValue(), () => audioState());
        check(after === 'running', `sound starts on the first tap (audio ${before} -> ${after})`);
      }
      await sleep(300);
      await shot(`${label}-splash`);
    }
    let menu = await waitFor('the main menu', (s) => s.screen === 'MainMenu' && !s.loading, 40);
    await sleep(800);
    // A pop-up over the menu (the daily reward) is answered as a player would.
    for (let i = 0; i < 6 && !button(menu, 'Strips'); i++) {
      const answer = POPUP_BUTTONS.map((n) => button(menu, n)).find(Boolean);
      if (answer) {
        await shot(`${label}-menu-popup`);
        console.log(`  tap  ${answer.name} on the pop-up over the menu`);
        await tap(answer.at);
      }
      await sleep(1200);
      menu = await state();
    }
    menu = await waitFor('the menu to take taps', (s) => button(s, 'Strips'), 20);
    await shot(`${label}-menu`);
    return menu;
  };
  // Strips on the menu, then level `number` on its map, to the gameplay screen.
  const openLevel = async (label, number) => {
    let s = await state();
    await tap(button(s, 'Strips').at);
    s = await waitFor(`level ${number} on the map`, (s) => button(s, `Level${number}`), 20);
    await sleep(500);
    await shot(`${label}-map`, label === 'reloaded');
    await tap(button(s, `Level${number}`).at);
    return waitFor(`level ${number} on the gameplay screen`, (s) => s.level && s.level.holes &&
      Object.keys(s.level.holes).length > 0, 40);
  };

  try {
    // A notch and a home bar, where this Chromium can pretend them.
    const cdp = await page.createCDPSession();
    const insets = await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: INSETS.top, bottom: INSETS.bottom } })
      .then(() => true, () => false);
    const t0 = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.sfFirstFrameMs !== undefined, { timeout: 60000 });
    const firstFrame = await page.evaluate(() => window.sfFirstFrameMs);
    console.log(`  first frame ${firstFrame.toFixed(0)} ms after the page started loading the game (${Date.now() - t0} ms from navigation)`);
    const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height, c.clientWidth, c.clientHeight]; });
    check(canvas[2] === PHONE.width && canvas[3] === PHONE.height, `canvas fills the phone screen (${canvas.join(' x ')})`);
    check(canvas[0] >= Math.floor(PHONE.width * PHONE.deviceScaleFactor), 'canvas draws at the device pixel ratio');

    if (insets) {
      const area = (await state()).safeArea;
      check(Math.abs(area.top * PHONE.height - INSETS.top) < 1 && Math.abs(area.bottom * PHONE.height - INSETS.bottom) < 1,
        `the game gets the page's safe-area insets (top ${(area.top * PHONE.height).toFixed(1)}, bottom ${(area.bottom * PHONE.height).toFixed(1)} CSS px)`);
    } else {
      console.log('  skip this Chromium cannot pretend safe-area insets');
    }
    let s = await toMenu('first');
    const coinsBefore = s.coins;
    s = await openLevel('first', 1);
    check(s.level.family === 'Strips' && s.level.number === 1, `level 1 of Strips opens (${s.level.family} ${s.level.number})`);
    check(s.level.plan.length > 0, `the solver's moves are there (${s.level.plan.length})`);
    await sleep(900);  // the plates settle on their screws
    await shot('level-1', true);

    const plan = s.level.plan;
    for (const [i, move] of plan.entries()) {
      for (const target of [move.from, move.to]) {
        const ready = await waitFor(`hole ${target} to take a tap`, (s) => s.level && (s.level.finished ||
          (s.level.holes[target] && s.level.holes[target].open && (target === move.to || s.level.holes[target].screw))), 15);
        if (ready.level.finished) break;
        await tap(ready.level.holes[target].at);
        await sleep(80);
      }
      await waitFor(`the plates of move ${i + 1} to fall`, (s) => !s.level || s.level.finished ||
        s.level.platesLeft <= move.platesLeft, 15);
      if (i === 0) await shot('first-move');
    }
    s = await waitFor('the win panel', (s) => s.level && s.level.finished, 30);
    check(s.level.won, 'level 1 is won with taps at the holes');
    // The coins of the win count up and the unlock is written.
    s = await waitFor('the reward in the save', (s) => s.unlocked.Strips >= 1 && s.coins > coinsBefore, 20);
    await sleep(1500);
    s = await state();
    await shot('won');
    const kept = { coins: s.coins, unlocked: s.unlocked.Strips };
    check(kept.unlocked >= 1, `level 2 is unlocked (Unlock_Levels ${kept.unlocked})`);
    check(kept.coins > coinsBefore, `coins were paid (${coinsBefore} -> ${kept.coins})`);
    await page.waitForFunction(() => !window.sfSaves.state().busy && window.sfSaves.state().synced > 0, { timeout: 10000 });
    const saves = await page.evaluate(() => window.sfSaves.state());
    check(saves.failed === 0, `saves copied to IndexedDB (${saves.synced} copies, ${saves.failed} failed)`);

    // A log grown past its limit is started afresh at the next start.
    await page.evaluate(() => {
      Module.FS.writeFile('/saves/screwfall.log', 'x'.repeat(300 * 1024));
      Module.sfSavesChanged();
    });
    await page.waitForFunction(() => !window.sfSaves.state().busy, { timeout: 10000 });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.sfFirstFrameMs !== undefined, { timeout: 60000 });
    s = await state();
    check(s.unlocked.Strips === kept.unlocked, `after a reload the unlocked level is kept (${s.unlocked.Strips})`);
    check(s.coins === kept.coins, `after a reload the coins are kept (${s.coins})`);
    const logSize = await page.evaluate(() => Module.FS.stat('/saves/screwfall.log').size);
    check(logSize < 256 * 1024, `the long log was started afresh (${logSize} bytes)`);
    s = await toMenu('reloaded');
    check(s.coins === kept.coins, 'the menu shows the kept coins');
    s = await openLevel('reloaded', 2);
    check(s.level.family === 'Strips' && s.level.number === 2, `the unlocked level 2 opens from the map (${s.level.family} ${s.level.number})`);
    await sleep(900);
    await shot('level-2');
  } catch (e) {
    failed++;
    console.log(`  FAIL ${e.message}`);
    await shot('failure').catch(() => {});
  } finally {
    if (failed) console.log(log.slice(-40).join('\n'));
    await browser.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
  }
  console.log(`browser test: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(1); });
