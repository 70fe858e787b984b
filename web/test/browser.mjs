// What the page tests share: the folders, the local server, Debian's Chromium through
// puppeteer-core, and the native program the pages are compared against.
import { execFileSync } from "node:child_process";
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createHash } from "node:crypto";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "../serve.mjs";

const here = dirname(fileURLToPath(import.meta.url));
export const SOURCE_DIR = resolve(here, "../..");
// The web build's pages and the native build they are compared against.
export const PAGES_DIR = resolve(process.env.FENWALDO_PAGES_DIR || join(SOURCE_DIR, "build-web/pages"));
export const NATIVE_DIR = resolve(process.env.FENWALDO_NATIVE_DIR || join(SOURCE_DIR, "build"));
// Screenshots for a person to look at.
export const OUTPUT_DIR = resolve(process.env.FENWALDO_TEST_OUTPUT || join(SOURCE_DIR, "build-web/test-output"));
mkdirSync(OUTPUT_DIR, { recursive: true });

export function temporaryFolder(name) {
  return mkdtempSync(join(tmpdir(), `fenwaldo-${name}-`));
}

// Chromium from the CHROMIUM setting, or the first on PATH (Debian's is /usr/bin/chromium).
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || "").split(":")) {
    const candidate = join(folder, "chromium");
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error("no chromium on PATH (set CHROMIUM to the browser's path)");
}

// Chromium as Debian ships it, headless, offline and with a profile of its own. As root it
// runs only without its sandbox.
export async function startBrowser() {
  const profile = temporaryFolder("profile");
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    "--window-size=1280,900",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    defaultViewport: { width: 1280, height: 900 },
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function startServer(mounts) {
  return serve(mounts);
}

// A page of the server; fails the test on the page's own errors.
export async function openPage(browser, url, errors) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.goto(url);
  return page;
}

// Runs a native program and returns its standard output.
export function runNative(program, args) {
  return execFileSync(join(NATIVE_DIR, program), args, { encoding: "latin1", maxBuffer: 1 << 26 });
}

// The SHA-256 of a WAV file's sample data, as the pages digest their stream.
export function wavDataDigest(file) {
  const bytes = readFileSync(file);
  let at = 12;
  while (at + 8 <= bytes.length) {
    const id = bytes.toString("latin1", at, at + 4);
    const size = bytes.readUInt32LE(at + 4);
    if (id === "data") return createHash("sha256").update(bytes.subarray(at + 8, at + 8 + size)).digest("hex");
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file} has no data chunk`);
}

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Waits until `condition` (a function run in the page) is true, polling.
export async function waitInPage(page, condition, timeoutMs, ...args) {
  await page.waitForFunction(condition, { timeout: timeoutMs, polling: 100 }, ...args);
}
