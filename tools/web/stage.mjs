// Stages a built site: every file but the page, the manifest and the service
// worker gets its content hash in its name (a deploy can't mix an old script
// with new data), the page learns the names and sizes, the service worker the
// list to keep, and each compressible file gets .br and .gz copies beside it
// (tools/web/serve.mjs serves them as a static host would).
//
//   node stage.mjs BUILD_DIR PAGE_DIR IMAGES_DIR REMOTE_DIR SITE_DIR
// BUILD_DIR holds screwfall.{js,wasm,data}; PAGE_DIR index.html, page.js,
// sw.js, manifest.webmanifest; IMAGES_DIR the icons and the backdrop (PNG);
// REMOTE_DIR the art fetched when first shown (files/, and BASE: the folder
// it goes in, named by its content's hash).
import { createHash } from 'node:crypto';
import { cp, mkdir, readFile, readdir, rm, writeFile, rename } from 'node:fs/promises';
import { join, extname, basename } from 'node:path';
import { brotliCompressSync, gzipSync, constants } from 'node:zlib';

const [build, pageDir, images, remote, site] = process.argv.slice(2);
if (!site) {
  console.error('usage: node stage.mjs BUILD_DIR PAGE_DIR IMAGES_DIR REMOTE_DIR SITE_DIR');
  process.exit(2);
}
const tmp = site + '.new';
await rm(tmp, { recursive: true, force: true });
await mkdir(tmp, { recursive: true });

const hashed = new Map();  // plain name -> { url, size }
async function put(name, body) {
  const hash = createHash('sha256').update(body).digest('hex').slice(0, 12);
  const ext = extname(name);
  const url = `${basename(name, ext)}.${hash}${ext}`;
  await writeFile(join(tmp, url), body);
  hashed.set(name, { url, size: body.length });
  return url;
}
const fill = (text, names) => text.replace(/@([\w.-]+)@/g, (m, key) => (names[key] !== undefined ? names[key] : m));

for (const f of ['screwfall.js', 'screwfall.wasm', 'screwfall.data']) await put(f, await readFile(join(build, f)));
for (const f of (await readdir(images)).sort()) if (f.endsWith('.png')) await put(f, await readFile(join(images, f)));
const urls = Object.fromEntries([...hashed].map(([k, v]) => [k, v.url]));
await put('page.js', await readFile(join(pageDir, 'page.js')));
urls['page.js'] = hashed.get('page.js').url;

const manifest = fill(await readFile(join(pageDir, 'manifest.webmanifest'), 'utf8'), urls);
await writeFile(join(tmp, 'manifest.webmanifest'), manifest);
// What the page downloads itself (with the bar), by plain name.
const files = Object.fromEntries(['screwfall.js', 'screwfall.wasm', 'screwfall.data'].map((f) => [f, hashed.get(f)]));
files['sw.js'] = { url: 'sw.js', size: 0 };
const html = fill(await readFile(join(pageDir, 'index.html'), 'utf8'), urls).replace('"@files@"', JSON.stringify(files));
await writeFile(join(tmp, 'index.html'), html);
const keep = ['./', 'index.html', 'manifest.webmanifest', ...[...hashed.values()].map((v) => v.url)];
const version = createHash('sha256').update(keep.join('\n') + html).digest('hex').slice(0, 12);
const sw = (await readFile(join(pageDir, 'sw.js'), 'utf8')).replace("'@version@'", `'${version}'`)
  .replace("'@files@'", JSON.stringify(keep));
await writeFile(join(tmp, 'sw.js'), sw);

// The art fetched when first shown, in its hashed folder (the service worker
// keeps each file once it has been fetched).
const remoteBase = (await readFile(join(remote, 'BASE'), 'utf8')).trim();
await cp(join(remote, 'files'), join(tmp, remoteBase), { recursive: true });

// Precompressed copies: text and code, and the data package (PNG and Ogg
// inside it are compressed already, the level files and fonts are not).
const rows = [];
for (const entry of (await readdir(tmp, { withFileTypes: true })).sort((a, b) => (a.name < b.name ? -1 : 1))) {
  if (!entry.isFile()) continue;
  const f = entry.name;
  const body = await readFile(join(tmp, f));
  let br = null;
  if (!f.endsWith('.png')) {
    br = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
    if (br.length < body.length * 0.95) {
      await writeFile(join(tmp, f + '.br'), br);
      await writeFile(join(tmp, f + '.gz'), gzipSync(body, { level: 9 }));
    } else {
      br = null;
    }
  }
  rows.push(`  ${f.padEnd(34)} ${String(body.length).padStart(9)} bytes${br ? `, ${String(br.length).padStart(9)} brotli` : ''}`);
}
rows.push(`  ${(remoteBase + ' (fetched when shown)').padEnd(34)} ${String((await readdir(join(tmp, remoteBase), { recursive: true })).length).padStart(9)} files`);
console.log(rows.join('\n'));
await rm(site, { recursive: true, force: true });
await rename(tmp, site);
