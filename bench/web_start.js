// Where the browser version's start goes before its first picture, in the
// same headless Chromium as the browser tests: for each site given, in a
// fresh profile (a first visit) and again in it (a later visit), the times
// from the start of navigation at which the game's script and wasm have
// arrived, the page first asks IndexedDB for the saved files' database,
// the database is open, the wasm is compiled and instantiated, and the game
// puts its first picture on the canvas. Medians of RUNS (default 7) starts of
// each; with several sites, their starts take turns, so a busy machine
// weighs on each alike. Compare with node bench/web_bench.js SITE
// first-picture, which times the picture on the screen against an empty
// page.
// Usage: node bench/web_start.js [SITE ...] (default build-web/site)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { openBrowser, serve } = require("../tests/web/web_support");

const sites = process.argv.length > 2 ? process.argv.slice(2) : ["build-web/site"];
const runs = Math.max(1, +(process.env.RUNS || 7));

// Runs in the page before its scripts: notes when each step first happens.
function probe() {
  const times = (window.startTimes = {});
  const note = (name) => {
    if (!(name in times)) times[name] = performance.now();
  };
  for (const name of ["instantiateStreaming", "instantiate"]) {
    const original = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      const made = original.apply(this, args);
      made.then(() => note("wasm ready"), () => {});
      return made;
    };
  }
  const open = indexedDB.open.bind(indexedDB);
  indexedDB.open = (...args) => {
    const opening = open(...args);
    if (args[0] === "morvantile") {
      note("store asked");
      opening.addEventListener("success", () => note("store open"));
    }
    return opening;
  };
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    note("first picture put");
    return putImageData.apply(this, args);
  };
}

const steps = ["script", "wasm", "store asked", "store open", "wasm ready", "first picture put"];

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "morvantile-web-start-"));
  const servers = await Promise.all(sites.map((site) => serve(site)));
  const times = {};  // "SITE, first visit" -> list of the runs' times
  try {
    for (let run = 0; run < runs; run++)
      for (let s = 0; s < sites.length; s++) {
        const browser = await openBrowser(path.join(work, `profile-${run}-${s}`));
        try {
          for (const visit of ["first visit", "later visit"]) {
            const page = await browser.context.newPage();
            await page.addInitScript(probe);
            await page.goto(servers[s].url + "/index.html?seed=1");
            await page.waitForFunction(() => "first picture put" in window.startTimes, null, { timeout: 30000 });
            const got = await page.evaluate(() => {
              const arrived = {};
              for (const entry of performance.getEntriesByType("resource"))
                arrived[entry.name.split("/").pop()] = entry.responseEnd;
              return { ...window.startTimes, script: arrived["morvantile.js"], wasm: arrived["morvantile.wasm"] };
            });
            (times[`${sites[s]}, ${visit}`] ||= []).push(got);
            await page.close();
          }
        } finally {
          await browser.context.close();
        }
      }
  } finally {
    servers.forEach((server) => server.close());
    fs.rmSync(work, { recursive: true, force: true });
  }
  const median = (values) => {
    const known = values.filter((v) => v !== undefined).sort((a, b) => a - b);
    return known.length ? known[Math.floor(known.length / 2)].toFixed(0) + " ms" : "-";
  };
  for (const [what, list] of Object.entries(times))
    console.log(`web_start: ${what} (medians of ${list.length}): ` +
                steps.map((step) => `${step} ${median(list.map((t) => t[step]))}`).join(", "));
})();
