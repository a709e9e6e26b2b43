// Serves the built page (build/web) over HTTP, compressed as a web host would,
// with the types browsers insist on for WebAssembly.
//   node web/serve.mjs [--dir build/web] [--host 127.0.0.1] [--port 8080]
// Prints the address once listening. Importable: serve({dir, host, port}).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json', '.ico': 'image/x-icon',
};

export function serve({ dir, host = '127.0.0.1', port = 0 }) {
  const root = path.resolve(dir);
  const compressed = new Map();  // file -> { mtime, body }
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    try {
      if (fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
      const stat = fs.statSync(file);
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      let body = fs.readFileSync(file);
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        let entry = compressed.get(file);
        if (!entry || entry.mtime !== stat.mtimeMs) {
          entry = { mtime: stat.mtimeMs, body: zlib.gzipSync(body, { level: 9 }) };
          compressed.set(file, entry);
        }
        body = entry.body;
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

function lanAddresses() {
  return Object.values(os.networkInterfaces()).flat()
    .filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const arg = (name, fallback) => {
    const i = process.argv.indexOf(name);
    return i > 0 && process.argv[i + 1] ? process.argv[i + 1] : fallback;
  };
  const host = arg('--host', '127.0.0.1');
  const server = await serve({ dir: arg('--dir', 'build/web'), host, port: Number(arg('--port', '8080')) });
  const { port } = server.address();
  console.log(`layover: the game is served at http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${port}/`);
  if (host === '0.0.0.0')
    for (const a of lanAddresses()) console.log(`layover: on this network a phone can open http://${a}:${port}/`);
  else console.log('layover: to open it from a phone on this network, run: scripts/play --web --lan');
  console.log('layover: Ctrl+C stops the server');
}
