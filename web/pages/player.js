// The module player's page: a module dropped, picked or the demo's own tune (tune.mod, served
// beside the page) is converted in the page when it is a ProTracker-style one and played on
// the chosen card, with the position as play-module shows it, pause, previous / next order
// position, stop and the sound effects on the keys 1..4.
import { Page, CARD_NUMBERS, CARD_RATES, offerCards } from "./page.js";
import FenwaldoPlayer from "./FenwaldoPlayer.js";

const element = (id) => document.getElementById(id);
const page = new Page({
  console: element("console"),
  status: element("status"),
});
window.fenwaldo = page;
offerCards(element("card"));
page.state.position = null;
page.paused = false;
page.stopRequested = false;
page.orderStep = 0; // order positions to move by, taken by the machine at its next frame

// As in play-module's live view: Space pauses, Left / Right step the order position; other
// keys (1..4 for the effects) go to the machine.
const PLAYER_KEYS = { Space: "pause", ArrowLeft: "back", ArrowRight: "on" };
page.listenToKeys((event) => {
  const button = PLAYER_KEYS[event.code];
  if (!button || !running || event.target.tagName === "INPUT") return false;
  if (!event.repeat) element(button).click();
  return true;
});

function elapsed(seconds) {
  const tenths = Math.floor(seconds * 10);
  const two = (n) => String(n).padStart(2, "0");
  return `${two(Math.floor(tenths / 600))}:${two(Math.floor(tenths / 10) % 60)}.${tenths % 10}`;
}

page.position = (order, songLength, row, pattern, seconds, playing, effects) => {
  page.state.position = { order, songLength, row, pattern, seconds, playing, effects };
  // As play-module's live line: "order   3/10   row 12  pattern   4  00:09.6".
  const pad = (n, width) => String(n).padStart(width);
  element("position").textContent = `order ${pad(order, 3)}/${String(songLength).padEnd(3)}  ` +
    `row ${pad(row, 2)}  pattern ${pad(pattern, 3)}  ${elapsed(seconds)}`;
};

let chosen = null; // { name, bytes }
let machine = null;
let running = false;


function choose(name, bytes) {
  chosen = { name, bytes };
  element("chosen").textContent = `${name}, ${bytes.length} bytes`;
  element("play").disabled = running;
}

async function loadFile(file) {
  choose(file.name, new Uint8Array(await file.arrayBuffer()));
}

element("file").addEventListener("change", (event) => {
  if (event.target.files[0]) loadFile(event.target.files[0]);
});
const drop = element("drop");
drop.addEventListener("dragover", (event) => {
  event.preventDefault();
  drop.classList.add("over");
});
drop.addEventListener("dragleave", () => drop.classList.remove("over"));
drop.addEventListener("drop", (event) => {
  event.preventDefault();
  drop.classList.remove("over");
  if (event.dataTransfer.files[0]) loadFile(event.dataTransfer.files[0]);
});
element("tune").addEventListener("click", async () => {
  const response = await fetch("tune.mod");
  choose("tune.mod", new Uint8Array(await response.arrayBuffer()));
});

element("pause").addEventListener("click", () => {
  page.paused = !page.paused;
  element("pause").textContent = page.paused ? "Go on (Space)" : "Pause (Space)";
  if (page.audio) page.audio.node.port.postMessage({ pause: page.paused });
});
element("back").addEventListener("click", () => --page.orderStep);
element("on").addEventListener("click", () => ++page.orderStep);
element("stop").addEventListener("click", () => {
  page.stopRequested = true;
});

// One run: the module goes into the machine's files, then plays until it ends or is stopped.
element("play").addEventListener("click", async () => {
  if (!chosen || running) return;
  running = true;
  const card = element("card").value;
  for (const id of ["play", "card", "tune", "file"]) element(id).disabled = true;
  for (const id of ["pause", "back", "on", "stop"]) element(id).disabled = false;
  page.state.status = null;
  page.paused = false;
  page.stopRequested = false;
  page.statusElement.textContent = `Playing ${chosen.name}.`;
  if (!page.audio || page.audio.context.sampleRate !== Math.round(CARD_RATES[card])) {
    if (page.audio) await page.audio.context.close();
    page.audio = null;
    await page.openAudio(CARD_RATES[card]);
  } else {
    page.audio.node.port.postMessage({ flush: true, pause: false });
  }
  machine ??= await FenwaldoPlayer({ page });
  const size = chosen.bytes.length;
  const bytes = machine._malloc(size);
  machine.HEAPU8.set(chosen.bytes, bytes);
  const staged = machine.ccall("stage_module", "number", ["number", "number", "string", "number"],
    [bytes, size, chosen.name, CARD_NUMBERS[card]]);
  machine._free(bytes);
  if (staged === 0) {
    await machine.ccall("play_module", "number", ["number"], [CARD_NUMBERS[card]], { async: true });
  } else {
    page.finished(1, "the module could not be converted");
  }
  running = false;
  for (const id of ["play", "card", "tune", "file"]) element(id).disabled = false;
  for (const id of ["pause", "back", "on", "stop"]) element(id).disabled = true;
  element("pause").textContent = "Pause (Space)";
});
