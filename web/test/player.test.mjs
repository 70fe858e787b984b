// The module player's page in headless Chromium: the demo's tune and a ProTracker module
// converted in the page play, their position advances, pause holds it, Left and Right step
// the order position, and the keys 1..4 ask for the sound effects.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import {
  OUTPUT_DIR, PAGES_DIR, openPage, sleep, startBrowser, startServer, temporaryFolder, waitInPage,
} from "./browser.mjs";

let chromium;
let server;

before(async () => {
  chromium = await startBrowser();
  server = await startServer({ "/": PAGES_DIR });
});

after(async () => {
  await chromium?.close();
  server?.server.close();
});

// A four-channel M.K. module: two patterns played in order at speed 3 (60 ms a row), a note of
// a square-wave sample on every fourth row of channel 0.
function trackerModule() {
  const PATTERNS = 2;
  const SAMPLE_BYTES = 2000;
  const bytes = new Uint8Array(1084 + PATTERNS * 1024 + SAMPLE_BYTES);
  const view = new DataView(bytes.buffer);
  bytes.set(new TextEncoder().encode("page test"), 0);
  const sample = 20; // the first sample record
  bytes.set(new TextEncoder().encode("square"), sample);
  view.setUint16(sample + 22, SAMPLE_BYTES / 2); // length in words
  bytes[sample + 25] = 64; // volume
  view.setUint16(sample + 28, 1); // no loop
  bytes[950] = PATTERNS; // song length
  bytes[951] = 127;
  for (let order = 0; order < PATTERNS; ++order) bytes[952 + order] = order;
  bytes.set(new TextEncoder().encode("M.K."), 1080);
  const PERIOD = 428;
  for (let pattern = 0; pattern < PATTERNS; ++pattern) {
    for (let row = 0; row < 64; row += 4) {
      const cell = 1084 + pattern * 1024 + row * 16;
      bytes[cell] = PERIOD >> 8; // sample 1: high nibble 0
      bytes[cell + 1] = PERIOD & 0xff;
      bytes[cell + 2] = 0x10; // sample 1, no command
    }
  }
  const speed = 1084 + 4; // row 0, channel 1: F03
  bytes[speed + 2] = 0x0f;
  bytes[speed + 3] = 3;
  for (let i = 0; i < SAMPLE_BYTES; ++i) bytes[1084 + PATTERNS * 1024 + i] = (i >> 4) & 1 ? 0x60 : 0xa0;
  return bytes;
}

const position = (page) => page.evaluate(() => window.fenwaldo.state.position);

async function startPlaying(page, card) {
  await page.select("#card", card);
  await page.click("#play");
  await waitInPage(page, () => window.fenwaldo.state.position?.playing && window.fenwaldo.state.position.seconds > 0.5, 20_000);
}

test("the player plays the demo's tune; its position advances, pause holds it, keys steer it", { timeout: 90_000 }, async () => {
  const errors = [];
  const page = await openPage(chromium.browser, `${server.address}player.html`, errors);
  await page.click("#tune");
  await waitInPage(page, () => document.getElementById("chosen").textContent.startsWith("tune.mod"), 10_000);
  await startPlaying(page, "both");

  const before = await position(page);
  await sleep(2000);
  const later = await position(page);
  assert.ok(later.seconds > before.seconds + 1.5, `from ${before.seconds} s to ${later.seconds} s in 2 s`);
  assert.ok(later.row !== before.row || later.order !== before.order, "the row stood still");
  assert.ok(later.songLength > 0);

  await page.keyboard.press("Space");
  await sleep(300);
  const paused = await position(page);
  await sleep(1500);
  assert.deepEqual(await position(page), paused, "the position moved while paused");
  const { underruns } = await page.evaluate(() => window.fenwaldo.state.worklet);
  await page.click("#pause");
  await sleep(1000);
  assert.ok((await position(page)).seconds > paused.seconds + 0.5, "it did not go on after the pause");
  await page.screenshot({ path: join(OUTPUT_DIR, "player-page.png") });
  assert.equal(underruns, 0, "the worklet ran dry before the pause");

  // Right moves on to the next order position at the end of the row playing, as the
  // native player's key does (a pattern of the tune lasts seconds, a row a tenth of one).
  const stepped = await position(page);
  await page.keyboard.press("ArrowRight");
  await waitInPage(page, (order) => window.fenwaldo.state.position.order === order + 1, 2_000, stepped.order);
  assert.ok((await position(page)).row < 16, "the next position started at its beginning");
  await page.click("#back");
  await waitInPage(page, (order) => window.fenwaldo.state.position.order === order, 2_000, stepped.order);

  // The keys 1..4 ask for the sound effects.
  await page.keyboard.down("Digit1");
  await sleep(100);
  await page.keyboard.up("Digit1");
  await page.keyboard.down("Digit3");
  await sleep(100);
  await page.keyboard.up("Digit3");
  await waitInPage(page, () => window.fenwaldo.state.position.effects === 2, 5_000);

  await page.click("#stop");
  await waitInPage(page, () => window.fenwaldo.state.status !== null, 10_000);
  assert.equal(await page.evaluate(() => window.fenwaldo.state.status), 0);
  assert.deepEqual(errors, []);
  await page.close();
});

test("a ProTracker module is converted in the page and played to its end", { timeout: 90_000 }, async () => {
  const folder = temporaryFolder("player");
  const file = join(folder, "square.mod");
  writeFileSync(file, trackerModule());
  const errors = [];
  const page = await openPage(chromium.browser, `${server.address}player.html`, errors);
  const input = await page.$("#file");
  await input.uploadFile(file);
  await waitInPage(page, () => document.getElementById("chosen").textContent.startsWith("square.mod"), 10_000);
  await startPlaying(page, "sb");

  const console = await page.evaluate(() => window.fenwaldo.state.console);
  assert.match(console, /square\.mod: converted from a ProTracker-style module \(M\.K\., 4 channels, 31 samples/);
  const first = await position(page);
  await waitInPage(page, () => window.fenwaldo.state.position.order === 1, 10_000);
  await waitInPage(page, () => window.fenwaldo.state.status !== null, 20_000);
  const state = await page.evaluate(() => ({
    status: window.fenwaldo.state.status,
    summary: window.fenwaldo.state.summary,
    position: window.fenwaldo.state.position,
  }));
  assert.equal(state.status, 0);
  assert.equal(state.summary, "played to the end");
  assert.equal(state.position.songLength, 2);
  // Two patterns of 64 rows at 60 ms a row.
  assert.ok(Math.abs(state.position.seconds - 2 * 64 * 0.06) < 0.2, `played ${state.position.seconds} s`);
  assert.ok(first.seconds < state.position.seconds);
  assert.deepEqual(errors, []);
  await page.close();
});
