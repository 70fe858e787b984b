// The demo's page: the user picks a card and starts; the presentation then runs in real time
// on the canvas with its sound, and the page shows the closing line and the exit status.
//
// demo.html?card=gus&capture=120,1920,2900 preselects the card and keeps copies of those
// frames as the canvas showed them (window.fenwaldo.state.captured), for tests.
import { Page, CARD_NUMBERS, CARD_RATES, offerCards } from "./page.js";
import FenwaldoDemo from "./FenwaldoDemo.js";

const parameters = new URLSearchParams(location.search);
const cardChoice = document.getElementById("card");
offerCards(cardChoice);
if (parameters.has("card")) cardChoice.value = parameters.get("card");
const captures = (parameters.get("capture") || "").split(",").filter(Boolean).map(Number);

const page = new Page({
  canvas: document.getElementById("screen"),
  frame: document.getElementById("frame"),
  status: document.getElementById("status"),
  captures,
});
window.fenwaldo = page;
page.listenToKeys();
document.getElementById("fullscreen").addEventListener("click", () => page.toggleFullscreen());

const start = document.getElementById("start");
start.addEventListener("click", async () => {
  start.disabled = true;
  cardChoice.disabled = true;
  const card = cardChoice.value;
  page.statusElement.textContent = "Running.";
  await page.openAudio(CARD_RATES[card]);
  const machine = await FenwaldoDemo({ page });
  await machine.ccall("run_demo", "number", ["number"], [CARD_NUMBERS[card]], { async: true });
});
