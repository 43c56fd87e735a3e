// The browser test of the web build (the test's site, with its debug hook):
// serves it as a static host would (tools/web/serve.mjs), opens it in
// headless Chromium at a phone's size with touch, and plays as a new player:
// consent, the splash, the menu, the map, level 1 won with taps at the holes'
// screen points. On the way it looks at pixels (the canvas is drawn, the win
// card is where it should be), turns the phone to landscape and back on each
// screen, hides and shows the tab, reloads (progress kept), loses the WebGL
// context, and visits again with no network. Then two more players: one
// whose browser has no IndexedDB, one whose IndexedDB is full.
// A screenshot at each step.
//
//   node browser_test.mjs SITE_DIR SHOTS_DIR
import { mkdir, rm, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { serveSite } from '../serve.mjs';
import { PHONE, LANDSCAPE, launch, player, sleep, decodePng, regionStats } from './harness.mjs';

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: node browser_test.mjs SITE_DIR SHOTS_DIR');
  process.exit(2);
}
// CSS pixels of a pretended notch and home bar.
const INSETS = { top: 32, bottom: 24 };
// A wide window (a tablet on its side), wide enough for the letterboxed game to
// be played. (isMobile stays as it is: changing it reloads the page.)
const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) { passed++; console.log(`  ok   ${what}`); }
  else { failed++; console.log(`  FAIL ${what}`); }
}

let offline = false;
const server = serveSite(site, { offline: () => offline });
const url = await server.listen();
await rm(shots, { recursive: true, force: true });
await mkdir(shots, { recursive: true });
const browser = await launch();
const log = [];
let step = 0;

// A player on a page of its own: the hands, screenshots and the page's own facts.
async function playerOn(page, label) {
  page.on('console', (m) => log.push(`[${label}] ${m.text()}`));
  page.on('pageerror', (e) => log.push(`[${label}] page error: ${e.stack || e.message}`));
  const hands = player(page);
  // A screenshot at the device's pixels; the screens the docs show also at
  // half size (small-NAME.png).
  const shot = async (name) => {
    const file = join(shots, `${String(++step).padStart(2, '0')}-${name}.png`);
    const png = await page.screenshot();
    await writeFile(file, png);
    console.log(`  shot ${file}`);
    if (/^(landscape-)?(menu|map|level-1|won)$/.test(name)) {
      const v = page.viewport();
      await page.screenshot({ path: join(shots, `small-${name}.png`), clip: { x: 0, y: 0, width: v.width, height: v.height, scale: 0.5 } });
    }
    return decodePng(png);
  };
  const canvasBox = () => page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, pw: c.width, ph: c.height,
      turn: !document.getElementById('turn').hidden, dpr: devicePixelRatio };
  });
  const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const firstFrame = async () => {
    await page.waitForFunction(() => window.sfFirstFrameMs !== undefined, { timeout: 90000 });
    return page.evaluate(() => window.sfFirstFrameSinceNavigation);
  };
  // The canvas on a screenshot is drawn: many colours, not one flat fill.
  const drawn = async (name) => {
    const png = await shot(name);
    const box = await canvasBox();
    const st = regionStats(png, box.x * box.dpr, box.y * box.dpr, box.w * box.dpr, box.h * box.dpr);
    check(st.colours >= 12, `${name}: the canvas is drawn (${st.colours} colours sampled)`);
    return png;
  };
  return { page, ...hands, shot, canvasBox, audioState, firstFrame, drawn };
}

// Landscape, then portrait again: the portrait game letterboxed in the
// middle (a phone asks to be turned), then the whole screen again with the
// screen still working (`working` checks the state).
async function turnAndBack(p, name, working) {
  await p.page.setViewport(LANDSCAPE);
  await sleep(700);
  let box = await p.canvasBox();
  check(box.h === LANDSCAPE.height && box.w < box.h && Math.abs(box.x + box.w / 2 - LANDSCAPE.width / 2) <= 1,
    `${name} in landscape: the portrait game in the middle (${box.w} x ${box.h} CSS px at x ${box.x})`);
  check(box.turn, `${name} in landscape: too small to play, the page asks for the phone to be turned`);
  check(Math.abs(box.pw / box.ph - box.w / box.h) < 0.01, `${name} in landscape: the canvas's pixels follow its box (${box.pw} x ${box.ph})`);
  await p.shot(`landscape-${name}`);
  await p.page.setViewport(PHONE);
  await sleep(700);
  box = await p.canvasBox();
  const s = await p.state();
  check(box.w === PHONE.width && box.h === PHONE.height && !box.turn && box.pw >= Math.floor(PHONE.width * PHONE.deviceScaleFactor),
    `${name} back in portrait: the canvas fills the screen (${box.pw} x ${box.ph})`);
  check(Math.abs(s.safeArea.top * PHONE.height - INSETS.top) < 1 && Math.abs(s.safeArea.bottom * PHONE.height - INSETS.bottom) < 1,
    `${name} back in portrait: the safe-area insets read again (top ${(s.safeArea.top * PHONE.height).toFixed(1)} CSS px)`);
  check(working(s), `${name} back in portrait: the screen works`);
}

// A player's first visit: the insets, the consent form, the menu.
async function firstVisit(p, label) {
  const cdp = await p.page.createCDPSession();
  const insets = await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS }).then(() => true, () => false);
  await p.page.goto(url, { waitUntil: 'load' });
  const ms = await p.firstFrame();
  console.log(`  first frame ${ms.toFixed(0)} ms after navigation (${label})`);
  return insets;
}

async function main() {
  const p = await playerOn(await browser.newPage(), 'player');
  const insets = await firstVisit(p, 'first visit');
  let box = await p.canvasBox();
  check(box.w === PHONE.width && box.h === PHONE.height, `canvas fills the phone screen (${box.pw} x ${box.ph} px, ${box.w} x ${box.h} CSS px)`);
  check(box.pw >= Math.floor(PHONE.width * PHONE.deviceScaleFactor), 'canvas draws at the device pixel ratio');
  let s;
  if (insets) {
    s = await p.state();
    check(Math.abs(s.safeArea.top * PHONE.height - INSETS.top) < 1 && Math.abs(s.safeArea.bottom * PHONE.height - INSETS.bottom) < 1,
      `the game gets the page's safe-area insets (top ${(s.safeArea.top * PHONE.height).toFixed(1)}, bottom ${(s.safeArea.bottom * PHONE.height).toFixed(1)} CSS px)`);
  } else {
    console.log('  skip this Chromium cannot pretend safe-area insets');
  }
  const manifest = await p.page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    return link ? (await fetch(link.href)).json() : null;
  });
  check(manifest && manifest.orientation === 'portrait' && manifest.icons.length >= 2, 'the page has a manifest (portrait, icons)');

  s = await p.toMenu({
    onConsent: async () => {
      await p.drawn('consent');
    },
  });
  const sound = await p.page.waitForFunction(() => { const c = Module.SDL2 && Module.SDL2.audioContext;
    return c && c.state === 'running' ? c.state : null; }, { timeout: 5000 }).then((h) => h.jsonValue(), () => p.audioState());
  check(sound === 'running', `sound starts on the first tap (audio ${sound})`);
  await sleep(600);
  await p.drawn('menu');
  // The other skins' art stays on the site until shown, and is there.
  check(!server.requests.some((r) => r.path.includes('/art-')), 'a new player downloads no other skin\'s art');
  const remote = await p.page.evaluate(async () => {
    const [base, first] = new TextDecoder().decode(Module.FS.readFile('/assets/remote-art.txt')).split('\n');
    const res = await fetch(base.slice(5) + first);
    return { name: first, ok: res.ok, type: res.headers.get('content-type'), bytes: (await res.arrayBuffer()).byteLength };
  });
  check(remote.ok && remote.type === 'image/png' && remote.bytes > 0, `the art fetched when shown is on the site (${remote.name}, ${remote.bytes} bytes)`);
  await turnAndBack(p, 'menu', (s) => p.button(s, 'Strips'));
  // A desktop window: the letterboxed game is big enough to play.
  await p.page.setViewport(DESKTOP);
  await sleep(700);
  box = await p.canvasBox();
  s = await p.state();
  check(!box.turn && box.h === DESKTOP.height && Math.abs(box.w - DESKTOP.height * 9 / 16) <= 1 && p.button(s, 'Strips'),
    `a wide window shows the portrait game in the middle, to be played (${box.w} x ${box.h} CSS px)`);
  await p.shot('desktop-menu');
  await p.page.setViewport(PHONE);
  await sleep(700);
  const coinsBefore = (await p.state()).coins;

  await p.openMap();
  await sleep(500);
  await p.drawn('map');
  await turnAndBack(p, 'map', (s) => p.button(s, 'Level1'));

  s = await p.openLevel(1);
  check(s.level.family === 'Strips' && s.level.number === 1, `level 1 of Strips opens (${s.level.family} ${s.level.number})`);
  check(s.level.plan.length > 0, `the solver's moves are there (${s.level.plan.length})`);
  await sleep(900);  // the plates settle on their screws
  await p.drawn('level-1');
  await turnAndBack(p, 'level-1', (s) => s.level && Object.keys(s.level.holes).length > 0);

  // The tab hidden: no frames, game time and sound stand still; shown: they go on.
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(800);
  const hidden = await p.page.evaluate(() => document.hidden);
  if (hidden) {
    const a = await p.state();
    await sleep(1200);
    const b = await p.state();
    const audio = await p.audioState();
    check(b.frame === a.frame && b.time === a.time, `hidden tab: no frames, game time stands still (frame ${a.frame} -> ${b.frame})`);
    check(audio !== 'running', `hidden tab: the sound stops (audio ${audio})`);
    await p.page.bringToFront();
    await sleep(1000);
    const c = await p.state();
    check(c.frame > b.frame && c.time > b.time, `shown again: frames and game time go on (frame ${b.frame} -> ${c.frame})`);
    check(await p.audioState() === 'running', 'shown again: the sound goes on');
    // Coming back counts as the app returning to the foreground (the app-open ad may show).
    const ad = await p.waitFor('an app-open ad, if one comes', (s) => s.ad, 3).catch(() => null);
    console.log(`  the return ${ad ? 'showed an ad (closed)' : 'showed no ad'}`);
    for (let i = 0; i < 40; i++) {
      const s = await p.state();
      if (!s.ad) break;
      await p.tap(s.ad.close);
      await sleep(500);
    }
  } else {
    console.log('  skip this Chromium does not hide a tab in the background');
    await p.page.bringToFront();
  }
  await other.close();

  // Win level 1 with the solver's moves.
  s = await p.state();
  for (const [i, move] of s.level.plan.entries()) {
    for (const target of [move.from, move.to]) {
      const ready = await p.waitFor(`hole ${target} to take a tap`, (s) => s.level && (s.level.finished ||
        (s.level.holes[target] && s.level.holes[target].open && (target === move.to || s.level.holes[target].screw))), 15);
      if (ready.level.finished) break;
      await p.tap(ready.level.holes[target].at);
      await sleep(80);
    }
    await p.waitFor(`the plates of move ${i + 1} to fall`, (s) => !s.level || s.level.finished ||
      s.level.platesLeft <= move.platesLeft, 15);
  }
  s = await p.waitFor('the win panel', (s) => s.level && s.level.finished, 30);
  check(s.level.won, 'level 1 is won with taps at the holes');
  s = await p.waitFor('the reward in the save', (s) => s.unlocked.Strips >= 1 && s.coins > coinsBefore, 20);
  await sleep(1500);
  s = await p.state();
  const won = await p.drawn('won');
  const card = s.level.winCard;
  box = await p.canvasBox();
  if (card) {
    const k = box.dpr * box.w / box.pw;  // canvas pixels to screenshot pixels
    const inside = regionStats(won, (box.x * box.dpr) + (card.x + card.w * 0.2) * k, (box.y * box.dpr) + (card.y + card.h * 0.25) * k, card.w * 0.6 * k, card.h * 0.15 * k, 8);
    const centred = Math.abs(card.x + card.w / 2 - box.pw / 2) < box.pw * 0.03 && card.y > 0 && card.y + card.h < box.ph;
    check(centred, `the win card is in the middle of the screen (${Math.round(card.x)},${Math.round(card.y)} ${Math.round(card.w)} x ${Math.round(card.h)})`);
    check(inside.mean.every((v) => v > 180), `the win card is drawn where it should be (light card, mean ${inside.mean.join(',')})`);
  } else {
    check(false, 'the win card is on screen');
  }
  await turnAndBack(p, 'won', (s) => s.level && s.level.won && s.level.winCard);
  const kept = { coins: s.coins, unlocked: s.unlocked.Strips };
  check(kept.unlocked >= 1, `level 2 is unlocked (Unlock_Levels ${kept.unlocked})`);
  check(kept.coins > coinsBefore, `coins were paid (${coinsBefore} -> ${kept.coins})`);
  await p.page.waitForFunction(() => !window.sfSaves.state().busy && window.sfSaves.state().synced > 0, { timeout: 10000 });
  const saves = await p.page.evaluate(() => window.sfSaves.state());
  check(saves.failed === 0 && !saves.notKept, `saves copied to IndexedDB (${saves.synced} copies, ${saves.failed} failed)`);

  // A log grown past its limit is started afresh at the next start.
  await p.page.evaluate(() => {
    Module.FS.writeFile('/saves/screwfall.log', 'x'.repeat(300 * 1024));
    Module.sfSavesChanged();
  });
  await p.page.waitForFunction(() => !window.sfSaves.state().busy, { timeout: 10000 });
  await p.page.reload({ waitUntil: 'load' });
  await p.firstFrame();
  s = await p.state();
  check(s.unlocked.Strips === kept.unlocked, `after a reload the unlocked level is kept (${s.unlocked.Strips})`);
  check(s.coins === kept.coins, `after a reload the coins are kept (${s.coins})`);
  const logSize = await p.page.evaluate(() => Module.FS.stat('/saves/screwfall.log').size);
  check(logSize < 256 * 1024, `the long log was started afresh (${logSize} bytes)`);
  s = await p.toMenu();
  check(s.coins === kept.coins, 'the menu shows the kept coins');

  // The WebGL context lost: the game comes back drawn, progress kept.
  const reloaded = p.page.waitForNavigation({ waitUntil: 'load', timeout: 30000 }).then(() => true, () => false);
  const lost = await p.page.evaluate(() => {
    const gl = Module.ctx || (window.GLctx);
    const ext = gl && gl.getExtension('WEBGL_lose_context');
    if (!ext) return false;
    ext.loseContext();
    setTimeout(() => ext.restoreContext(), 300);
    return true;
  });
  if (lost) {
    const back = await reloaded;
    await p.firstFrame();
    s = await p.toMenu();
    check(back && s.coins === kept.coins, `after the WebGL context was lost the game starts again with the progress kept (${s.coins})`);
    await p.drawn('after-context-loss');
  } else {
    console.log('  skip this Chromium cannot lose a WebGL context on purpose');
  }

  // Another background chosen (as in the Skins panel): fetched when first
  // shown, drawn at once with its stand-in, then sharp once it has come.
  const fetchedBefore = server.requests.filter((r) => r.path.includes('/art-')).length;
  await p.page.evaluate(() => Module.ccall('sf_debug_set_int', 'number', ['string', 'number'], ['BG', 2]));
  await p.page.waitForFunction(() => !window.sfSaves.state().busy, { timeout: 10000 });
  await p.page.reload({ waitUntil: 'load' });
  await p.firstFrame();
  s = await p.toMenu();
  const arrived = await p.page.waitForFunction(() => window.sfArtArrived > 0, { timeout: 20000 }).then(() => true, () => false);
  const fetched = server.requests.filter((r) => r.path.includes('/art-')).map((r) => r.path.replace(/.*\//, ''));
  check(arrived && fetched.length > fetchedBefore, `a chosen skin's background is fetched when first shown (${fetched.slice(fetchedBefore).join(', ')})`);
  await sleep(500);
  await p.drawn('other-background');
  await p.page.evaluate(() => Module.ccall('sf_debug_set_int', 'number', ['string', 'number'], ['BG', 0]));

  s = await p.openMap();
  s = await p.openLevel(2);
  check(s.level.family === 'Strips' && s.level.number === 2, `the unlocked level 2 opens from the map (${s.level.family} ${s.level.number})`);

  // A second visit with no network: the service worker's copy.
  const controlled = await p.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller,
    { timeout: 30000 }).then(() => true, () => false);
  check(controlled, 'the service worker keeps the site');
  if (controlled) {
    offline = true;
    await p.page.setOfflineMode(true);
    await p.page.goto(url, { waitUntil: 'load' }).catch(() => {});
    const ms = await p.firstFrame().catch(() => null);
    check(ms !== null, `a visit with no network starts (first frame ${ms === null ? '–' : ms.toFixed(0) + ' ms'} after navigation)`);
    if (ms !== null) {
      s = await p.toMenu();
      check(s.coins === kept.coins, 'offline, the progress is there');
    }
    await p.page.setOfflineMode(false);
    offline = false;
  }
  await p.page.close();

  // No IndexedDB at all, then a full one: the game starts and plays on, and says so once.
  for (const kind of ['no IndexedDB', 'a full IndexedDB']) {
    const context = await browser.createBrowserContext();
    const q = await playerOn(await context.newPage(), kind);
    if (kind === 'no IndexedDB') {
      await q.page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }));
    } else {
      // Every write refused as a full store refuses it; the first one throws
      // from inside IndexedDB's own callback, as a broken store may.
      await q.page.evaluateOnNewDocument(() => {
        IDBObjectStore.prototype.put = function () { throw new DOMException('the store is full', 'QuotaExceededError'); };
      });
    }
    await firstVisit(q, kind);
    // The desktop's notice for a save that can't be written (for a few
    // seconds, on whichever screen is up when it is known), once.
    const seen = q.waitFor('the save notice', (s) => s.saveNotice.notice === 1 && s.saveNotice.showing, 90, 250)
      .then(async (s) => { await q.shot(`notice-${kind.replace(/ /g, '-')}`); return s; }, () => null);
    await q.toMenu();
    await q.openMap();
    s = await q.openLevel(1);
    check(s.level.number === 1, `${kind}: the game starts and plays`);
    const notice = await seen;
    const told = await q.page.evaluate(() => window.sfSaves.state().notKept);
    check(notice !== null && told, `${kind}: the player is told progress can't be kept (${told})`);
    await context.close();
  }
}

try {
  await main();
} catch (e) {
  failed++;
  console.log(`  FAIL ${e.message}`);
} finally {
  if (failed) console.log(log.slice(-40).join('\n'));
  await browser.close();
  await server.close();
}
console.log(`browser test: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
