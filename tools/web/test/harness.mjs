// What the browser test and the figures script share: Debian's Chromium
// started headless (WebGL in software), and a player's hands on the page:
// the game's state through the test build's debug hook, taps at canvas
// pixels, consent and the splash through to the menu, a level from the map.
import { existsSync } from 'node:fs';
import { mkdtemp, rm, readdir, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
export const LANDSCAPE = { ...PHONE, width: 915, height: 412, isLandscape: true };
// Buttons that answer a pop-up over the menu, in the order tried.
const POPUP_BUTTONS = ['Collect', 'Claim', 'Close', 'OK', 'Ok', 'No'];

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function chromiumPath() {
  if (process.env.SF_CHROMIUM) return process.env.SF_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error('no chromium on PATH (set SF_CHROMIUM)');
}

// A browser with a profile of its own (removed by close()).
export async function launch(extraArgs = []) {
  const profile = await mkdtemp(join(tmpdir(), 'screwfall-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`, ...extraArgs];
  // Chromium's sandbox refuses to start as root (CI runs as root).
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, defaultViewport: PHONE });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close().catch(() => {});
    await rm(profile, { recursive: true, force: true });
  };
  return browser;
}

// CPU seconds used so far by the browser and every process under it (Linux).
export async function browserCpuSeconds(browser) {
  const root = browser.process()?.pid;
  if (!root) return NaN;
  const parent = new Map(), ticks = new Map();
  for (const name of await readdir('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const text = await readFile(`/proc/${name}/stat`, 'utf8');
      const f = text.slice(text.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(f[1]));
      ticks.set(Number(name), Number(f[11]) + Number(f[12]));
    } catch { /* gone meanwhile */ }
  }
  const under = (pid) => { for (let p = pid; p > 1; p = parent.get(p)) if (p === root) return true; return false; };
  let sum = 0;
  for (const [pid, t] of ticks) if (under(pid)) sum += t;
  return sum / 100;  // clock ticks (USER_HZ)
}

// The hands: state, waits and taps on one page.
export function player(page, { log = console.log } = {}) {
  const state = () => page.evaluate(() => {
    const s = JSON.parse(Module.UTF8ToString(Module._sf_debug_state()));
    s.now = performance.now();
    return s;
  });
  const waitFor = async (what, test, seconds = 30, every = 100) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const s = await state().catch(() => null);
      if (s && test(s)) return s;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s).slice(0, 400)}`);
      await sleep(every);
    }
  };
  const button = (s, name) => s.buttons.find((b) => b.name === name && b.onTop);
  // Canvas pixels to page (CSS) pixels, and a real touch there.
  const tap = async (at) => {
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { x: r.left, y: r.top, scale: c.width / r.width };
    });
    await page.touchscreen.tap(box.x + at.x / box.scale, box.y + at.y / box.scale);
  };
  // Consent (when asked, tapped at once), the splash and loading screens, a
  // pop-up over the menu answered; returns the state once the menu takes taps.
  const toMenu = async ({ onConsent, every = 100 } = {}) => {
    const s = await waitFor('the consent form or the menu', (s) => s.consent || s.screen === 'MainMenu', 60, every);
    if (s.consent) {
      if (onConsent) await onConsent(s);
      await tap(s.consent.accept);
    }
    let menu = await waitFor('the main menu', (s) => s.screen === 'MainMenu' && !s.loading, 60, every);
    for (let i = 0; i < 12 && !button(menu, 'Strips'); i++) {
      const answer = POPUP_BUTTONS.map((n) => button(menu, n)).find(Boolean);
      if (answer) {
        log(`  tap  ${answer.name} on the pop-up over the menu`);
        await tap(answer.at);
        await sleep(1200);
      } else {
        await sleep(every);
      }
      menu = await state();
    }
    return waitFor('the menu to take taps', (s) => button(s, 'Strips'), 20, every);
  };
  // Strips on the menu, then level `number` on its map, to the gameplay screen.
  const openMap = async () => {
    const s = await state();
    await tap(button(s, 'Strips').at);
    return waitFor('the level map', (s) => button(s, 'Level1'), 20);
  };
  const openLevel = async (number) => {
    const s = await waitFor(`level ${number} on the map`, (s) => button(s, `Level${number}`), 20);
    await tap(button(s, `Level${number}`).at);
    return waitFor(`level ${number} on the gameplay screen`, (s) => s.level && s.level.holes &&
      Object.keys(s.level.holes).length > 0, 40);
  };
  return { state, waitFor, button, tap, toMenu, openMap, openLevel };
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced, as
// Chromium writes them): { width, height, at(x, y) -> [r, g, b] }.
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error('unsupported PNG');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? px[y * stride + i - channels] : 0, b = y ? px[(y - 1) * stride + i] : 0;
      const c = i >= channels && y ? px[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + i] = v & 255;
    }
  }
  return { width, height, at: (x, y) => { const i = (Math.round(y) * width + Math.round(x)) * channels; return [px[i], px[i + 1], px[i + 2]]; } };
}

// How a region of a picture varies: distinct colours (to 4 bits a channel)
// among `samples` points spread over it, and the mean colour.
export function regionStats(png, x, y, w, h, samples = 24) {
  const seen = new Set(), mean = [0, 0, 0];
  let n = 0;
  for (let j = 0; j < samples; j++)
    for (let i = 0; i < samples; i++) {
      const c = png.at(Math.min(png.width - 1, x + (i + 0.5) * w / samples), Math.min(png.height - 1, y + (j + 0.5) * h / samples));
      seen.add((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | c[2] >> 4);
      for (let k = 0; k < 3; k++) mean[k] += c[k];
      n++;
    }
  return { colours: seen.size, mean: mean.map((v) => Math.round(v / n)) };
}
