// A static server that compresses, as many hosts do: a file's gzipped copy
// beside it (name.gz, as scripts/web packs them) goes to a browser that takes
// gzip, with the type of the file itself, as nginx's gzip_static does; the
// other texts are gzipped as they are sent; pictures and recordings, which
// gzip cannot shrink, go as they are. Nothing is cached, so that every load
// of a test comes over the link.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.wav': 'audio/wav', '.ogg': 'audio/ogg', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.txt': 'text/plain; charset=utf-8', '.ttf': 'font/ttf',
};
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.wav', '.txt', '.ttf']);

// Serves `root` on 127.0.0.1; resolves to { url, close() }.
export function serveCompressed(root) {
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const extension = path.extname(file);
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': types[extension] || 'application/octet-stream',
      'Cache-Control': 'no-store', Vary: 'Accept-Encoding' };
    let body;
    if (gzip && fs.existsSync(`${file}.gz`)) {
      body = fs.readFileSync(`${file}.gz`);
      headers['Content-Encoding'] = 'gzip';
    } else if (gzip && compressible.has(extension)) {
      body = zlib.gzipSync(fs.readFileSync(file), { level: 6 });
      headers['Content-Encoding'] = 'gzip';
    } else {
      body = fs.readFileSync(file);
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}
