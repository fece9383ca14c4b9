// The browser version's budgets, measured in the same headless Chromium the
// browser tests use (nothing is checked; the figures are printed):
// - the size of the site's js, wasm, html and css (the game and the page
//   around it), raw and gzipped (budget: 450 KB raw together);
// - the first picture: from the start of navigation to the first frame
//   whose canvas holds the main menu's pixels, exactly as the headless
//   backend draws them, against an empty page that paints one picture on a
//   canvas like the game's in the same browser just before; on the first
//   visit in a fresh profile (which stores the bundled levels; a new
//   browser and profile for each) and on a later visit (which reads them
//   back), the medians and the worst of FIRST_PICTURE_RUNS (default 7) of
//   each (target: within 100 ms of the empty page, the worst within 150);
// - the CPU time of the whole browser while the page waits at the main menu,
//   in the load dialog's text field and in the World Builder (in rounds
//   that take turns with the floors, IDLE_ROUNDS of them), against an
//   empty page, against a page that shows nothing but the text field's
//   blinking cursor (what a page that does nothing else pays for it in this
//   browser) and against a page that shows one still picture on a canvas
//   like the game's (the floor of the menu and the World Builder at rest);
//   compare with bench/window_speed.sh for the window backend.
// - the pace of play: a level whose ball rolls 30 cells to its exit by
//   itself, timed from the run's first status bar to "You have done it!"
//   less the 110 ms the ball rests against the exit, against 30 steps of
//   374 ms.
// Usage: [IDLE_ROUNDS=N] node bench/web_bench.js [SITE] [first-picture |
// idle] (default build-web/site, from scripts/web-build.sh; run
// scripts/setup-debian.sh first); with first-picture, only the first
// picture is measured, with idle only the idle CPU and the pace. The
// level tool is build/morvantile-level unless LEVEL_TOOL names another, the
// game (for the headless menu picture) build/morvantile unless GAME does.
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

// The page the game's first picture is measured against: a canvas like
// the game's (the same size, the same context flags), on which a script
// puts one picture of one colour, the menu's blue, as the game puts its
// frames.
const kEmptyColour = [0, 0, 170];
const paintOnePage = '<!doctype html><html><body style="margin:0;background:#000">' +
  '<canvas id="screen" width="640" height="480"></canvas><script>' +
  'const context = document.getElementById("screen").getContext("2d", { alpha: false, desynchronized: true });' +
  'const picture = new ImageData(640, 480);' +
  `for (let i = 0; i < picture.data.length; i += 4) picture.data.set([${kEmptyColour}, 255], i);` +
  'context.putImageData(picture, 0, 0);</script></body></html>';

// The main menu as the headless backend draws it (seed 1, the bundled first
// level in the data folder, as the browser tests have it), as a PNG.
function headlessMenu(work) {
  const game = process.env.GAME || "build/morvantile";
  const tool = process.env.LEVEL_TOOL || "build/morvantile-level";
  const data = path.join(work, "menu-data");
  fs.mkdirSync(data);
  execFileSync(tool, ["encode", "levels/LEVEL1.txt", path.join(data, "LEVEL1.MVT")]);
  const shot = path.join(work, "menu.png");
  try {
    execFileSync(game, ["--data-dir", data, "--seed", "1", "--script", "/dev/null", "--shot", shot],
                 { env: { ...process.env, XDG_DATA_HOME: work, XDG_CONFIG_HOME: work } });
  } catch (error) {
    if (error.status !== 3) throw error;  // 3: the script ran out at the menu, as meant
  }
  return fs.readFileSync(shot).toString("base64");
}

// Runs in the page before its own scripts. It takes nothing from the page:
// it looks at the canvas only through the context the page itself asked for
// (never asking for one of its own, which would fix the context's flags
// before the page does), and reads the pixels only at a frame after the
// page put new ones. Resolves window.firstPicture with the time, from the
// start of navigation, of the first frame whose canvas holds the wanted
// picture (a PNG in base64, or every pixel one colour), and of the first
// picture put at all.
function firstPictureProbe({ png, colour }) {
  const want = png ? (async () => {
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
    scratch.drawImage(bitmap, 0, 0);
    return scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
  })() : null;
  const matches = async (have) => {
    if (!want) {
      for (let i = 0; i < have.length; i += 4)
        if (have[i] !== colour[0] || have[i + 1] !== colour[1] || have[i + 2] !== colour[2]) return false;
      return true;
    }
    const wanted = await want;
    if (wanted.length !== have.length) return false;
    for (let i = 0; i < have.length; i += 4)
      if (have[i] !== wanted[i] || have[i + 1] !== wanted[i + 1] || have[i + 2] !== wanted[i + 2]) return false;
    return true;
  };
  let context = null, changed = false, firstPut = null, puts = 0;
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const made = getContext.apply(this, args);
    if (this.id === "screen" && !context) context = made;
    return made;
  };
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    putImageData.apply(this, args);
    if (this !== context) return;
    if (firstPut === null) firstPut = performance.now();
    changed = true;
    puts++;
  };
  window.firstPicture = new Promise((resolve) => {
    // The frame's own timestamp can lie before the puts it shows in
    // headless Chromium, so the time is taken as the frame is made.
    const look = async () => {
      const at = performance.now();
      if (changed) {
        changed = false;
        const canvas = context.canvas;
        if (await matches(context.getImageData(0, 0, canvas.width, canvas.height).data))
          return resolve({ at, firstPut, puts });
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

// Opens url in a new page of the browser and returns the probe's times.
async function firstPicture(browser, url, png) {
  const page = await browser.context.newPage();
  await page.addInitScript(firstPictureProbe, { png, colour: kEmptyColour });
  await page.goto(url);
  const times = await page.evaluate(() => window.firstPicture);
  await page.close();
  return times;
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

// The browser's share of one core while the page waits, after 20 s to
// settle (for 15 s or so after a page has loaded, the browser's own work on
// it goes on: its compiling, the closing of the connections it no longer
// needs, the collection of the start's garbage; the more the page loaded,
// the more there is, so a page that loads one canvas is done sooner than
// the game): the median of 15 samples of 1 s each (the browser now and then
// does seconds-long work of its own, which a median of short samples leaves
// out), and the time the page's own main thread was busy over them, read
// from the page before the first sample and after the last: a read costs
// the browser about a millisecond of its own, several times what a page at
// rest costs it, so none falls within a sample. Returns the median.
async function idleCpu(browser, page, label) {
  await new Promise((r) => setTimeout(r, 20000));
  const session = await browser.context.newCDPSession(page);
  await session.send("Performance.enable");
  const busy = async () =>
    (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const shares = [];
  const busyBefore = await busy(), started = Date.now();
  for (let i = 0; i < 15; i++) {
    const before = browserTime();
    const start = Date.now();
    await new Promise((r) => setTimeout(r, 1000));
    const used = (browserTime() - before) / 1e9;
    shares.push(100 * used / ((Date.now() - start) / 1000));
  }
  const busyShare = 1000 * (await busy() - busyBefore) / ((Date.now() - started) / 1000);
  const share = median(shares);
  console.log(`web_bench: ${share.toFixed(3)}% of a core ${label}, the median of 15 samples of 1 s ` +
              `(the page's main thread ${busyShare.toFixed(2)} ms a second)`);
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

// The idle CPU at the menu, in a text field and in the World Builder beside
// an empty page, a page that only blinks and a page with one still picture,
// in IDLE_ROUNDS rounds (default 3) that take turns, so that a change of the
// machine's load falls on all of them; then the pace.
async function idleAndPace(server, work) {
  const browser = await openBrowser(path.join(work, "profile"));
  try {
    const rounds = Math.max(1, +(process.env.IDLE_ROUNDS || 3));
    const loadBefore = os.loadavg().map((l) => l.toFixed(1)).join(" ");
    const shares = { empty: [], blink: [], still: [], menu: [], field: [], builder: [] };
    const floor = async (kind, url, label) => {
      const page = await browser.open(server.url + url);
      shares[kind].push(await idleCpu(browser, page, label));
      await page.close();
    };
    for (let round = 1; round <= rounds; round++) {
      console.log(`web_bench: idle, round ${round} of ${rounds}`);
      await floor("empty", "/empty.html", "with an empty page");
      await floor("blink", "/blink.html", "with a page showing only a text field's blinking cursor");
      await floor("still", "/paint-one.html", "with a page showing one still picture");
      let page = await browser.open(server.url + "/index.html?log");
      await page.waitForText("Select Choice and Press Enter");
      shares.menu.push(await idleCpu(browser, page, "at the main menu"));
      await page.press("l", "Enter filename to load:");
      shares.field.push(await idleCpu(browser, page, "in the load dialog's text field"));
      await page.close();
      page = await browser.open(server.url + "/index.html?editor&log");
      await page.waitForText("Select Choice and Press Enter");
      await page.press("c", "World Builder");
      shares.builder.push(await idleCpu(browser, page, "in the World Builder"));
      await page.close();
    }
    const { empty, blink, still, menu, field, builder } =
      Object.fromEntries(Object.entries(shares).map(([kind, values]) => [kind, median(values)]));
    console.log(`web_bench: idle, the medians of ${rounds} rounds (load average before ${loadBefore}, after ` +
                `${os.loadavg().map((l) => l.toFixed(1)).join(" ")})`);

    const step = await pace(browser, server, work);
    // The same figures as bench/window_speed.sh gives for the window.
    const points = (share, base = menu) => `${share >= base ? "+" : ""}${(share - base).toFixed(3)}`;
    console.log(`web_bench: side by side: idle at the main menu ${menu.toFixed(3)}% (empty page ` +
                `${empty.toFixed(3)}%), in a text field ${field.toFixed(3)}% (${points(field)} points; the bare ` +
                `blink ${points(blink, empty)} points over the empty page), in the ` +
                `World Builder ${builder.toFixed(3)}% (${points(builder)} points); pace ${step.toFixed(1)} ms ` +
                `per step (374)`);
    const times = (a, b) => (b > 0 ? (a / b).toFixed(2) : "-");
    console.log(`web_bench: against the floors: the text field ${times(field, blink)} times the page that only ` +
                `blinks, the main menu ${times(menu, still)} and the World Builder ${times(builder, still)} times ` +
                `the page with one still picture (${still.toFixed(3)}%) (targets: 1.1)`);
    // Each round's game against the same round's floor, which a load that
    // changed between the rounds moves less than the medians of each.
    const paired = (game, floor) => median(game.map((share, i) => share / floor[i])).toFixed(2);
    console.log(`web_bench: against the floors round by round (the median of the rounds' ratios): the text field ` +
                `${paired(shares.field, shares.blink)}, the main menu ${paired(shares.menu, shares.still)}, the World ` +
                `Builder ${paired(shares.builder, shares.still)}`);
  } finally {
    await browser.close();
  }
}

// The first picture of the game and of the empty page, in pairs: for each
// run a new browser with a fresh profile, which first opens the empty page
// once for its own start (an empty page touches no storage, so the profile
// stays fresh for the game), then the empty page and the game's first
// visit, then the empty page and a later visit.
async function firstPictures(server, work) {
  const runs = Math.max(5, +(process.env.FIRST_PICTURE_RUNS || 7));
  const png = headlessMenu(work);
  const url = server.url + "/index.html?seed=1";
  const kinds = { first: { empty: [], game: [], firstPut: [] }, later: { empty: [], game: [], firstPut: [] } };
  for (let run = 0; run < runs; run++) {
    const browser = await openBrowser(path.join(work, "fresh-profile-" + run));
    try {
      await firstPicture(browser, server.url + "/paint-one.html");
      for (const kind of ["first", "later"]) {
        const empty = await firstPicture(browser, server.url + "/paint-one.html");
        const game = await firstPicture(browser, url, png);
        kinds[kind].empty.push(empty.at);
        kinds[kind].game.push(game.at);
        kinds[kind].firstPut.push(game.firstPut);
      }
    } finally {
      await browser.close();
    }
  }
  const ms = (value) => value.toFixed(0) + " ms";
  const results = {};
  for (const kind of ["first", "later"]) {
    const { empty, game, firstPut } = kinds[kind];
    const more = game.map((value, i) => value - empty[i]);
    results[kind] = { median: median(more), worst: Math.max(...more) };
    console.log(`web_bench: first picture, ${kind === "first" ? "first visit (a fresh profile)" : "later visit"}: ` +
                `the menu ${ms(median(game))}, the page that paints one picture ${ms(median(empty))}, ${ms(median(more))} ` +
                `more ` +
                `(medians of ${runs}; the worst ${ms(results[kind].worst)} more; the game's first present ` +
                `${ms(median(firstPut))}); target: within 100 ms more, the worst within 150`);
    console.log(`web_bench:   each run, the menu after the painting page: ${more.map((v) => v.toFixed(0)).join(" ")} ms`);
  }
  return results;
}

(async () => {
  const only = process.argv[3];
  if (only && only !== "first-picture" && only !== "idle")
    throw new Error(`unknown part "${only}" (first-picture and idle are the ones)`);
  if (!only) sizes();
  const server = await serve(site, { "/paint-one.html": paintOnePage });
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "morvantile-bench-"));
  try {
    if (only !== "first-picture") await idleAndPace(server, work);
    if (only !== "idle") await firstPictures(server, work);
  } finally {
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
