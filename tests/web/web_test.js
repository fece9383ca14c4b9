// The browser version in headless Chromium: what the page draws after
// start-up and a few menu keys, pixel for pixel against the headless
// backend's picture of the same keys; how the picture fits the window; the
// keys kept from the browser; a key held while the page loses the
// keyboard; Ctrl+Z and Ctrl+Shift+Z in the World Builder; a click and a tap
// on a button; then a high score and a level saved in editor mode that are
// still there after a reload, and a run whose replay plays headless to the
// same result and picture. Keys typed here arrive in real time, so every
// case is one that does not depend on the tick a key lands in.
// Usage: node web_test.js GAME LEVEL_TOOL WEB_FOLDER LEVELS_FOLDER
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { openBrowser, serve } = require("./web_support");

const [game, levelTool, webDir, levelsDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "morvantile-web-"));
let failures = 0;
function fail(message) {
  console.log("FAIL: " + message);
  failures++;
}

// The headless backend's picture after the keys, with the bundled first
// level in its data folder (the page seeds its own with every bundled level).
function headlessShot(name, keys, extraArgs) {
  const dataDir = path.join(work, name + "-data");
  fs.mkdirSync(dataDir);
  execFileSync(levelTool, ["encode", path.join(levelsDir, "LEVEL1.txt"), path.join(dataDir, "LEVEL1.MVT")]);
  const script = path.join(work, name + ".keys");
  fs.writeFileSync(script, keys.join(" ") + "\n");
  const shot = path.join(work, name + ".png");
  try {
    execFileSync(game, ["--data-dir", dataDir, "--seed", "1", "--script", script, "--shot", shot, ...extraArgs],
                 { env: { ...process.env, XDG_DATA_HOME: work, XDG_CONFIG_HOME: work } });
  } catch (error) {
    if (error.status !== 3) throw error;  // 3: the script ran out at a wait for a key, as intended
  }
  return fs.readFileSync(shot);
}

// Script key names as the browser's key names.
const browserKey = { Tab: "Tab", ShiftTab: "Shift+Tab", Enter: "Enter", Esc: "Escape", Down: "ArrowDown", Up: "ArrowUp" };

// The cases: the page address, the keys, the matching command line. A key
// that chooses a button is held until it is released, and keys typed
// meanwhile are dropped (on the desktop too), so where a step has a text
// the page types its next key only once that text is drawn.
const cases = [
  { name: "start-up", query: "", steps: [], args: [] },
  { name: "focus-moved", query: "", steps: ["Tab", "Tab", "ShiftTab", "Down"], args: [] },
  { name: "level-loaded", query: "", steps: [["L", "Enter filename to load:"], "Enter"], args: [] },
  { name: "editor-start-up", query: "&editor", steps: [], args: ["/EDITOR"] },
];

// Replaces what a file name field holds (up to 8 characters) with name,
// enters it and waits for the text that follows.
async function enterName(page, name, text) {
  for (let i = 0; i < 8; i++) await page.keyboard.press("Backspace");
  for (const c of name) await page.keyboard.press(c);
  await page.press("Enter", text);
}

// In editor mode a level saved under a new name is found again after a
// reload: the save reached IndexedDB before the game said it was done.
async function editorSaveSurvivesReload(browser, server) {
  const page = await browser.open(server.url + "/index.html?editor&log");
  await page.waitForText("Select Choice and Press Enter");
  await page.press("l", "Enter filename to load:");
  await page.press("Enter", "File Name: LEVEL1");
  await page.press("s", "Enter filename to save:");
  await enterName(page, "MINE", "File Name: MINE");
  // At once: a save that was still on its way would be lost now.
  await page.reopen();
  await page.press("l", "Enter filename to load:");
  const since = page.texts.length;
  await enterName(page, "MINE", "File Name: MINE");
  const title = /^title: (.*)$/m.exec(fs.readFileSync(path.join(levelsDir, "LEVEL1.txt"), "utf8"))[1];
  await page.waitForText("Game Title: " + title, { since });
  // EXIT ends the program, and the page says so.
  await page.keyboard.press("e");
  await page.waitForSelector("#ended", { state: "visible", timeout: 5000 });
  await page.finish();
}

// The picture at the largest whole scale that fits the window (a fraction
// only below 640 x 480), centred, with crisp pixels: at scale 2 each game
// pixel is a 2 x 2 block of its own colour on the page the browser shows.
async function pictureFitsTheWindow(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  const cases = [
    { window: [1400, 1000], picture: [60, 20, 1280, 960] },
    { window: [1279, 2000], picture: [319.5, 760, 640, 480] },
    { window: [640, 480], picture: [0, 0, 640, 480] },
    { window: [320, 400], picture: [0, 80, 320, 240] },
  ];
  for (const c of cases) {
    await page.setViewportSize({ width: c.window[0], height: c.window[1] });
    const seen = await page.evaluate(async () => {
      // The page fits the picture on its resize event, before the next frames.
      for (let i = 0; i < 2; i++) await new Promise((r) => requestAnimationFrame(r));
      const canvas = document.getElementById("screen");
      const box = canvas.getBoundingClientRect();
      return { box: [box.left, box.top, box.width, box.height], rendering: getComputedStyle(canvas).imageRendering };
    });
    if (JSON.stringify(seen.box) !== JSON.stringify(c.picture))
      fail(`in a ${c.window.join(" x ")} window the picture is at ${seen.box.join(", ")}, not ${c.picture.join(", ")}`);
    if (seen.rendering !== "pixelated") fail(`the canvas is drawn with image-rendering ${seen.rendering}`);
    if (c.picture[2] === 1280) {
      const [x, y, width, height] = c.picture;
      const shown = await page.screenshot({ clip: { x, y, width, height } });
      const difference = await page.evaluate(async (base64) => {
        const bitmap = await pngPixels(base64);
        const page = bitmap.data;
        const game = document.getElementById("screen").getContext("2d").getImageData(0, 0, 640, 480).data;
        for (let py = 0; py < bitmap.height; py++)
          for (let px = 0; px < bitmap.width; px++) {
            const i = (py * bitmap.width + px) * 4, j = ((py >> 1) * 640 + (px >> 1)) * 4;
            for (let k = 0; k < 3; k++)
              if (page[i + k] !== game[j + k])
                return `page pixel (${px}, ${py}) is ${page.slice(i, i + 3).join(",")}, its game pixel ` +
                       `${game.slice(j, j + 3).join(",")}`;
          }
        return null;
      }, shown.toString("base64"));
      if (difference) fail(`the picture is not shown with crisp pixels at scale 2: ${difference}`);
    }
  }
  await page.finish();
}

// A button chosen with a key waits for the key to come up; when the page
// loses the keyboard meanwhile, the release never comes, so the key counts
// as released.
async function keyHeldWhenThePageLosesTheKeyboard(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  const since = page.texts.length;
  await page.keyboard.down("l");
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
  await page.waitForText("Enter filename to load:", { since, timeout: 5000 });
  await page.keyboard.up("l");
  await page.finish();
}

// The keys the game takes are kept from the browser (no scrolling, no focus
// moving, no help page); keys the game does not take are left to it.
async function gameKeysAreKeptFromTheBrowser(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  await page.evaluate(() => {
    window.seen = {};
    document.addEventListener("keydown", (event) => {
      window.seen[(event.ctrlKey && event.key !== "Control" ? "Control+" : "") + event.key] = event.defaultPrevented;
    });
  });
  // Of the Ctrl letters only those the game uses (here Backspace and Tab);
  // the browser's shortcuts (the address bar, a new tab, a bookmark) stay
  // the browser's.
  const kept = ["ArrowDown", "ArrowUp", "PageDown", "Home", "Tab", "Backspace", "F1", "F5", "F10", "Control+h", "Control+i"];
  const left = ["F11", "F12", "Shift", "Control+l", "Control+t", "Control+d"];
  // The menu takes these without leaving it, but for F1, which shows the
  // menu's key chart until its Ok.
  for (const key of [...kept, ...left]) await page.keyboard.press(key);
  await page.press("Enter", "Select Choice and Press Enter");
  // Space in the load dialog's field, where a file name cannot take it.
  await page.press("l", "Enter filename to load:");
  await page.keyboard.press("Space");
  const seen = await page.evaluate(() => window.seen);
  for (const key of [...kept, " "]) if (seen[key] !== true) fail(`${JSON.stringify(key)} reached the browser`);
  for (const key of left) if (seen[key] !== false) fail(`${key} was kept from the browser`);
  await page.finish();
}

// Ctrl+Z and Ctrl+Y reach the World Builder and not the browser: a change
// undone leaves the level unmodified, and redone it is a change again.
async function undoKeysReachTheGame(browser, server) {
  const page = await browser.open(server.url + "/index.html?editor&log");
  await page.waitForText("Select Choice and Press Enter");
  await page.press("l", "Enter filename to load:");
  await page.press("Enter", "File Name: LEVEL1");
  await page.evaluate(() => {
    window.seen = {};
    document.addEventListener("keydown", (event) => {
      if (event.ctrlKey) window.seen[(event.shiftKey ? "Shift+" : "") + event.code] = event.defaultPrevented;
    });
  });
  // Two tiles in turn on the cursor cell: at least one of them is a change.
  await page.press("c", "World Builder");
  for (const key of ["b", "m", "Control+z", "Control+z"]) await page.keyboard.press(key);
  let since = page.texts.length;
  await page.keyboard.press("Escape");
  await page.waitForText("Level has not been modified.", { since });
  await page.press("c", "World Builder");
  await page.keyboard.press("Control+Shift+z");
  since = page.texts.length;
  await page.keyboard.press("Escape");
  await page.waitForText("Changes have not been saved.", { since });
  const seen = await page.evaluate(() => window.seen);
  for (const key of ["KeyZ", "Shift+KeyZ"]) if (seen[key] !== true) fail(`Ctrl+${key} reached the browser`);
  await page.finish();
}

// Ctrl+P reaches the World Builder, not the browser's printing, and the
// designer's report searches within the page (the solver on the page's one
// thread) to its last line.
async function reportKeyReachesTheGame(browser, server) {
  const page = await browser.open(server.url + "/index.html?editor&log");
  await page.waitForText("Select Choice and Press Enter");
  await page.press("l", "Enter filename to load:");
  await page.press("Enter", "File Name: LEVEL1");
  await page.evaluate(() => {
    window.seen = {};
    document.addEventListener("keydown", (event) => {
      if (event.ctrlKey) window.seen[event.code] = event.defaultPrevented;
    });
  });
  await page.press("c", "World Builder");
  const since = page.texts.length;
  await page.keyboard.press("Control+p");
  await page.waitForText("proven", { since });
  const seen = await page.evaluate(() => window.seen);
  if (seen.KeyP !== true) fail("Ctrl+P reached the browser");
  await page.finish();
}

// The canvas as the pointer's: a mouse click on LOAD WORLD (game pixel
// 320, 138) chooses it, and so does a tap on a touch screen, at whatever
// size the page shows the canvas.
async function clickAndTapChooseAButton(browser, server, touch) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  const box = await page.$eval("#screen", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const x = box.x + (320.5 * box.width) / 640, y = box.y + (138.5 * box.height) / 480;
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await page.waitForText("Enter filename to load:");
  await page.finish();
}
async function clickChoosesAButton(browser, server) { await clickAndTapChooseAButton(browser, server, false); }
async function tapChoosesAButton(_, server) {
  const touch = await openBrowser(path.join(work, "touch-profile"), { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
  try {
    await clickAndTapChooseAButton(touch, server, true);
  } finally {
    await touch.close();
  }
}

// A level the ball solves by itself, played from the menu to "You have
// done it!"; the name entered in the table is still there after a reload.
async function scoreSurvivesReload(browser, server) {
  const world = path.join(work, "SHORT.MVT");
  execFileSync(levelTool, ["encode", path.join(__dirname, "short_run.txt"), world]);
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  // The level as a designer would have left it in the data folder.
  await page.evaluate((bytes) => {
    FS.writeFile("/persist/morvantile/SHORT.MVT", new Uint8Array(bytes));
    return Module.storage.store(["/persist/morvantile/SHORT.MVT"]);
  },
                      [...fs.readFileSync(world)]);
  await page.press("l", "Enter filename to load:");
  await enterName(page, "SHORT", "Name: SHORT");
  await page.press("p", "You have done it!");
  await page.press("Enter", "Top Scorers");
  await page.keyboard.type("Web Tester");
  await page.press("Enter", "Ok");
  await page.press("Enter", "Select Choice and Press Enter");
  await page.reopen();
  await page.press("l", "Enter filename to load:");
  await enterName(page, "SHORT", "Name: SHORT");
  // A run given up at once shows the table too.
  const since = page.texts.length;
  await page.press("p", "ANTIGRAVITY:");
  await page.press("Escape", "You are dead.");
  await page.press("Enter", "Top Scorers");
  await page.waitForText("Web Tester", { since });
  await page.finish();
}

// Pixels that differ between two PNGs, decoded as the browser decodes them.
function pngsDiffer(page, a, b) {
  return page.evaluate(async (pictures) => {
    const [x, y] = (await Promise.all(pictures.map(pngPixels))).map((picture) => picture.data);
    if (x.length !== y.length) return -1;
    let count = 0;
    for (let i = 0; i < x.length; i += 4) count += x[i] !== y[i] || x[i + 1] !== y[i + 1] || x[i + 2] !== y[i + 2];
    return count;
  }, [a.toString("base64"), b.toString("base64")]);
}

// A run played in the page is recorded (the data folder's replays/last.mvr)
// and its replay played headless gives the same result and the same
// closing picture. The keys come in real time, at whatever tick they land.
async function runReplaysHeadless(browser, server) {
  const world = path.join(work, "TRICKS.MVT");
  execFileSync(levelTool, ["encode", path.join(__dirname, "..", "data", "replay_tricks.txt"), world]);
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  await page.evaluate((bytes) => {
    FS.writeFile("/persist/morvantile/TRICKS.MVT", new Uint8Array(bytes));
    return Module.storage.store(["/persist/morvantile/TRICKS.MVT"]);
  }, [...fs.readFileSync(world)]);
  await page.press("l", "Enter filename to load:");
  await enterName(page, "TRICKS", "Name: TRICKS");
  await page.press("p", "ANTIGRAVITY:");
  for (const key of ["3", "ArrowUp", "2", " ", "F1", "Tab", "Enter"]) {
    await new Promise((r) => setTimeout(r, 150));
    await page.keyboard.press(key);
  }
  await page.waitForText("You have done it!", { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 300));
  const closing = await page.canvasPng();
  await page.press("Enter", "Top Scorers");
  const replay = await page.evaluate(() => FS.readFile("/persist/morvantile/replays/last.mvr", { encoding: "utf8" }));
  await page.finish();

  const file = path.join(work, "web-run.mvr");
  fs.writeFileSync(file, replay);
  const check = execFileSync(levelTool, ["replay", file]).toString();
  if (!check.includes("score: 38\n")) fail(`the page's run: ${check}`);
  const dataDir = path.join(work, "web-replay-data");
  fs.mkdirSync(dataDir);
  const shot = path.join(work, "web-replay.png");
  fs.writeFileSync(path.join(work, "web-replay.keys"), `shot ${shot} Enter Enter\n`);
  execFileSync(game, ["--data-dir", dataDir, "--replay", file, "--script", path.join(work, "web-replay.keys")],
               { env: { ...process.env, XDG_CONFIG_HOME: work } });
  const checkPage = await browser.open(server.url + "/index.html?log");
  const differing = await pngsDiffer(checkPage, closing, fs.readFileSync(shot));
  await checkPage.close();
  if (differing !== 0) {
    fs.writeFileSync(path.join(work, "web-run.png"), closing);
    fail(`the replay's closing picture differs from the page's in ${differing} pixels (kept in ${work})`);
  }
}

(async () => {
  const server = await serve(webDir);
  const browser = await openBrowser(path.join(work, "profile"));
  try {
    for (const c of cases) {
      const steps = c.steps.map((step) => (Array.isArray(step) ? step : [step, null]));
      const expected = headlessShot(c.name, steps.map(([key]) => key), c.args);
      const page = await browser.open(server.url + "/index.html?seed=1&log" + c.query);
      await page.waitForText("Select Choice and Press Enter");
      for (const [key, text] of steps) await page.press(browserKey[key] || key.toLowerCase(), text);
      const difference = await page.waitForPicture(expected);
      if (difference) {
        fs.writeFileSync(path.join(work, c.name + ".actual.png"), await page.canvasPng());
        fail(`${c.name}: ${difference} (pictures kept in ${work})`);
      }
      await page.finish().catch((error) => fail(`${c.name}: ${error.message}`));
    }
    for (const test of [pictureFitsTheWindow, gameKeysAreKeptFromTheBrowser, keyHeldWhenThePageLosesTheKeyboard, undoKeysReachTheGame, reportKeyReachesTheGame, clickChoosesAButton, tapChoosesAButton, scoreSurvivesReload, editorSaveSurvivesReload, runReplaysHeadless]) {
      await test(browser, server).catch((error) => fail(`${test.name}: ${error.message}`));
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (failures === 0) fs.rmSync(work, { recursive: true, force: true });
  process.exit(failures ? 1 : 0);
})().catch((error) => {
  console.log("FAIL: " + (error.stack || error));
  process.exit(1);
});
