// Serves the pages' folder on 127.0.0.1 and nothing else: the pages fetch only their own files.
//
//     node web/serve.mjs build-web/pages [PORT]      prints the address, serves until stopped
//
// Tests import serve() and mount further folders under a prefix of their own.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".json": "application/json",
};

// `mounts` maps a URL prefix ("/" or "/native/") to a folder. Resolves to the server and its
// address once it listens.
export function serve(mounts, port = 0) {
  const folders = Object.entries(mounts).sort((a, b) => b[0].length - a[0].length);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const mount = folders.find(([prefix]) => path.startsWith(prefix));
    const relative = normalize(path.slice(mount ? mount[0].length : 0) || "index.html");
    if (!mount || relative.startsWith("..")) {
      response.writeHead(404).end();
      return;
    }
    const file = join(resolve(mount[1]), relative.endsWith("/") ? `${relative}index.html` : relative);
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": TYPES[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => {
      done({ server, address: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const { address } = await serve({ "/": folder }, Number(port || 0));
  console.log(`Serving ${folder} at ${address} (Ctrl+C stops)`);
}
