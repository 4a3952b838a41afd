// Serves the page's folder on the loopback address, each file in its
// precompressed form (.br, then .gz, beside it) when the browser takes it.
//   node serve.mjs DIR [PORT]      (scripts/web.sh serve)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

// Only the files directly in dir; every answer is revalidated, since a new
// build keeps the files' names.
export function serve(dir, port = 0, host = '127.0.0.1') {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'nabber.html';
    const file = path.join(dir, name);
    if (name.includes('/') || name.includes('\\') || path.dirname(file) !== dir || !fs.existsSync(file) ||
        !fs.statSync(file).isFile() || /\.(br|gz)$/.test(name)) {
      res.writeHead(404).end();
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    let body = file, encoding = null;
    for (const [ext, enc] of [['.br', 'br'], ['.gz', 'gzip']])
      if (new RegExp(`\\b${enc}\\b`).test(accepts) && fs.existsSync(file + ext) &&
          fs.statSync(file + ext).mtimeMs >= fs.statSync(file).mtimeMs) {
        body = file + ext;
        encoding = enc;
        break;
      }
    const st = fs.statSync(body);
    const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: etag, Vary: 'Accept-Encoding',
                      'Content-Length': st.size };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, { ETag: etag, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' }).end();
      return;
    }
    res.writeHead(200, headers);
    if (req.method === 'HEAD') return res.end();
    fs.createReadStream(body).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = path.resolve(process.argv[2] || '.');
  const server = await serve(dir, Number(process.argv[3] || 8000));
  console.log(`Nabber Ned: http://127.0.0.1:${server.address().port}/nabber.html (Ctrl-C stops)`);
}
