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

// ---- Fitting the screen -------------------------------------------------------

// The window grows or shrinks as one picture, keeping its proportions, to
// the largest size that leaves room below it for the status line and the
// Open line; never smaller than drawn where only the height is short (the
// page scrolls then), but always narrow enough for a phone's width.
const stage = document.getElementById("stage");
const windowBox = document.querySelector(".window");
function fitWindow() {
  const main = document.querySelector("main");
  const style = getComputedStyle(main);
  const across = main.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  let below = 0;
  for (const element of main.children) {
    if (element !== stage && element.offsetParent !== null) {
      const margins = getComputedStyle(element);
      below += element.offsetHeight + parseFloat(margins.marginTop) + parseFloat(margins.marginBottom);
    }
  }
  const down = window.innerHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom) - below;
  const width = windowBox.offsetWidth;
  const height = windowBox.offsetHeight;
  const byWidth = across / width;
  const scale = Math.max(0.1, Math.min(byWidth, Math.max(down / height, Math.min(1, byWidth))));
  windowBox.style.transform = `scale(${scale})`;
  stage.style.width = `${width * scale}px`;
  stage.style.height = `${height * scale}px`;
  document.documentElement.style.setProperty("--window-scale", String(scale));
}
new ResizeObserver(fitWindow).observe(document.documentElement);
window.addEventListener("resize", fitWindow);

// ---- The status line ------------------------------------------------------------

// Below the window: what the last Write or open did, read out by a screen
// reader as it changes.
const statusLine = document.getElementById("status");
function say(text) {
  statusLine.textContent = text;
}
const cardsText = (count) => `${count} ${count === 1 ? "card" : "cards"}`;

// ---- The message box -------------------------------------------------------

const dialog = document.getElementById("message");
const dialogTitle = document.getElementById("message-title");
const dialogIcon = document.getElementById("message-icon");
const dialogText = document.getElementById("message-text");
const iconSigns = { none: "", information: "i", warning: "!" };

// A dialog opens over the middle of the window, kept on the screen.
function showOverWindow(box) {
  box.showModal();
  const over = windowBox.getBoundingClientRect();
  const own = box.getBoundingClientRect();
  const left = Math.min(Math.max(0, over.left + (over.width - own.width) / 2), window.innerWidth - own.width);
  const top = Math.min(Math.max(0, over.top + (over.height - own.height) / 2), window.innerHeight - own.height);
  box.style.left = `${Math.max(0, left)}px`;
  box.style.top = `${Math.max(0, top)}px`;
}

function showMessage(text, icon, title) {
  dialogTitle.textContent = title;
  dialogIcon.className = `message-icon ${icon}`;
  dialogIcon.textContent = iconSigns[icon];
  dialogText.textContent = text;
  dialog.dataset.icon = icon;
  showOverWindow(dialog);
  document.getElementById("message-ok").focus();
}

// The line a Write stopped at is selected already: once its message is
// closed, the editor takes the keyboard and scrolls the selection into view.
// Where it lies is measured on a copy of the editor's text laid out as the
// editor lays it out.
function revealCards() {
  const reveal = () => {
    editor.focus({ preventScroll: true });
    const copy = document.createElement("div");
    const look = getComputedStyle(editor);
    for (const property of ["fontFamily", "fontSize", "lineHeight", "letterSpacing", "whiteSpace", "overflowWrap",
                            "wordBreak", "paddingTop", "paddingLeft", "paddingRight", "tabSize"]) {
      copy.style[property] = look[property];
    }
    const across = editor.clientWidth - parseFloat(look.paddingLeft) - parseFloat(look.paddingRight);
    Object.assign(copy.style, { position: "absolute", visibility: "hidden", boxSizing: "content-box",
                                width: `${across}px`, border: "0", top: "0", left: "0" });
    copy.textContent = editor.value.slice(0, editor.selectionStart);
    const mark = document.createElement("span");
    mark.textContent = editor.value.slice(editor.selectionStart, editor.selectionEnd) || " ";
    copy.append(mark);
    editor.parentElement.append(copy);
    const top = mark.offsetTop;
    const bottom = top + mark.offsetHeight;
    copy.remove();
    if (top < editor.scrollTop || bottom > editor.scrollTop + editor.clientHeight) {
      editor.scrollTop = Math.max(0, top - editor.clientHeight / 3);
    }
  };
  if (dialog.open) {
    dialog.addEventListener("close", () => setTimeout(reveal), { once: true });
  } else {
    reveal();
  }
}

const boxes = { editor, name: nameBox, path: pathBox, revealCards };
let page = new quizdeck.PageWindow(boxes, showMessage);

// ---- Events ----------------------------------------------------------------

// Every character typed from the keyboard passes the typing aid first. Keys
// that are part of a dead-key or IME composition are the system's to finish,
// and shortcuts are not typing. Where the key is not told (Android's
// keyboards say 229 for every key, and so do IMEs), the character comes with
// the beforeinput event instead, once the keyboard has settled it.
let typedByKey = false;
editor.addEventListener("keydown", (event) => {
  typedByKey = false;
  if (event.isComposing || event.keyCode === 229 || event.key === "Dead") return;
  if ((event.ctrlKey || event.metaKey) && !event.getModifierState("AltGraph")) return;
  if ([...event.key].length !== 1) return;
  typedByKey = true;
  if (page.typedKey(event.key)) {
    event.preventDefault();  // no beforeinput follows
    typedByKey = false;
  }
});
// Some browsers end a composition (a dead key and its letter) with an
// insertText of the letter it made: that letter is the system's, as typed.
let justComposed = false;
editor.addEventListener("compositionend", () => {
  justComposed = true;
  setTimeout(() => { justComposed = false; });
});
let insertingTyped = false;
editor.addEventListener("beforeinput", (event) => {
  const byKey = typedByKey;
  typedByKey = false;
  if (byKey || insertingTyped || justComposed || event.isComposing || event.inputType !== "insertText") return;
  if (event.data === null || [...event.data].length !== 1) return;
  // The typing aid may move the selection before the character goes in, so
  // the page puts the character in itself, where the aid left the selection.
  event.preventDefault();
  if (page.typedKey(event.data)) return;
  insertingTyped = true;
  try {
    if (!document.execCommand("insertText", false, event.data)) {
      editor.setRangeText(event.data, editor.selectionStart, editor.selectionEnd, "end");
    }
  } finally {
    insertingTyped = false;
  }
});

// ---- Writing the deck ------------------------------------------------------

// A download's name: the deck's, shortened where a file system would refuse
// it (most take at most 255 bytes), never dropped; the .8xp stays.
const kMaxFileNameBytes = 200;
function downloadName(fileName) {
  const bytes = (text) => new TextEncoder().encode(text).length;
  if (bytes(fileName) <= kMaxFileNameBytes) return fileName;
  const dot = fileName.lastIndexOf(".");
  const extension = dot > 0 && fileName.length - dot <= 8 ? fileName.slice(dot) : "";
  const letters = [...fileName.slice(0, fileName.length - extension.length)];
  while (letters.length > 1 && bytes(letters.join("") + extension) > kMaxFileNameBytes) letters.pop();
  return letters.join("") + extension;
}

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

// Where the browser lets the page write files (the File System Access API:
// Chrome, Edge, ChromeOS), a deck opened from a file is written back to it,
// and the first Write of any other deck asks once where to save it; the
// place is kept while the path box names the same file. Elsewhere Write
// downloads the deck.
const canSave = typeof window.showSaveFilePicker === "function";
let saveTarget = null;  // { name, handle }

async function writable(handle) {
  if (!handle.queryPermission || (await handle.queryPermission({ mode: "readwrite" })) === "granted") return true;
  return (await handle.requestPermission({ mode: "readwrite" })) === "granted";
}

async function save(fileName, bytes) {
  if (!canSave) {
    download(fileName, bytes);
    return "Downloaded";
  }
  if (!saveTarget || saveTarget.name !== fileName) {
    let handle;
    try {
      handle = await window.showSaveFilePicker({
        suggestedName: fileName,
        types: [{ description: "TI-83 Plus program", accept: { "application/octet-stream": [".8xp"] } }],
      });
    } catch (error) {
      if (error.name === "AbortError") return null;  // the user chose no place
      download(fileName, bytes);
      return "Downloaded";
    }
    saveTarget = { name: fileName, handle };
  }
  if (!(await writable(saveTarget.handle))) return null;
  const out = await saveTarget.handle.createWritable();
  await out.write(bytes);
  await out.close();
  return "Saved";
}

writeButton.addEventListener("click", async () => {
  const began = performance.now();
  const deck = page.pressWrite();
  timings.lastWriteMs = performance.now() - began;
  if (!deck) {
    say("Nothing was written.");
    return;
  }
  const fileName = downloadName(deck.fileName);
  try {
    const done = await save(fileName, deck.bytes);
    say(done ? `${done} ${fileName}: ${cardsText(deck.cards)}, calculator name ${deck.name}`
             : `${fileName} was not saved.`);
  } catch (error) {
    say(`${fileName} could not be saved: ${error.message}`);
  }
});

aboutButton.addEventListener("click", () => page.pressAbout());

// ---- Opening a card file ---------------------------------------------------

// The largest file the page reads (maxOpenBytes): it is read whole into the
// WebAssembly memory, which a browser keeps to 2 GB, with room to read it.
// A file larger than largeOpenBytes is read by a reader of its own, made for
// it and let go after, so the memory it took goes back to the browser. The
// page's tests set smaller limits here.
const limits = { maxOpenBytes: 512 * 1024 * 1024, largeOpenBytes: 16 * 1024 * 1024 };
window.quizdeckLimits = limits;
const sizeText = (bytes) => (bytes >= 1024 * 1024 ? `${Math.round(bytes / (1024 * 1024))} MB` : `${bytes} bytes`);

async function loadPackageReader() {
  try {
    return await (await import("./quizdeck-packages.mjs")).default();
  } catch (error) {
    throw new Error("the reader of Anki packages and spreadsheets could not be loaded: this computer is offline, " +
                    "or the page's server does not answer, and the reader was not kept yet. Open the page once " +
                    "while online; packages and spreadsheets then open offline too.");
  }
}

// Anki packages need SQLite, zstd and zlib, spreadsheets expat: a second
// build of the binding that is loaded, once, only when a zip or a database
// is opened. It takes over the same controls. A large file gets a reader of
// its own.
let readsPackages = false;
async function pageThatReads(bytes) {
  const needsPackages = !readsPackages && quizdeck.needsPackageReader(bytes);
  if (bytes.length > limits.largeOpenBytes) {
    const module = needsPackages || readsPackages ? await loadPackageReader() : await loadQuizdeck();
    return new module.PageWindow(boxes, showMessage);
  }
  if (needsPackages) {
    const withPackages = await loadPackageReader();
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
  showOverWindow(chooser);
  chooserList.focus();
  return new Promise((resolve) => {
    chooser.addEventListener("close", () => resolve(chooser.returnValue === "ok" ? chooserList.selectedIndex : -1),
      { once: true });
  });
}
chooserList.addEventListener("dblclick", () => chooser.close("ok"));

// Why a file could not be opened, in words: the memory ran out (the browser
// refused to read it whole, or the reader's memory could not grow), or the
// reader said why.
function openFailure(error) {
  const fromReader = typeof WebAssembly.Exception === "function" && error instanceof WebAssembly.Exception;
  if (error instanceof RangeError || error instanceof WebAssembly.RuntimeError || (error && error.name === "NotReadableError")) {
    return "it does not fit in the memory this page may use.";
  }
  if (!fromReader && error instanceof Error && error.message) return error.message;
  return "it could not be read.";
}

function sayOpened(reader, name) {
  const cards = reader.openedCards();
  say(cards >= 0 ? `Opened ${name}: ${cardsText(cards)}, calculator name ${nameBox.value}` : `${name} was not opened.`);
  return cards >= 0;
}

// Where the browser hands over a file with a handle, a deck opened from it
// can be written back to it.
async function openFile(file, handle = null) {
  const name = file.name;
  if (file.size > limits.maxOpenBytes) {
    showMessage(`${name} is ${sizeText(file.size)}, more than the ${sizeText(limits.maxOpenBytes)} this page can ` +
                "read. Nothing was opened.", "warning", layout.applicationTitle);
    say(`${name} was not opened.`);
    return;
  }
  let reader = null;
  try {
    const bytes = new Uint8Array(await file.arrayBuffer());
    reader = await pageThatReads(bytes);
    const offer = reader.openFile(name, bytes, "");
    if (offer) {
      const chosen = await chooseDeck(offer.question, offer.decks);
      if (chosen < 0) {
        say(`${name} was not opened.`);
        return;
      }
      reader.openFile(name, bytes, offer.names[chosen]);
    }
    if (sayOpened(reader, name)) saveTarget = handle ? { name: pathBox.value, handle } : null;
  } catch (error) {
    showMessage(`${name} could not be opened: ${openFailure(error)}`, "warning", layout.applicationTitle);
    say(`${name} was not opened.`);
  } finally {
    // A large file's own reader goes, and its memory with it.
    if (reader && reader !== page) reader.delete();
  }
}

const openButton = document.getElementById("open");
const openInput = document.getElementById("open-file");
openButton.addEventListener("click", async () => {
  if (typeof window.showOpenFilePicker !== "function") {
    openInput.click();
    return;
  }
  let handle;
  try {
    [handle] = await window.showOpenFilePicker();
  } catch (error) {
    if (error.name !== "AbortError") openInput.click();
    return;
  }
  openFile(await handle.getFile(), handle.name.toLowerCase().endsWith(".8xp") ? handle : null);
});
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
  const [item] = [...event.dataTransfer.items].filter((each) => each.kind === "file");
  const [file] = event.dataTransfer.files;
  if (!file) return;
  // A deck dropped from the desktop can be written back where the browser
  // hands over its handle.
  const wantsHandle = item && typeof item.getAsFileSystemHandle === "function" && file.name.toLowerCase().endsWith(".8xp");
  const handle = wantsHandle ? item.getAsFileSystemHandle() : Promise.resolve(null);
  handle.catch(() => null).then((each) => openFile(file, each && each.kind === "file" ? each : null));
});

// ---- Ready -----------------------------------------------------------------

document.getElementById("loading").hidden = true;
fitWindow();
writeButton.focus();
timings.readyMs = performance.now();
document.body.dataset.ready = "true";

// A second visit works offline: the service worker keeps the site's files.
// Once this visit has loaded, it fetches the package reader too, so a
// package opens offline as well.
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("service-worker.js")
    .then(() => navigator.serviceWorker.ready)
    .then((worker) => worker.active && worker.active.postMessage("keep the package reader"))
    .catch(() => {});
}
