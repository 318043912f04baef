// Starts the game on the page: the program's arguments from the address (?arg=--seed&arg=3), the
// deployment settings (settings.toml beside the page, when there is one), the atlas pages decoded
// by the browser (the first screens' pages before the game starts, the rest beside it), sound
// allowed on the first touch, the service worker that keeps the game for offline play.
"use strict";
(function () {
  const statusBox = document.getElementById("status");
  const statusText = document.getElementById("status-text");
  const statusBar = document.getElementById("status-bar");
  const output = [];
  const args = new URLSearchParams(location.search).getAll("arg");

  // Pixels as the browser decodes them: straight RGBA rows. The canvas keeps premultiplied
  // values, which only loses precision where a pixel is nearly transparent.
  async function decodePage(index, type) {
    const response = await fetch("atlas-" + index + "." + type);
    if (!response.ok) throw new Error("atlas page " + index + ": HTTP " + response.status);
    const bitmap = await createImageBitmap(await response.blob(), {premultiplyAlpha: "none", colorSpaceConversion: "none"});
    const canvas = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(bitmap.width, bitmap.height)
                                                         : Object.assign(document.createElement("canvas"), {width: bitmap.width, height: bitmap.height});
    const context = canvas.getContext("2d", {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    const width = bitmap.width, height = bitmap.height;
    const pixels = new Uint8Array(context.getImageData(0, 0, width, height).data.buffer);
    if (bitmap.close) bitmap.close();
    Module.boluboAtlasPages[index] = {width: width, height: height, pixels: pixels};
  }

  // The game's files folder (engine::web::kFilesFolder), filled from IndexedDB before the
  // program starts. Storage that cannot be read (a private window) leaves it empty.
  const filesFolder = "/bolubo";
  function loadFiles() {
    FS.mkdirTree(filesFolder);
    FS.mount(IDBFS, {}, filesFolder);
    return new Promise((resolve) => FS.syncfs(true, (err) => {
      if (err) console.error("bolubo: the stored files could not be read:", err);
      resolve();
    }));
  }

  // A page started from the offline copy of an older build asks for a newer one first: when
  // there is one, its worker installs it whole, takes over and drops the old copy, and the page
  // starts again on it. Offline, or with nothing newer, the kept build plays at once.
  // The browser checks for a newer worker on its own too, and that one may take over before the
  // check below has begun: a take-over since the page started counts as well.
  const startedBy = "serviceWorker" in navigator ? navigator.serviceWorker.controller : null;
  let takenOver = false;
  if (startedBy) navigator.serviceWorker.addEventListener("controllerchange", () => { takenOver = true; });
  async function newerBuildInstalled() {
    if (!startedBy) return false;
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration) return false;
    try {
      await registration.update();
    } catch (e) {
      return takenOver;
    }
    const next = registration.installing || registration.waiting;
    if (!next || takenOver) return takenOver || startedBy.state === "redundant";
    return new Promise((resolve) => {
      navigator.serviceWorker.addEventListener("controllerchange", () => resolve(true), {once: true});
      next.addEventListener("statechange", () => { if (next.state === "redundant") resolve(takenOver); });
    });
  }

  async function prepare() {
    const update = newerBuildInstalled().catch(() => false);
    const layout = await (await fetch("atlas.json")).json();
    const all = [];
    for (let i = 0; i < layout.pages; ++i) all.push(decodePage(i, layout.type || "png"));
    const settings = await fetch("settings.toml").then((r) => (r.ok ? r.text() : null), () => null);
    if (settings !== null) {
      FS.writeFile("/settings.toml", settings);
      Module.arguments.unshift("--settings", "/settings.toml");
    }
    if (await update) {
      statusText.textContent = "Updated: starting again";
      location.reload();
      return new Promise(() => {});  // this page is going
    }
    await loadFiles();
    await Promise.all(all.slice(0, layout.first));
    Promise.all(all.slice(layout.first)).catch((e) => console.error("bolubo:", e));
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    boluboOutput: output,
    boluboAtlasPages: [],
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => { output.push(line); console.warn(line); },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) statusBar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(0) + "%";
    },
    preRun: [() => {
      addRunDependency("bolubo-prepare");
      prepare().then(() => removeRunDependency("bolubo-prepare"), (e) => {
        statusText.textContent = "The game could not load: " + e.message;
        console.error("bolubo:", e);
      });
    }],
    onFirstFrame: () => statusBox.classList.add("gone"),
    onExit: (code) => { Module.boluboExitCode = code; },
    // When main() ran and returned: a --headless run's whole time (the benchmark's logic rows).
    onRuntimeInitialized: () => { Module.boluboMainStarted = performance.now(); },
    postRun: [() => { Module.boluboMainReturned = performance.now(); }],
    onAbort: (what) => { statusBox.classList.remove("gone"); statusText.textContent = "The game stopped: " + what; },
    boluboShowShareFallback: (text) => {
      const box = document.getElementById("share-fallback");
      box.textContent = "共有メニューがないため、メッセージをクリップボードにコピーし画像を保存しました。\n\n" + text;
      box.style.display = "block";
      clearTimeout(box.hideTimer);
      box.hideTimer = setTimeout(() => { box.style.display = "none"; }, 8000);
    },
  };

  // Browsers start sound only after the player touches the page.
  const unlock = () => {
    const context = window.SDL2 && SDL2.audioContext;
    if (context && context.state !== "running") context.resume();
  };
  for (const type of ["pointerdown", "touchend", "keydown"]) window.addEventListener(type, unlock, {capture: true});

  if ("serviceWorker" in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener("load", () => navigator.serviceWorker.register("sw.js").catch((e) => console.warn("bolubo: no offline copy:", e)));
  }
})();
