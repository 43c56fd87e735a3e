// The browser build's figures, measured in headless Chromium on localhost:
// the bytes a first visit transfers (per file, as served by tools/web/serve.mjs),
// the first frame and the moment the menu takes taps at CPU 1x and 4x
// (DevTools throttling) on a first and a return visit, and the CPU the
// browser's processes use together on each idle screen over 15 s.
//
//   node figures.mjs measure SHIPPED_SITE TEST_SITE OUT.json LABEL
//   node figures.mjs table DOC.md BEFORE.json AFTER.json [MORE.json...]
//        (writes the tables between "<!-- figures -->" and "<!-- /figures -->",
//        one column a run, in the order given)
import { readFile, writeFile } from 'node:fs/promises';
import { serveSite } from '../serve.mjs';
import { launch, player, browserCpuSeconds, sleep } from './harness.mjs';

const IDLE_SECONDS = 15;

async function transferred(site) {
  const server = serveSite(site);
  const url = await server.listen();
  const browser = await launch();
  try {
    const page = await browser.newPage();
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const names = new Map(), bytes = new Map();
    cdp.on('Network.requestWillBeSent', (e) => {
      if (/^https?:/.test(e.request.url)) names.set(e.requestId, new URL(e.request.url).pathname.slice(1) || 'index.html');
    });
    cdp.on('Network.loadingFinished', (e) => {
      const n = names.get(e.requestId);
      if (n) bytes.set(n, (bytes.get(n) || 0) + e.encodedDataLength);
    });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.sfFirstFrameMs !== undefined, { timeout: 120000 });
    await sleep(5000);  // what the first screens fetch after the first frame
    return [...bytes].map(([name, b]) => ({ name, bytes: b })).sort((a, b) => b.bytes - a.bytes);
  } finally {
    await browser.close();
    await server.close();
  }
}

async function visits(site, rate) {
  const server = serveSite(site);
  const url = await server.listen();
  const browser = await launch();
  const out = {};
  try {
    const page = await browser.newPage();
    await page.emulateCPUThrottling(rate);
    const hands = player(page, { log: () => {} });
    for (const visit of ['first', 'return']) {
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.sfFirstFrameMs !== undefined, { timeout: 120000 });
      const frame = await page.evaluate(() => window.sfFirstFrameSinceNavigation);
      const menu = await hands.toMenu({ every: 50 });
      out[visit] = { frame: Math.round(frame), menu: Math.round(menu.now) };
      await page.waitForFunction(() => !window.sfSaves.state().busy, { timeout: 20000 });
    }
  } finally {
    await browser.close();
    await server.close();
  }
  return out;
}

async function idle(site) {
  const server = serveSite(site);
  const url = await server.listen();
  const browser = await launch();
  const out = {};
  const measure = async (name) => {
    await sleep(2000);
    const a = await browserCpuSeconds(browser), t = Date.now();
    await sleep(IDLE_SECONDS * 1000);
    const b = await browserCpuSeconds(browser);
    out[name] = Math.round(((b - a) / ((Date.now() - t) / 1000)) * 1000) / 10;  // % of one core
    console.log(`  idle ${name}: ${out[name]} % of one core`);
  };
  try {
    const page = await browser.newPage();
    const hands = player(page, { log: () => {} });
    await page.goto(url, { waitUntil: 'load' });
    await hands.toMenu({ onConsent: () => measure('consent form') });
    await measure('menu');
    await hands.openMap();
    await measure('level map');
    await hands.openLevel(1);
    await sleep(2000);  // the plates settle on their screws
    await measure('level 1');
  } finally {
    await browser.close();
    await server.close();
  }
  return out;
}

async function measureAll([shipped, test, outFile, label]) {
  const result = { label, when: new Date().toISOString(), files: await transferred(shipped), visits: {} };
  console.log(`  transferred ${result.files.reduce((s, f) => s + f.bytes, 0)} bytes`);
  for (const rate of [1, 4]) {
    result.visits[`${rate}x`] = await visits(test, rate);
    console.log(`  CPU ${rate}x: ${JSON.stringify(result.visits[`${rate}x`])}`);
  }
  result.idle = await idle(test);
  await writeFile(outFile, JSON.stringify(result, null, 1) + '\n');
}

const kb = (n) => n.toLocaleString('en-US');
const ms = (n) => (n === undefined ? '–' : `${kb(n)} ms`);

function tables(runs) {
  const lines = [];
  lines.push('Measured by `tools/web/test/figures.mjs`: ' + runs.map((r) => `${r.label} at ${r.when.slice(0, 16)}Z`).join(', ') + '.', '');
  const seen = new Set();
  for (const r of runs) {
    const files = JSON.stringify(r.files);
    if (seen.has(files)) continue;  // the same site measured again
    seen.add(files);
    lines.push(`**Transferred on a first visit, ${r.label}** (up to 5 s after the first frame)`, '', '| file | bytes |', '|---|---|');
    for (const f of r.files.filter((f) => !f.name.includes('://'))) lines.push(`| \`${f.name}\` | ${kb(f.bytes)} |`);
    lines.push(`| **all** | **${kb(r.files.reduce((s, f) => s + f.bytes, 0))}** |`, '');
  }
  lines.push('**Times from navigation** (first frame / the menu takes taps; a first visit includes tapping Accept on the consent form and the splash)', '');
  lines.push('| visit | CPU | ' + runs.map((r) => `${r.label}: first frame | ${r.label}: menu takes taps`).join(' | ') + ' |');
  lines.push('|---|---|' + runs.map(() => '---|---|').join(''));
  for (const visit of ['first', 'return'])
    for (const rate of ['1x', '4x'])
      lines.push(`| ${visit} | ${rate} | ` + runs.map((r) => {
        const v = (r.visits[rate] || {})[visit] || {};
        return `${ms(v.frame)} | ${ms(v.menu)}`;
      }).join(' | ') + ' |');
  lines.push('', `**Idle CPU** (the browser's processes together, % of one core over ${IDLE_SECONDS} s)`, '');
  lines.push('| screen | ' + runs.map((r) => r.label).join(' | ') + ' |', '|---|' + runs.map(() => '---|').join(''));
  for (const screen of Object.keys(runs[0].idle))
    lines.push(`| ${screen} | ` + runs.map((r) => `${r.idle[screen] ?? '–'} %`).join(' | ') + ' |');
  return lines.join('\n');
}

async function writeTable([doc, ...files]) {
  const runs = [];
  for (const f of files) runs.push(JSON.parse(await readFile(f, 'utf8')));
  const text = await readFile(doc, 'utf8');
  const start = '<!-- figures -->', end = '<!-- /figures -->';
  const a = text.indexOf(start), b = text.indexOf(end);
  if (a < 0 || b < a) throw new Error(`${doc} has no ${start} ... ${end}`);
  await writeFile(doc, text.slice(0, a + start.length) + '\n' + tables(runs) + '\n' + text.slice(b));
}

const [mode, ...rest] = process.argv.slice(2);
if (mode === 'measure' && rest.length === 4) await measureAll(rest);
else if (mode === 'table' && rest.length >= 3) await writeTable(rest);
else {
  console.error('usage: node figures.mjs measure SHIPPED_SITE TEST_SITE OUT.json LABEL | table DOC.md BEFORE.json AFTER.json [MORE.json...]');
  process.exit(2);
}
process.exit(0);
