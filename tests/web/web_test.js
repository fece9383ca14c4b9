// The browser version in headless Chromium: what the page draws after
// start-up and a few menu keys, pixel for pixel against the headless
// backend's picture of the same keys. Keys typed here arrive in real time,
// so every case is one whose picture does not depend on the tick a key
// lands in.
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

// The cases: the page address, the keys, the matching command line.
const cases = [
  { name: "start-up", query: "", keys: [], args: [] },
  { name: "focus-moved", query: "", keys: ["Tab", "Tab", "ShiftTab", "Down"], args: [] },
  { name: "level-loaded", query: "", keys: ["L", "Enter"], args: [] },
  { name: "editor-start-up", query: "&editor", keys: [], args: ["/EDITOR"] },
];

(async () => {
  const server = await serve(webDir);
  const browser = await openBrowser(path.join(work, "profile"));
  try {
    for (const c of cases) {
      const expected = headlessShot(c.name, c.keys, c.args);
      const page = await browser.open(server.url + "/index.html?seed=1&log" + c.query);
      await page.waitForText("Select Choice and Press Enter");
      for (const key of c.keys) await page.keyboard.press(browserKey[key] || key.toLowerCase());
      const difference = await page.waitForPicture(expected);
      if (difference) {
        fs.writeFileSync(path.join(work, c.name + ".actual.png"), await page.canvasPng());
        fail(`${c.name}: ${difference} (pictures kept in ${work})`);
      }
      await page.close();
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
