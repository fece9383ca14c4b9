// The browser version's budgets, measured in the same headless Chromium the
// browser tests use (nothing is checked; the figures are printed):
// - the size of the site's js, wasm, html and css (the game and the page
//   around it), raw and gzipped (budget: 450 KB raw together);
// - the first menu frame on the canvas, with the page's level list and key
//   pad, against the first frame of an empty page with a canvas in the same
//   run (budget: at most 150 ms more), on a first visit in a fresh profile
//   (which stores the bundled levels) and on later visits (which read them
//   back);
// - the CPU time of the whole browser while the page waits at the main menu,
//   in the load dialog's text field and in the World Builder, against an
//   empty page and against a page that shows nothing but the text field's
//   blinking cursor (what a page that does nothing else pays for it in this browser);
//   compare with bench/window_speed.sh for the window backend.
// - the pace of play: a level whose ball rolls 30 cells to its exit by
//   itself, timed from the run's first status bar to "You have done it!"
//   less the 110 ms the ball rests against the exit, against 30 steps of
//   374 ms.
// Usage: node bench/web_bench.js [SITE] (default build-web/site, from
// scripts/web-build.sh; run scripts/setup-debian.sh first). The level tool
// is build/morvantile-level unless LEVEL_TOOL names another.
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { openBrowser, serve } = require("../tests/web/web_support");

const site = process.argv[2] || "build-web/site";
const kb = (bytes) => (bytes / 1024).toFixed(1) + " KB";

function sizes() {
  let raw = 0, gzipped = 0;
  const names = fs.readdirSync(site).filter((name) => /\.(js|wasm|html|css)$/.test(name)).sort();
  for (const name of names) {
    const bytes = fs.readFileSync(path.join(site, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    console.log(`web_bench: ${name} ${kb(bytes.length)} (gzip ${kb(packed)})`);
  }
  console.log(`web_bench: together ${kb(raw)} (gzip ${kb(gzipped)}), budget 450 KB`);
}

// Milliseconds from the start of navigation to the first animation frame
// in which the canvas is no longer black at its centre (the menu's blue
// background), or, for the empty page, to its first animation frame.
async function firstFrame(browser, url) {
  const page = await browser.context.newPage();
  await page.addInitScript(() => {
    window.firstFrame = new Promise((resolve) => {
      const look = () => {
        const canvas = document.getElementById("screen");
        if (canvas) {
          const game = typeof Module !== "undefined";
          const context = game ? Module.morvContext : canvas.getContext("2d");
          if (!game || (context && context.getImageData(320, 240, 1, 1).data[2] > 0)) return resolve(performance.now());
        }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
  });
  await page.goto(url);
  const ms = await page.evaluate(() => window.firstFrame);
  await page.close();
  return ms;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The CPU time, in nanoseconds, of every process below this one (the
// browser and its helpers): the scheduler's count for each of their threads.
function browserTime() {
  const parents = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(+entry, +fields[1]);
      let time = 0;
      for (const task of fs.readdirSync(`/proc/${entry}/task`))
        time += +fs.readFileSync(`/proc/${entry}/task/${task}/schedstat`, "utf8").split(" ")[0];
      times.set(+entry, time);
    } catch (error) {
      // the process or thread ended meanwhile
    }
  }
  let total = 0;
  for (const [pid, value] of times) {
    let p = pid;
    while (p > 1 && p !== process.pid) p = parents.get(p) || 0;
    if (p === process.pid && pid !== process.pid) total += value;
  }
  return total;
}

// The browser's share of one core while the page waits, after 3 s to
// settle: the median of 15 samples of 1 s each (the browser now and then
// does seconds-long work of its own, which a median of short samples leaves
// out), and the time the page's own main thread was busy. Returns the
// median.
async function idleCpu(browser, page, label) {
  await new Promise((r) => setTimeout(r, 3000));
  const session = await browser.context.newCDPSession(page);
  await session.send("Performance.enable");
  const busy = async () =>
    (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const shares = [], busyShares = [];
  for (let i = 0; i < 15; i++) {
    const before = browserTime(), busyBefore = await busy();
    const start = Date.now();
    await new Promise((r) => setTimeout(r, 1000));
    const used = (browserTime() - before) / 1e9;
    const seconds = (Date.now() - start) / 1000;
    shares.push(100 * used / seconds);
    busyShares.push(1000 * (await busy() - busyBefore) / seconds);
  }
  const share = median(shares);
  console.log(`web_bench: ${share.toFixed(2)}% of a core ${label}, the median of 15 samples of 1 s ` +
              `(the page's main thread ${median(busyShares).toFixed(2)} ms a second)`);
  await session.detach();
  return share;
}

// The ball starts at the left end of a floor, rolling right; the exit lies
// 30 cells on.
const kSteps = 30;
const kExitPause = 110;
function paceLevel() {
  const rows = [];
  for (let y = 2; y <= 29; y++) {
    if (y === 10) rows.push("*".padEnd(40));
    else if (y === 11) rows.push("W".repeat(kSteps) + "E" + "W".repeat(39 - kSteps));
    else rows.push(" ".repeat(40));
  }
  return "title: Pace\ninitial-square: 6 10\ngrid:\n" + rows.join("\n") + "\n";
}

async function pace(browser, server, work) {
  const tool = process.env.LEVEL_TOOL || "build/morvantile-level";
  const text = path.join(work, "pace.txt");
  fs.writeFileSync(text, paceLevel());
  execFileSync(tool, ["encode", text, path.join(work, "PACE.MVT")]);
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  await page.evaluate((bytes) => FS.writeFile("/persist/morvantile/PACE.MVT", new Uint8Array(bytes)),
                      [...fs.readFileSync(path.join(work, "PACE.MVT"))]);
  await page.press("l", "Enter filename to load:");
  for (let i = 0; i < 8; i++) await page.keyboard.press("Backspace");
  await page.keyboard.type("PACE");
  await page.press("Enter", "Name: PACE");
  const since = page.texts.length;
  await page.press("p", "ANTIGRAVITY:");
  const start = page.texts[await page.waitForText("ANTIGRAVITY:", { since })].at;
  const end = page.texts[await page.waitForText("You have done it!", { since, timeout: 60000 })].at;
  // The run ends with the ball resting against the exit for 10 frames
  // (110 ms) before the closing message; that pause is no step.
  const ms = (end - start - kExitPause) / kSteps;
  console.log(`web_bench: ${ms.toFixed(1)} ms per horizontal step over ${kSteps} steps (the pace: 374 ms)`);
  await page.close();
  return ms;
}

(async () => {
  sizes();
  const server = await serve(site);
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "morvantile-bench-"));
  const browser = await openBrowser(path.join(work, "profile"));
  try {
    let page = await browser.open(server.url + "/empty.html");
    const empty = await idleCpu(browser, page, "with an empty page");
    await page.close();
    page = await browser.open(server.url + "/blink.html");
    const blink = await idleCpu(browser, page, "with a page showing only a text field's blinking cursor");
    await page.close();
    page = await browser.open(server.url + "/index.html?log");
    await page.waitForText("Select Choice and Press Enter");
    const menu = await idleCpu(browser, page, "at the main menu");
    await page.press("l", "Enter filename to load:");
    const field = await idleCpu(browser, page, "in the load dialog's text field");
    await page.close();
    page = await browser.open(server.url + "/index.html?editor&log");
    await page.waitForText("Select Choice and Press Enter");
    await page.press("c", "World Builder");
    const builder = await idleCpu(browser, page, "in the World Builder");
    await page.close();

    const step = await pace(browser, server, work);
    // The same figures as bench/window_speed.sh gives for the window.
    const points = (share, base = menu) => `${share >= base ? "+" : ""}${(share - base).toFixed(2)}`;
    console.log(`web_bench: side by side: idle at the main menu ${menu.toFixed(2)}% (empty page ` +
                `${empty.toFixed(2)}%), in a text field ${field.toFixed(2)}% (${points(field)} points; the bare ` +
                `blink ${points(blink, empty)} points over the empty page), in the ` +
                `World Builder ${builder.toFixed(2)}% (${points(builder)} points); pace ${step.toFixed(1)} ms ` +
                `per step (374)`);
  } finally {
    await browser.close();
  }

  // The first picture, in a browser whose profile has never seen the page:
  // the first visit finds the storage empty and stores the bundled levels,
  // later visits read them back.
  const fresh = await openBrowser(path.join(work, "fresh-profile"));
  try {
    // The browser's own start first: an empty page touches no storage, so
    // the profile stays fresh for the game.
    await firstFrame(fresh, server.url + "/empty.html");
    const emptyFirst = await firstFrame(fresh, server.url + "/empty.html");
    const first = await firstFrame(fresh, server.url + "/index.html");
    const empty = [], game = [];
    for (let i = 0; i < 5; i++) {
      empty.push(await firstFrame(fresh, server.url + "/empty.html"));
      game.push(await firstFrame(fresh, server.url + "/index.html"));
    }
    const base = median(empty);
    console.log(`web_bench: first menu frame on the first visit (a fresh profile) ${first.toFixed(0)} ms, ` +
                `an empty page with a canvas just before it ${emptyFirst.toFixed(0)} ms ` +
                `(${(first - emptyFirst).toFixed(0)} ms more); budget 150 ms more`);
    console.log(`web_bench: first menu frame on later visits ${median(game).toFixed(0)} ms, an empty page ` +
                `${base.toFixed(0)} ms (medians of 5, ${(median(game) - base).toFixed(0)} ms more); budget 150 ms more`);
  } finally {
    await fresh.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
