// The page around the browser's game: checks that the browser can run it (and says what is missing
// when it cannot), keeps the player's folder in IndexedDB, starts the game on the canvas, unlocks
// sound on the first tap or key, offers full screen, and registers the service worker that keeps
// the game's files for offline starts.
"use strict";

(function () {
  const script = document.currentScript;
  const files = { "game.js": script.dataset.game, "game.wasm": script.dataset.wasm,
                  "game.data": script.dataset.data };
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const problem = document.getElementById("problem");
  const fullscreen = document.getElementById("fullscreen");
  // The player's folder: the game's preferences and what it keeps of a login.
  const DATA = "/home/web_user/.local/share";

  function show(title, lines) {
    status.hidden = true;
    canvas.hidden = true;
    fullscreen.hidden = true;
    problem.replaceChildren();
    const h = document.createElement("h1");
    h.textContent = title;
    problem.append(h);
    for (const line of lines) {
      const p = document.createElement("p");
      p.textContent = line;
      problem.append(p);
    }
    problem.hidden = false;
    document.title = "Planet Runner: " + title;
  }

  function missing() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      return ["This browser cannot run WebAssembly",
              ["Planet Runner runs as WebAssembly, which this browser does not have or has " +
               "switched off.",
               "Use a current Chrome, Edge, Firefox or Safari (2021 or later), or ask your " +
               "school's IT to allow WebAssembly for this site."]];
    }
    const probe = document.createElement("canvas");
    if (!probe.getContext("webgl2")) {
      return ["This browser cannot draw the game (WebGL 2)",
              ["Planet Runner draws with WebGL 2, which this browser or device does not offer " +
               "(or has turned off, for example with hardware acceleration switched off).",
               "Turn on hardware acceleration in the browser's settings, update the browser, " +
               "or try another one."]];
    }
    if (typeof indexedDB === "undefined") {
      return ["This browser does not keep the game's storage",
              ["Planet Runner keeps your language, settings and login in the browser's storage, " +
               "which is switched off here (a private window does that).",
               "Open the game in a normal window, or allow this site to store data."]];
    }
    return null;
  }

  // Opening a database is how a refused storage shows (private modes refuse it).
  function storageAllowed() {
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open("planet-runner-probe");
      } catch (e) {
        resolve(false);
        return;
      }
      request.onsuccess = () => { request.result.close(); resolve(true); };
      request.onerror = () => resolve(false);
      request.onblocked = () => resolve(true);
    });
  }

  // Writes reach IndexedDB a moment after the last of a burst, one copy at a time.
  let syncing = false, again = false, timer = 0;
  function syncNow() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn("Planet Runner: the browser's storage refused a write", error);
      if (again) { again = false; syncNow(); }
    });
  }
  function keepWrites() {
    clearTimeout(timer);
    timer = setTimeout(syncNow, 200);
  }

  // Browsers start sound only after the player touches the page; the first tap or key does.
  function unlockSound() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }
  for (const type of ["pointerdown", "keydown", "touchend"]) {
    window.addEventListener(type, unlockSound, { capture: true, passive: true });
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
    canvas.focus();
  }
  if (document.fullscreenEnabled) {
    fullscreen.hidden = false;
    fullscreen.addEventListener("click", toggleFullscreen);
  }

  async function start() {
    const gap = missing();
    if (gap) { show(gap[0], gap[1]); return; }
    if (!(await storageAllowed())) {
      show("This browser refuses the game's storage",
           ["Planet Runner keeps your language, settings and login in the browser's storage, " +
            "which this browser refuses here (a private window does that).",
            "Open the game in a normal window, or allow this site to store data."]);
      return;
    }
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
    if ("serviceWorker" in navigator) {
      navigator.serviceWorker.register("sw.js").catch((e) =>
        console.warn("Planet Runner: no offline copy (" + e.message + ")"));
    }

    window.Module = {
      canvas: canvas,
      arguments: ["--content-dir", "/content", "--portal", location.origin],
      locateFile: (name) => files[name] || name,
      gameKeepWrites: keepWrites,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      setStatus: (text) => { if (text) status.textContent = text; },
      preRun: [() => {
        FS.mkdirTree(DATA);
        FS.mount(IDBFS, {}, DATA);
        Module.addRunDependency("player-folder");
        FS.syncfs(true, (error) => {
          if (error) console.warn("Planet Runner: the stored settings could not be read", error);
          Module.removeRunDependency("player-folder");
        });
      }],
      onRuntimeInitialized: () => { status.hidden = true; canvas.focus(); },
      onAbort: (why) => show("The game stopped", [
        "Something went wrong inside the game (" + why + ").",
        "Reload the page to start again; your settings are kept."]),
    };
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden" && window.FS) syncNow();
    });
    window.addEventListener("pagehide", () => { if (window.FS) syncNow(); });

    const game = document.createElement("script");
    game.src = files["game.js"];
    game.onerror = () => show("The game could not be loaded", [
      "The game's files did not arrive: the school's network or the portal may be down.",
      "Try again in a moment. Once the game has run here it starts without the network too."]);
    document.body.append(game);
  }

  start();
})();
