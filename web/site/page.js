// The page: makes the window's controls from the layout the binding hands
// over, and forwards their events to it. No rule of the cards lives here;
// the binding (web/page_window.cpp) runs the same code as the desktop
// windows.
import loadQuizdeck from "./quizdeck.mjs";

const quizdeck = await loadQuizdeck().catch((error) => {
  document.getElementById("loading").textContent =
    "This browser could not start the page (it needs WebAssembly); try a current Chrome, Edge, Firefox or Safari.";
  throw error;
});
const layout = quizdeck.windowLayout();

// What the page's own measurements read (docs/web.md): when the window was
// ready, in milliseconds since navigation, and how long the last Write took.
const timings = { readyMs: 0, lastWriteMs: 0 };
window.quizdeckTimings = timings;

// ---- The window ----------------------------------------------------------

const client = document.getElementById("client");
client.style.width = `${layout.width}px`;
client.style.height = `${layout.height}px`;
client.style.setProperty("--window-font-size", `${layout.fontPixelSize}px`);
// The window's font, carried by the site (window-font.woff2), or the same
// font where the computer has it.
client.style.fontFamily = `"Quizdeck Window", "${layout.fontFamily}", sans-serif`;
document.getElementById("window-title").textContent = layout.title;

function makeControl(control) {
  let element;
  switch (control.kind) {
    case "button":
      element = document.createElement("button");
      element.type = "button";
      element.textContent = control.text;
      break;
    case "label":
      element = document.createElement("label");
      element.textContent = control.text;
      break;
    case "textbox":
      element = document.createElement("input");
      element.type = "text";
      element.spellcheck = false;
      element.autocomplete = "off";
      element.value = control.text;
      if (control.maxLength !== undefined) element.maxLength = control.maxLength;
      break;
    case "editor":
      element = document.createElement("textarea");
      element.spellcheck = false;
      element.value = control.text;
      break;
  }
  element.id = control.name;
  element.style.left = `${control.left}px`;
  element.style.top = `${control.top}px`;
  element.style.width = `${control.width}px`;
  element.style.height = `${control.height}px`;
  return element;
}

// Placed in the document in tab order, the order the Tab key and a screen
// reader take. Labels are drawn on the window's background, under every box
// and button (the name box covers the end of "On Calc Name"'s box); among
// themselves, later controls are drawn over earlier ones.
const elements = {};
layout.controls.forEach((control, order) => {
  const element = makeControl(control);
  element.style.zIndex = String(order + 1 + (control.kind === "label" ? 0 : layout.controls.length));
  element.dataset.tabIndex = String(control.tabIndex);
  elements[control.name] = element;
});
[...layout.controls]
  .sort((a, b) => a.tabIndex - b.tabIndex)
  .forEach((control) => client.append(elements[control.name]));

const editor = elements.Text3;
const nameBox = elements.Text2;
const pathBox = elements.Text1;
const writeButton = elements.Command1;
const aboutButton = elements.Command2;
// What a screen reader calls the boxes: the labels before them, and the
// card editor's own name.
for (const control of layout.controls) {
  if (control.labelFor) elements[control.name].htmlFor = control.labelFor;
}
editor.setAttribute("aria-label", layout.cardEditorName);

// ---- The message box -------------------------------------------------------

const dialog = document.getElementById("message");
const dialogTitle = document.getElementById("message-title");
const dialogIcon = document.getElementById("message-icon");
const dialogText = document.getElementById("message-text");
const iconSigns = { none: "", information: "i", warning: "!" };

function showMessage(text, icon, title) {
  dialogTitle.textContent = title;
  dialogIcon.className = `message-icon ${icon}`;
  dialogIcon.textContent = iconSigns[icon];
  dialogText.textContent = text;
  dialog.dataset.icon = icon;
  dialog.showModal();
  document.getElementById("message-ok").focus();
}

const boxes = { editor, name: nameBox, path: pathBox };
let page = new quizdeck.PageWindow(boxes, showMessage);

// ---- Events ----------------------------------------------------------------

// Every character typed from the keyboard passes the typing aid first. Keys
// that are part of a dead-key or IME composition are the system's to finish,
// and shortcuts are not typing.
editor.addEventListener("keydown", (event) => {
  if (event.isComposing || event.keyCode === 229 || event.key === "Dead") return;
  if ((event.ctrlKey || event.metaKey) && !event.getModifierState("AltGraph")) return;
  if ([...event.key].length !== 1) return;
  if (page.typedKey(event.key)) event.preventDefault();
});

function download(fileName, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

writeButton.addEventListener("click", () => {
  const began = performance.now();
  const deck = page.pressWrite();
  timings.lastWriteMs = performance.now() - began;
  if (deck) download(deck.fileName, deck.bytes);
});

aboutButton.addEventListener("click", () => page.pressAbout());

// ---- Opening a card file ---------------------------------------------------

// Anki packages need SQLite, zstd and zlib: a second build of the binding
// that is loaded, once, only when a package is opened. It takes over the
// same controls.
let readsPackages = false;
async function pageThatReads(bytes) {
  if (!readsPackages && quizdeck.needsPackageReader(bytes)) {
    const withPackages = await (await import("./quizdeck-packages.mjs")).default();
    page = new withPackages.PageWindow(boxes, showMessage);
    readsPackages = true;
  }
  return page;
}

const chooser = document.getElementById("decks");
const chooserList = document.getElementById("decks-list");

// The list of a package's decks; resolves to the index picked, or -1.
function chooseDeck(question, decks) {
  document.getElementById("decks-title").textContent = layout.applicationTitle;
  document.getElementById("decks-question").textContent = question;
  chooserList.replaceChildren(...decks.map((text, index) => new Option(text, String(index), index === 0, index === 0)));
  chooser.returnValue = "";
  chooser.showModal();
  chooserList.focus();
  return new Promise((resolve) => {
    chooser.addEventListener("close", () => resolve(chooser.returnValue === "ok" ? chooserList.selectedIndex : -1),
      { once: true });
  });
}
chooserList.addEventListener("dblclick", () => chooser.close("ok"));

async function openFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const reader = await pageThatReads(bytes);
  const offer = reader.openFile(file.name, bytes, "");
  if (!offer) return;
  const chosen = await chooseDeck(offer.question, offer.decks);
  if (chosen >= 0) reader.openFile(file.name, bytes, offer.names[chosen]);
}

const openButton = document.getElementById("open");
const openInput = document.getElementById("open-file");
openButton.addEventListener("click", () => openInput.click());
openInput.addEventListener("change", () => {
  const [file] = openInput.files;
  openInput.value = "";
  if (file) openFile(file);
});

// A file dropped anywhere on the page opens; text dragged within the page
// keeps the browser's own behaviour.
const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes("Files");
document.addEventListener("dragover", (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = "copy";
  document.body.classList.add("dropping");
});
document.addEventListener("dragleave", (event) => {
  if (event.relatedTarget === null) document.body.classList.remove("dropping");
});
document.addEventListener("drop", (event) => {
  document.body.classList.remove("dropping");
  if (!carriesFiles(event)) return;
  event.preventDefault();
  const [file] = event.dataTransfer.files;
  if (file) openFile(file);
});

// ---- Ready -----------------------------------------------------------------

document.getElementById("loading").hidden = true;
writeButton.focus();
timings.readyMs = performance.now();
document.body.dataset.ready = "true";

// A second visit works offline: the service worker keeps the site's files.
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("service-worker.js").catch(() => {});
}
