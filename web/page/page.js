// Starts the game: reads game.json beside the page (the game id and its key, written by
// whoever serves the page), then loads emscripten's brixel-fight.js, which fetches
// brixel-fight.wasm and the packed assets (brixel-fight.data) and hands its loop to the
// browser's animation frames.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");

  // Touches are the game's: no context menu, no scroll, no pinch or double-tap zoom.
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  for (const type of ["touchmove", "gesturestart", "dblclick"]) {
    document.addEventListener(type, (event) => event.preventDefault(), { passive: false });
  }
  // A WebGL context the browser took away (a phone short of memory) does not come back.
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    status.textContent = "The game lost its drawing context: reload the page.";
    status.style.display = "flex";
  });

  // The game's log lines start with their channel; the console gets them at that level.
  // Anything else on the error stream (emscripten's own abort, a library's complaint) is
  // an error.
  function logLine(text) {
    if (text.startsWith("info: ")) {
      console.log(text);
    } else if (text.startsWith("warning: ")) {
      console.warn(text);
    } else {
      console.error(text);
    }
  }

  window.Module = {
    canvas,
    brixelGameJson: "",
    print: (text) => console.log(text),
    printErr: logLine,
    onAbort: () => Module.setStatus("The game stopped: reload the page."),
    setStatus: (text) => {
      status.textContent = text;
      status.style.display = text ? "flex" : "none";
    },
    monitorRunDependencies: () => {},
  };

  function startGame() {
    const script = document.createElement("script");
    script.src = "brixel-fight.js";
    script.onerror = () => Module.setStatus("The game could not be loaded.");
    document.body.appendChild(script);
  }

  fetch("game.json", { cache: "no-store" })
    .then((response) => (response.ok ? response.text() : ""))
    .catch(() => "")
    .then((text) => {
      Module.brixelGameJson = text;
      startGame();
    });
})();
