// What both pages share: the canvas a machine draws on, the keys it receives, the sound it
// makes and the console it prints to. The WebAssembly side calls the methods of a Page (see
// web/src/page_front_end.cpp); the page's own script builds one and starts the run.
import { scanBytes } from "./scan_codes.js";

const WIDTH = 320;
const HEIGHT = 200;

// The rate each card's stream comes at, frames a second: the UltraSound's 617,400 / 15 voices
// and the Sound Blaster's mixer period of 120 PIT clocks (1,193,182 Hz).
export const CARD_RATES = { both: 41160, gus: 41160, sb: 1193182 / 120, none: 0 };
// The machine's numbering of the choices (host/sound_cards.h: Card).
export const CARD_NUMBERS = { both: 0, gus: 1, sb: 2, none: 3 };
const CARD_NAMES = {
  both: "Gravis UltraSound (with a Sound Blaster fitted too)",
  gus: "Gravis UltraSound alone",
  sb: "Sound Blaster",
  none: "none (silent, timing kept)",
};

// Fills a <select> with the cards, as the native programs' --card offers them.
export function offerCards(select) {
  for (const [value, name] of Object.entries(CARD_NAMES)) select.add(new Option(name, value));
}

// The DOS code page's first half is ASCII; the box and accent glyphs above it show as-is
// where Latin-1 has them.
function dosText(bytes) {
  let text = "";
  for (const byte of bytes) if (byte !== 13) text += String.fromCharCode(byte);
  return text;
}

export class Page {
  constructor({ canvas, frame, console, status, captures = [] }) {
    // A page without a canvas (the player, whose program shows only text) keeps the console.
    // The frame goes on a 320 x 200 canvas of its own (what tests read back), is enlarged by
    // whole factors without smoothing, and then smoothed down to the 4:3 picture on the page,
    // as the native window does: the 200 lines stretched to 240n stay even and sharp.
    this.canvas = canvas;
    this.frameBox = frame;
    if (canvas) {
      this.source = document.createElement("canvas");
      this.source.width = WIDTH;
      this.source.height = HEIGHT;
      this.context = this.source.getContext("2d", { alpha: false });
      this.image = this.context.createImageData(WIDTH, HEIGHT);
      this.enlarged = document.createElement("canvas");
      this.enlargedContext = this.enlarged.getContext("2d", { alpha: false });
      this.screen = canvas.getContext("2d", { alpha: false });
    }
    this.consoleElement = console;
    this.statusElement = status;
    this.keys = [];
    this.captures = new Set(captures);
    // What a test or a curious user can read back: frames captured from the canvas, the
    // console text, the status, the sound stream's length and its worklet's report.
    this.state = {
      frame: -1,
      captured: {},
      console: "",
      status: null,
      summary: "",
      audioFrames: 0,
      worklet: { consumed: 0, underruns: 0, queued: 0 },
      keysDelivered: [],
    };
    this.chunks = [];
    this.audio = null;
    this.finishedPromise = new Promise((resolve) => (this.resolveFinished = resolve));
    this.fit();
    window.addEventListener("resize", () => this.fit());
    document.addEventListener("fullscreenchange", () => this.fit());
  }

  // The largest whole factor of 320 x 240 (the 4:3 picture) that fits the box.
  fit() {
    if (!this.canvas) return;
    const box = document.fullscreenElement
      ? { width: screen.width, height: screen.height }
      : { width: Math.min(window.innerWidth - 32, 1280), height: window.innerHeight - 160 };
    const factor = Math.max(1, Math.floor(Math.min(box.width / 320, box.height / 240)));
    this.canvas.width = 320 * factor;
    this.canvas.height = 240 * factor;
    this.canvas.style.width = `${320 * factor}px`;
    this.canvas.style.height = `${240 * factor}px`;
    this.sizeEnlarged();
    this.draw();
  }

  // Whole multiples of the source at least as large as the page's canvas.
  sizeEnlarged() {
    const { width, height } = this.source;
    this.enlarged.width = width * Math.ceil(this.canvas.width / width);
    this.enlarged.height = height * Math.ceil(this.canvas.height / height);
  }

  // The frame on the source canvas, enlarged and smoothed down onto the page's canvas.
  draw() {
    const e = this.enlargedContext;
    e.imageSmoothingEnabled = false;
    e.drawImage(this.source, 0, 0, this.enlarged.width, this.enlarged.height);
    this.screen.imageSmoothingEnabled = true;
    this.screen.imageSmoothingQuality = "high";
    this.screen.drawImage(this.enlarged, 0, 0, this.canvas.width, this.canvas.height);
  }

  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else this.frameBox.requestFullscreen().catch(() => {});
  }

  // Saves the frame on show as fenwaldo-frame-N.png, as F12 does in the native window.
  saveFrame() {
    const link = document.createElement("a");
    link.download = `fenwaldo-frame-${this.state.frame}.png`;
    link.href = this.source.toDataURL("image/png");
    link.click();
  }

  // Keys go to the machine, but for those the native window keeps: F11 and Alt+Enter toggle
  // fullscreen, F12 saves the frame; and those `takeKey` (the page's own) takes on a press.
  listenToKeys(takeKey = () => false, target = window) {
    const taken = new Set();
    const handle = (event, pressed) => {
      if (taken.has(event.code) || (pressed && takeKey(event))) {
        if (pressed) taken.add(event.code);
        else taken.delete(event.code);
        event.preventDefault();
        return;
      }
      const enter = event.code === "Enter" || event.code === "NumpadEnter";
      if (event.code === "F11" || (enter && event.altKey)) {
        if (pressed && !event.repeat) this.toggleFullscreen();
        event.preventDefault();
        return;
      }
      if (event.code === "F12" && this.source) {
        if (pressed && !event.repeat) this.saveFrame();
        event.preventDefault();
        return;
      }
      const bytes = scanBytes(event.code, pressed);
      if (bytes.length === 0) return;
      event.preventDefault();
      this.keys.push(...bytes);
    };
    target.addEventListener("keydown", (event) => handle(event, true));
    target.addEventListener("keyup", (event) => handle(event, false));
  }

  // Opens the sound at the card's rate; browsers allow it only after a user gesture.
  async openAudio(rate) {
    if (!rate) return;
    const context = new AudioContext({ sampleRate: rate, latencyHint: "interactive" });
    await context.audioWorklet.addModule("audio_worklet.js");
    const node = new AudioWorkletNode(context, "stream-player", { outputChannelCount: [2] });
    node.port.onmessage = (event) => (this.state.worklet = event.data);
    node.connect(context.destination);
    await context.resume();
    this.audio = { context, node };
  }

  // --- called by the WebAssembly side ---

  // The frame's picture, `width` x `height` RGB, filling the 4:3 screen.
  showImage(rgb, width, height, number) {
    if (!this.context) return this.shown(number);
    if (this.image.width !== width || this.image.height !== height) {
      this.source.width = width;
      this.source.height = height;
      this.image = this.context.createImageData(width, height);
      this.sizeEnlarged();
    }
    const pixels = this.image.data;
    for (let i = 0, j = 0; i < width * height; ++i, j += 3) {
      pixels[4 * i] = rgb[j];
      pixels[4 * i + 1] = rgb[j + 1];
      pixels[4 * i + 2] = rgb[j + 2];
      pixels[4 * i + 3] = 255;
    }
    this.context.putImageData(this.image, 0, 0);
    this.draw();
    this.shown(number);
  }

  shown(number) {
    this.state.frame = number;
    if (this.context && this.captures.has(number)) {
      const { width, height } = this.source;
      this.state.captured[number] = this.context.getImageData(0, 0, width, height).data;
    }
  }

  nextScanCode() {
    if (this.keys.length === 0) return -1;
    const code = this.keys.shift();
    this.state.keysDelivered.push([this.state.frame, code]);
    return code;
  }

  play(samples, rate) {
    const copy = new Int16Array(samples);
    this.chunks.push(copy);
    this.state.audioFrames += copy.length / 2;
    if (this.audio) {
      const sent = copy.slice();
      this.audio.node.port.postMessage({ samples: sent }, [sent.buffer]);
    }
  }

  print(bytes, error) {
    const text = dosText(bytes);
    this.state.console += text;
    if (this.consoleElement) this.consoleElement.textContent += text;
    if (error) console.warn(text);
  }

  finished(status, summary) {
    this.state.status = status;
    this.state.summary = summary;
    if (this.audio) this.audio.node.port.postMessage({ end: true });
    this.statusElement.textContent = `Ended with status ${status}: ${summary}.`;
    this.resolveFinished(status);
  }

  // The SHA-256 of the whole sound stream as 16-bit little-endian samples, in hex.
  async audioDigest() {
    const total = this.chunks.reduce((sum, chunk) => sum + chunk.length, 0);
    const all = new Int16Array(total);
    let at = 0;
    for (const chunk of this.chunks) {
      all.set(chunk, at);
      at += chunk.length;
    }
    const digest = await crypto.subtle.digest("SHA-256", all.buffer);
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, "0")).join("");
  }
}
