// The kinds of host a visitor's page comes from, each serving a folder of the
// unzipped page on 127.0.0.1 with nothing cached, so that every load comes
// over the link:
//   servePlain      Python's static server, which sends every file as it is;
//   serveCompressed a host that sends a file's gzipped copy beside it
//                   (name.gz, as the zip carries them) to a browser that
//                   takes gzip, with the type of the file itself, as nginx's
//                   gzip_static and Caddy's precompressed do; other texts it
//                   gzips whole, pictures and recordings go as they are;
//   serveOnTheFly   a host that compresses every response itself as it sends
//                   it (nginx's gzip, Apache's mod_deflate, Caddy's encode):
//                   the zip's copies unused, no length announced, the body
//                   streamed in chunks as the compressor gives them out.
// Each resolves to { url, close() }.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.wav': 'audio/wav', '.ogg': 'audio/ogg', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.txt': 'text/plain; charset=utf-8', '.ttf': 'font/ttf', '.skr': 'application/octet-stream',
};
const compressible = new Set(['.html', '.js', '.wasm', '.data', '.wav', '.txt', '.ttf']);

// The file under `root` a request names, or null.
function fileOf(root, request) {
  let name;
  try {
    name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  } catch {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) return null;
  return file;
}

function listen(server) {
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
    }));
  });
}

export function serveCompressed(root) {
  return listen(http.createServer((request, response) => {
    const file = fileOf(root, request);
    if (file === null) {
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
  }));
}

export function serveOnTheFly(root) {
  return listen(http.createServer((request, response) => {
    const file = fileOf(root, request);
    if (file === null) {
      response.writeHead(404).end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store', Vary: 'Accept-Encoding' };
    if (!/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      response.writeHead(200, { ...headers, 'Content-Length': fs.statSync(file).size });
      if (request.method === 'HEAD') response.end();
      else fs.createReadStream(file).pipe(response);
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Encoding': 'gzip' });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    fs.createReadStream(file).pipe(zlib.createGzip({ level: 6 })).pipe(response);
  }));
}

// Python's http.server on a free port, as `scripts/web --serve` and many a
// visitor's own machine serve the page.
export async function servePlain(root) {
  const port = await new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const child = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
    '--directory', root], { stdio: 'ignore' });
  const url = `http://127.0.0.1:${port}/`;
  const end = Date.now() + 10000;
  for (;;) {
    const up = await new Promise((resolve) => {
      http.get(url, (answer) => {
        answer.resume();
        resolve(true);
      }).on('error', () => resolve(false));
    });
    if (up) break;
    if (Date.now() > end || child.exitCode !== null) {
      child.kill();
      throw new Error(`python3 -m http.server gave no answer at ${url}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return {
    url,
    close: () => new Promise((done) => {
      if (child.exitCode !== null || child.signalCode !== null) {
        done();
        return;
      }
      child.once('exit', () => done());
      child.kill();
    }),
  };
}
