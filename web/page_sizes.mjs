// Prints what each page downloads, as served and gzip-compressed (level 9):
//
//     node web/page_sizes.mjs build-web/pages
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

const SHARED = ["page.js", "scan_codes.js", "audio_worklet.js", "style.css"];
const PAGES = {
  demo: ["demo.html", "demo.js", "FenwaldoDemo.js", "FenwaldoDemo.wasm", ...SHARED],
  player: ["player.html", "player.js", "FenwaldoPlayer.js", "FenwaldoPlayer.wasm", "tune.mod", ...SHARED],
};

const folder = process.argv[2] || "build-web/pages";
const kib = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
for (const [page, files] of Object.entries(PAGES)) {
  let raw = 0;
  let compressed = 0;
  for (const file of files) {
    const bytes = readFileSync(join(folder, file));
    raw += bytes.length;
    compressed += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`${page} page: downloads ${kib(compressed)} compressed (${kib(raw)} as served)`);
}
