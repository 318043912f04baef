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
  // The program's info lines stay in Module.boluboOutput; the console gets its warnings and errors
  // (and everything with ?arg=-v). A console line costs a turn real time, more with DevTools open.
  const verbose = args.includes("-v") || args.includes("--verbose");

  // Pixels as the browser decodes them: straight RGBA rows. The canvas keeps premultiplied
  // values, which only loses precision where a pixel is nearly transparent. The decoder worker
  // does this off the page's thread; where it cannot (no OffscreenCanvas in workers), the page does.
  async function decodeHere(blob) {
    const bitmap = await createImageBitmap(blob, {premultiplyAlpha: "none", colorSpaceConversion: "none"});
    const canvas = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(bitmap.width, bitmap.height)
                                                         : Object.assign(document.createElement("canvas"), {width: bitmap.width, height: bitmap.height});
    const context = canvas.getContext("2d", {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    const width = bitmap.width, height = bitmap.height;
    if (bitmap.close) bitmap.close();
    return {width: width, height: height, pixels: context.getImageData(0, 0, width, height).data.buffer};
  }
  function pageDecoder() {
    const waiting = new Map();
    let worker = null;
    try {
      worker = new Worker("atlas_decoder.js");
      worker.onmessage = (event) => {
        const page = event.data, done = waiting.get(page.index);
        waiting.delete(page.index);
        if (page.error) done.reject(new Error(page.error));
        else done.resolve(page);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        worker = null;
        for (const done of waiting.values()) done.reject(new Error("the decoder did not start"));
        waiting.clear();
      };
    } catch (e) {
      worker = null;
    }
    return (index, blob) => {
      if (!worker) return decodeHere(blob);
      return new Promise((resolve, reject) => {
        waiting.set(index, {resolve: resolve, reject: reject});
        worker.postMessage({index: index, blob: blob});
      }).catch(() => decodeHere(blob));
    };
  }
  // Every page is asked for at once, so that all come from the same build's copy.
  function loadPages(layout) {
    const decode = pageDecoder();
    const pages = [];
    for (let i = 0; i < layout.pages; ++i) {
      const name = "atlas-" + i + "." + (layout.type || "png");
      pages.push(fetch(name).then((response) => {
        if (!response.ok) throw new Error("atlas page " + i + ": HTTP " + response.status);
        return response.blob();
      }).then((blob) => decode(i, blob)).then((page) => {
        Module.boluboAtlasPages[i] = {width: page.width, height: page.height, pixels: new Uint8Array(page.pixels)};
      }));
    }
    return pages;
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

  // A page started from the offline copy plays it at once; meanwhile the browser is asked for a
  // newer build. When one has installed whole and taken over (its worker drops the old copy)
  // before the player has touched the page, the page starts again on it; after the first touch
  // the player keeps the running build and the next visit starts the new one. The browser checks
  // for a newer worker on its own too: a take-over from that counts the same.
  const startedBy = "serviceWorker" in navigator ? navigator.serviceWorker.controller : null;
  let touched = false;
  if (startedBy) {
    for (const type of ["pointerdown", "touchstart", "keydown"]) {
      window.addEventListener(type, () => { touched = true; }, {capture: true, once: true});
    }
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (touched) return;
      statusText.textContent = "Updated: starting again";
      location.reload();
    });
  }
  function askForNewerBuild() {
    if (!startedBy) return;
    navigator.serviceWorker.getRegistration().then((r) => r && r.update()).catch(() => {});  // offline: next time
  }

  async function prepare() {
    const layout = await (await fetch("atlas.json")).json();
    const all = loadPages(layout);
    const settings = await fetch("settings.toml").then((r) => (r.ok ? r.text() : null), () => null);
    if (settings !== null) {
      FS.writeFile("/settings.toml", settings);
      Module.arguments.unshift("--settings", "/settings.toml");
    }
    await loadFiles();
    await Promise.all(all.slice(0, layout.first));
    Promise.all(all.slice(layout.first)).then(() => performance.mark("bolubo: atlas pages decoded"),
                                              (e) => console.error("bolubo:", e));
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: args,
    boluboOutput: output,
    boluboAtlasPages: [],
    print: (line) => { output.push(line); console.log(line); },
    printErr: (line) => {
      output.push(line);
      if (verbose || !line.includes("] [info] ")) console.warn(line);
    },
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
    onFirstFrame: () => {
      statusBox.classList.add("gone");
      keepOfflineCopy();
      askForNewerBuild();  // after the first frame too, so that the check does not slow the start
    },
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

  // The offline copy is made once the game has drawn its first frame: on a first visit its
  // download would otherwise compete with the start for the network and the processor.
  // Module.boluboOfflineSettled: the copy is made, or there is none to make (the page's start-up
  // work waits for it).
  function keepOfflineCopy() {
    const settled = () => {
      Module.boluboOfflineSettled = true;
      performance.mark("bolubo: offline copy settled");
    };
    if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return settled();
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const worker = registration.installing || registration.waiting;
      if (!worker) return settled();
      const follow = () => { if (worker.state === "activated" || worker.state === "redundant") settled(); };
      worker.addEventListener("statechange", follow);
      follow();
    }).catch((e) => {
      console.warn("bolubo: no offline copy:", e);
      settled();
    });
  }
})();
