// The demo's page in headless Chromium against the native program of the same build: the
// frames shown, the whole sound stream, the closing line and status, Escape ending scenes, and
// the audio worklet keeping up with the card's rate.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  OUTPUT_DIR, PAGES_DIR, openPage, runNative, sleep, startBrowser, startServer,
  temporaryFolder, waitInPage, wavDataDigest,
} from "./browser.mjs";

const FRAMES = [120, 1920, 2900];
const RUN_TIMEOUT_MS = 120_000; // the demo lasts 46 s of real time
const native = temporaryFolder("native");
let chromium;
let browser;
let server;

before(async () => {
  chromium = await startBrowser();
  browser = chromium.browser;
  server = await startServer({ "/": PAGES_DIR, "/native/": native });
});

after(async () => {
  await chromium?.close();
  server?.server.close();
});

// "Rendered 3224 frames, 45.9994 virtual seconds: scene one from frame 4, ..." -> the scenes.
function scenesOf(summaryLine) {
  return summaryLine.slice(summaryLine.indexOf(": ") + 2, summaryLine.lastIndexOf("."));
}

function nativeRender(folder, args) {
  const output = runNative("Fenwaldo.exe", ["--render", folder, ...args]).replaceAll("\r", "");
  const lines = output.trimEnd().split("\n");
  return { console: lines.slice(0, -1).join("\n") + "\n", scenes: scenesOf(lines.at(-1)) };
}

// Pixels the page showed at frame `number` that differ from the native frame's PNG.
async function differingPixels(page, number) {
  return page.evaluate(async (number) => {
    const name = `frame-${String(number).padStart(6, "0")}.png`;
    const blob = await (await fetch(`native/${name}`)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const canvas = new OffscreenCanvas(320, 200);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const expected = context.getImageData(0, 0, 320, 200).data;
    const shown = window.fenwaldo.state.captured[number];
    if (!shown) return -1;
    let differing = 0;
    for (let i = 0; i < expected.length; i += 4) {
      if (expected[i] !== shown[i] || expected[i + 1] !== shown[i + 1] || expected[i + 2] !== shown[i + 2]) ++differing;
    }
    return differing;
  }, number);
}

test("the whole demo in the page equals the native run, frames and sound", { timeout: RUN_TIMEOUT_MS + 60_000 }, async () => {
  const expected = nativeRender(native, ["--frames", FRAMES.join(",")]);
  const errors = [];
  const page = await openPage(browser, `${server.address}demo.html?card=both&capture=${FRAMES.join(",")}`, errors);
  await page.click("#start");

  // While the tune plays, the worklet consumes the card's 41,160 frames a second.
  await waitInPage(page, () => window.fenwaldo.state.frame >= 300, 30_000);
  const first = await page.evaluate(() => ({ ...window.fenwaldo.state.worklet, at: performance.now() }));
  const busyBefore = (await page.metrics()).TaskDuration;
  await sleep(10_000);
  const second = await page.evaluate(() => ({ ...window.fenwaldo.state.worklet, at: performance.now() }));
  const busy = (await page.metrics()).TaskDuration - busyBefore;
  const rate = ((second.consumed - first.consumed) * 1000) / (second.at - first.at);
  // The figures for a person: how busy the page's thread is while the demo plays.
  console.log(`demo page: worklet consumed ${rate.toFixed(0)} frames a second, ` +
    `${second.underruns} underruns; the page's thread busy ${((busy * 100000) / (second.at - first.at)).toFixed(1)} % of the time`);
  assert.ok(Math.abs(rate - 41160) < 41160 * 0.02, `the worklet consumed ${rate} frames a second`);

  await waitInPage(page, () => window.fenwaldo.state.frame >= 1950, 40_000);
  await page.screenshot({ path: join(OUTPUT_DIR, "demo-page.png") });
  await waitInPage(page, () => window.fenwaldo.state.status !== null, RUN_TIMEOUT_MS);
  const state = await page.evaluate(() => ({
    status: window.fenwaldo.state.status,
    summary: window.fenwaldo.state.summary,
    console: window.fenwaldo.state.console,
    underruns: window.fenwaldo.state.worklet.underruns,
  }));

  assert.equal(state.status, 0);
  assert.match(state.console, /THe FeN WaLDo koDeD iN 3 HouRS\.\.\. {3}\n$/);
  assert.equal(state.console, expected.console);
  assert.equal(state.summary, expected.scenes);
  assert.equal(state.underruns, 0, "the audio worklet ran dry");
  for (const number of FRAMES) assert.equal(await differingPixels(page, number), 0, `frame ${number}`);
  const digest = await page.evaluate(() => window.fenwaldo.audioDigest());
  assert.equal(digest, wavDataDigest(join(native, "audio.wav")), "the sound stream");
  await page.screenshot({ path: join(OUTPUT_DIR, "demo-page-end.png") });
  assert.deepEqual(errors, []);
  await page.close();
});

test("Escape presses in the page end the scenes as the same keys do natively", { timeout: 90_000 }, async () => {
  const errors = [];
  const page = await openPage(browser, `${server.address}demo.html?card=none`, errors);
  await page.click("#start");
  // One press in each scene, a while after it began.
  for (const frame of [200, 400, 600]) {
    await waitInPage(page, (frame) => window.fenwaldo.state.frame >= frame || window.fenwaldo.state.status !== null, 30_000, frame);
    await page.keyboard.down("Escape");
    await sleep(50);
    await page.keyboard.up("Escape");
    await sleep(500);
  }
  await waitInPage(page, () => window.fenwaldo.state.status !== null, 60_000);
  const state = await page.evaluate(() => ({
    status: window.fenwaldo.state.status,
    summary: window.fenwaldo.state.summary,
    frame: window.fenwaldo.state.frame,
    keys: window.fenwaldo.state.keysDelivered,
  }));
  assert.equal(state.status, 0);
  assert.ok(state.frame < 2000, `the demo ran to frame ${state.frame} despite Escape`);

  // The same scan codes at the same retraces in a native run end the same scenes.
  const script = state.keys.map(([frame, code]) => {
    assert.ok(code === 0x01 || code === 0x81, `scan code ${code}`);
    return `${code === 0x01 ? "esc-down" : "esc-up"}@${frame}`;
  });
  const expected = nativeRender(temporaryFolder("escape"), ["--card", "none", "--keys", script.join(",")]);
  assert.equal(state.summary, expected.scenes);
  assert.deepEqual(errors, []);
  await page.close();
});
