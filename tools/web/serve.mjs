// A static host for the built site, as a real one would serve it: the right
// types, a precompressed copy (NAME.br, NAME.gz made at build time) when the
// browser takes that encoding, content-hashed files cached for good, the
// page, the manifest and the service worker checked every visit.
//
//   node serve.mjs SITE_DIR PORT        (tools/web.sh serves with this)
//   import { serveSite } from './serve.mjs'  (the browser test and the figures)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { join, extname, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

export const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
  '.css': 'text/css; charset=utf-8', '.ogg': 'audio/ogg', '.webp': 'image/webp',
};
// A name with a content hash (screwfall.1a2b3c4d5e.wasm) never changes.
// So does a file in a folder named by its content's hash (art-1a2b3c4d5e6f/).
const HASHED = /\.[0-9a-f]{10,}\.|\/art-[0-9a-f]{12}\//;

async function exists(path) {
  try { return (await stat(path)).isFile(); } catch { return false; }
}

// options.offline(): when it returns true every request fails, as with no network.
export function serveSite(site, options = {}) {
  const root = normalize(site);
  const requests = [];
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (!file.startsWith(root) || (options.offline && options.offline())) {
      res.socket.destroy();
      return;
    }
    if (!(await exists(file))) {
      res.writeHead(404).end();
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    let body = file, encoding = null;
    for (const [enc, ext] of [['br', '.br'], ['gzip', '.gz']])
      if (new RegExp(`\\b${enc}\\b`).test(accepts) && (await exists(file + ext))) {
        body = file + ext;
        encoding = enc;
        break;
      }
    const headers = {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Cache-Control': HASHED.test(path) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (encoding) headers['Content-Encoding'] = encoding;
    const data = await readFile(body);
    headers['Content-Length'] = data.length;
    requests.push({ path, bytes: data.length, encoding });
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : data);
  });
  return {
    requests,
    listen: (port = 0, host = '127.0.0.1') => new Promise((r) => server.listen(port, host, () =>
      r(`http://${host}:${server.address().port}/`))),
    close: () => new Promise((r) => { server.closeAllConnections?.(); server.close(r); }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [site, port] = process.argv.slice(2);
  if (!site) {
    console.error('usage: node serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const url = await serveSite(site).listen(Number(port || 8080));
  console.log(`serving ${url} (Ctrl-C stops)`);
}
