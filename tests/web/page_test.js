// The page around the canvas in headless Chromium: a link made by the level
// tool opens its level (the canvas as the headless backend draws the same
// level), a damaged link shows the reader's message, a linked level's run
// keeps its table where the same link finds it again; a replay link plays to its score and a run's replay
// downloads; the level list shows today's level as it is made, the
// packs under their headings and a level saved
// in the game, and choosing one loads it; the level in memory downloads as
// the file the headless game saves; an upload loads after a reload; an own
// level is renamed with its table and deleted, after questions; on a
// touch screen the key pad plays the first level and types a name; sound
// waits for the first key and its switch is kept; and on a phone, upright
// and sideways, the picture takes the room the pad leaves, every control is
// a 44-pixel touch target, and the pad's F2 and Hint work.
// Usage: node page_test.js GAME LEVEL_TOOL WEB_FOLDER LEVELS_FOLDER
"use strict";
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { openBrowser, serve } = require("./web_support");

const [game, levelTool, webDir, levelsDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "morvantile-page-"));
let failures = 0;
function fail(message) {
  console.log("FAIL: " + message);
  failures++;
}
function check(ok, message) {
  if (!ok) fail(message);
}

const tool = (...args) => execFileSync(levelTool, args, { encoding: "utf8" });
const shortText = path.join(__dirname, "short_run.txt");
const shortWorld = path.join(work, "SHORT.MVT");
tool("encode", shortText, shortWorld, "--seed", "3");
const firstWorld = path.join(work, "LEVEL1.MVT");
tool("encode", path.join(levelsDir, "LEVEL1.txt"), firstWorld);
// The same board at another time cost: another level, with another table.
const costlierWorld = path.join(work, "COSTLIER.MVT");
fs.writeFileSync(path.join(work, "costlier.txt"), fs.readFileSync(shortText, "utf8").replace("grid:", "time-cost: 2\ngrid:"));
tool("encode", path.join(work, "costlier.txt"), costlierWorld);

// The headless game with the world files given in a fresh data folder, the
// keys of a script and more arguments: its last picture and its data folder.
let runs = 0;
function headless(worlds, keys, args) {
  const data = path.join(work, "data" + ++runs);
  fs.mkdirSync(data);
  for (const world of worlds) fs.copyFileSync(world, path.join(data, path.basename(world)));
  const script = path.join(data, "..", `keys${runs}`);
  fs.writeFileSync(script, keys + "\n");
  const shot = path.join(work, `shot${runs}.png`);
  try {
    execFileSync(game, ["--data-dir", data, "--seed", "1", "--script", script, "--shot", shot, ...args],
                 { env: { ...process.env, XDG_DATA_HOME: work, XDG_CONFIG_HOME: work } });
  } catch (error) {
    if (error.status !== 3) throw error;  // 3: the script ran out at a wait for a key, as intended
  }
  const replay = path.join(data, "replays", "last.mvr");
  return { shot: fs.readFileSync(shot), data, replayText: fs.existsSync(replay) ? fs.readFileSync(replay, "utf8") : "" };
}

const savedFiles = (page) => page.evaluate(() => FS.readdir("/persist/morvantile").filter((f) => !/^\.\.?$/.test(f)));
const noteSays = (page, text) => page.waitForFunction((t) => document.getElementById("note").textContent.includes(t), text,
                                                      { timeout: 5000 });
// Types over what a file name field holds and enters it.
async function enterName(page, name, text) {
  for (let i = 0; i < 8; i++) await page.keyboard.press("Backspace");
  await page.keyboard.type(name);
  await page.press("Enter", text);
}
async function comparePicture(page, expected, name) {
  const difference = await page.waitForPicture(expected);
  if (difference) {
    fs.writeFileSync(path.join(work, name + ".actual.png"), await page.canvasPng());
    fail(`${name}: ${difference} (pictures kept in ${work})`);
  }
}

// The level tool's link opens the level under its name: played to its exit
// it looks as the headless game's run of the same level does.
async function linkOpensTheLevel(browser, server) {
  const link = tool("link", shortWorld).trim();
  check(/^#level=[A-Za-z0-9_-]+&name=SHORT$/.test(link), `the level tool's link is ${link}`);
  const expected = headless([shortWorld], "Enter wait 20", ["--level", "SHORT"]).shot;
  let page = await browser.open(server.url + "/index.html?seed=1&log" + link);
  await page.waitForText("Name: SHORT");
  await page.press("Enter", "You have done it!");
  await comparePicture(page, expected, "linked level");
  await page.finish();
}

// A link's level keeps its table and the replay of its best run under its
// fingerprint: the same link, opened again in a new page, finds the entry
// typed after a win, and so does a link of the same level under another
// name; a link of another level finds none. The data folder's own files
// stay as they were.
async function linkKeepsItsTable(browser, server) {
  const link = tool("link", shortWorld).trim().replace(/&name=.*/, "");
  const other = tool("link", costlierWorld).trim().replace(/&name=.*/, "");
  const before = await (async () => {
    const p = await browser.open(server.url + "/index.html?log");
    await p.waitForText("Select Choice and Press Enter");
    const files = await savedFiles(p);
    await p.finish();
    return files;
  })();
  // Plays the link's level from the menu to its exit and enters the name
  // into its table: the texts drawn from the table on, the records stored
  // and the data folder's files.
  async function win(hash, name) {
    const page = await browser.open(server.url + "/index.html?log" + hash);
    await page.waitForText("Select Choice and Press Enter");
    await page.press("Enter", "You have done it!");
    const since = page.texts.length;
    await page.press("Enter", "Top Scorers");
    await page.keyboard.type(name);
    await page.press("Enter", "Ok");
    const shown = page.texts.slice(since).map((t) => t.text);
    await page.press("Enter", "Select Choice and Press Enter");
    const stored = await page.evaluate(() => new Promise((resolve) => {
      const opening = indexedDB.open("morvantile", 1);
      opening.onsuccess = () => {
        const keys = opening.result.transaction("files").objectStore("files").getAllKeys();
        keys.onsuccess = () => { opening.result.close(); resolve(keys.result); };
      };
    }));
    const files = await savedFiles(page);
    await page.finish();
    return { shown, stored, files };
  }
  const first = await win(link, "Linked Player");
  const kept = first.stored.filter((key) => key.startsWith("/persist/morvantile/links/")).sort();
  check(kept.length === 3 && /\/links\/([0-9A-F]{6})\.HS$/.test(kept[0]) && /\/replays\/[0-9A-F]{6}\/1\.mvr$/.test(kept[1]) &&
        /\/index\.txt$/.test(kept[2]), `a linked level's run stored ${kept.join(", ") || "nothing"} under links/`);
  check(JSON.stringify(first.files.filter((f) => f !== "links")) === JSON.stringify(before),
        `a run of a linked level wrote into the data folder: ${first.files} (before: ${before})`);
  for (const [hash, name] of [[link, "Second Look"], [link + "&name=ELSE", "Third Look"]]) {
    const again = await win(hash, name);
    check(again.shown.includes("Linked Player"), `the link ${hash.slice(0, 24)}... opened again shows no table: ${again.shown.join(" | ")}`);
  }
  const another = await win(other, "Other Level");
  check(!another.shown.includes("Linked Player"), `another level's link shows the first one's table: ${another.shown.join(" | ")}`);
}

// The longest world file there is (every cell a run of its own, a title
// of 30 characters) still makes a link the browser opens.
async function longestLinkOpens(browser, server) {
  const rows = [];
  for (let y = 0; y < 28; y++) {
    let row = "";
    for (let x = 0; x < 40; x++) row += (y * 40 + x) % 2 ? "W" : " ";
    rows.push(y === 5 ? "*" + row.slice(1) : row);
  }
  const text = path.join(work, "longest.txt");
  fs.writeFileSync(text, "title: Every Cell Is a Run of Its Own\ngrid:\n" + rows.join("\n") + "\n");
  const world = path.join(work, "LONGEST.MVT");
  tool("encode", text, world);
  check(fs.statSync(world).size === 1167, `the longest level is ${fs.statSync(world).size} bytes, not 1167`);
  const link = server.url + "/index.html?log" + tool("link", world).trim();
  console.log(`the longest level's link: ${link.length - (server.url + "/index.html?log").length} characters after the page's address`);
  const page = await browser.open(link);
  await page.waitForText("Title: Every Cell Is a Run of Its Own");
  await page.finish();
}

// A replay link plays its run to the score it records; a run in the page
// leaves its replay to download, which records the same score.
async function replaysPlayAndDownload(browser, server) {
  const run = headless([shortWorld], "Enter wait 20 Enter", ["--level", "SHORT"]);
  const replay = fs.readFileSync(path.join(run.data, "replays", "last.mvr"));
  const score = /^score: (\d+)$/m.exec(replay.toString())[1];
  const base64url = replay.toString("base64").replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  let page = await browser.open(server.url + "/index.html?log#replay=" + base64url);
  await page.waitForText("You have done it!", { timeout: 30000 });
  await page.press("Enter", `You scored ${score}.`);
  await page.press("Enter");
  await page.waitForSelector("#ended", { state: "visible", timeout: 5000 });
  await page.finish();

  page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  await page.evaluate((bytes) => FS.writeFile("/persist/morvantile/SHORT.MVT", new Uint8Array(bytes)), [...fs.readFileSync(shortWorld)]);
  await page.press("l", "Enter filename to load:");
  await enterName(page, "SHORT", "Name: SHORT");
  await page.press("p", "You have done it!");
  await page.press("Enter", "Top Scorers");
  await page.waitForSelector("#download-replay:not([disabled])", { timeout: 5000 });
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-replay")]);
  const downloaded = fs.readFileSync(await download.path()).toString();
  check(new RegExp(`^score: ${score}$`, "m").test(downloaded), `the downloaded replay records another score:\n${downloaded}`);
  await page.finish();
}

// A damaged link starts without the level and shows the reader's message.
async function damagedLinksShowTheReadersMessage(browser, server) {
  const good = tool("link", shortWorld).trim().replace(/&name=.*/, "").slice("#level=".length);
  const middle = Math.floor(good.length / 2);
  const cases = [
    { link: "VjIwMQ", message: "File size doesn't match!" },
    { link: good.slice(0, middle) + (good[middle] === "A" ? "B" : "A") + good.slice(middle + 1), message: "Sorry, the world file is corrupted!" },
    { link: "", message: "File size doesn't match!" },
  ];
  for (const c of cases) {
    const page = await browser.open(server.url + "/index.html?log#level=" + c.link);
    await page.waitForText("No level is currently loaded.");
    await noteSays(page, c.message).catch(() => fail(`link ${c.link.slice(0, 20)}...: no "${c.message}" on the page`));
    page.errors = page.errors.filter((e) => !e.includes(c.message));  // the game's own message, on stderr
    await page.finish();
  }
}

// A level saved in the game joins the list at once; choosing it loads it.
// The level in memory downloads as the file the headless game saves after
// the same keys (with a wall placed in the World Builder).
async function listFollowsSavesAndLoads(browser, server) {
  const keys = "l Enter c W Esc";
  const saved = headless([firstWorld], keys + " s Backspace Backspace Backspace Backspace Backspace Backspace \"MINE\" Enter", ["/EDITOR"]);
  const page = await browser.open(server.url + "/index.html?editor&log");
  await page.waitForText("Select Choice and Press Enter");
  const bundled = fs.readdirSync(levelsDir).filter((f) => /^LEVEL\d+\.txt$/.test(f)).length;
  const rows = await page.waitForFunction((n) => {
    const names = [...document.querySelectorAll("#levels tr.level")].map((r) => r.cells[0].textContent);
    return names.length >= n && names;
  }, bundled).then((h) => h.jsonValue());
  check(rows.slice(0, bundled).every((name, i) => name === "LEVEL" + (i + 1)), `the list starts ${rows.slice(0, bundled)}`);
  const title = /^title: (.*)$/m.exec(fs.readFileSync(path.join(levelsDir, "LEVEL1.txt"), "utf8"))[1];
  check(await page.$eval("#levels tr.level", (r) => r.cells[1].textContent) === title, "LEVEL1's title is not in the list");

  // With no level in memory there is nothing to share or download.
  const disabled = () => page.evaluate(() => ["copy-link", "download-level"].map((id) => document.getElementById(id).disabled));
  check(JSON.stringify(await disabled()) === "[true,true]", `with no level the buttons are ${await disabled()}`);
  await page.press("l", "Enter filename to load:");
  await page.press("Enter", "File Name: LEVEL1");
  await page.waitForFunction(() => !document.getElementById("copy-link").disabled, null, { timeout: 5000 })
    .catch(() => fail("the share button stays disabled with LEVEL1 in memory"));
  check(JSON.stringify(await disabled()) === "[false,false]", `with LEVEL1 the buttons are ${await disabled()}`);
  await page.press("c", "World Builder");
  await page.waitForTimeout(300);
  await page.press("W");
  await page.waitForTimeout(300);
  await page.press("Escape", "Changes have not been saved.");
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#download-level")]);
  check(download.suggestedFilename() === "LEVEL1.MVT", `the download is called ${download.suggestedFilename()}`);
  const downloaded = path.join(work, "downloaded.MVT");
  await download.saveAs(downloaded);
  check(tool("decode", downloaded) === tool("decode", path.join(saved.data, "MINE.MVT")),
        "the downloaded level decodes to other text than the headless game's save");

  await page.click("#screen");
  await page.press("s", "Enter filename to save:");
  await enterName(page, "MINE", "File Name: MINE");
  await page.waitForSelector('#levels button[aria-label="Play MINE"]', { timeout: 5000 });
  // Each pack under its heading, as levels/packs.txt has them, then the
  // player's own levels under theirs.
  const packs = fs.readFileSync(path.join(levelsDir, "packs.txt"), "utf8").split("\n")
    .filter((line) => /^[^#\s].*:/.test(line)).map((line) => line.slice(0, line.indexOf(":")));
  const groups = await page.$$eval("#levels tbody", (bodies) => bodies.map((b) =>
    [b.rows[0].textContent, ...[...b.rows].slice(1).map((r) => r.cells[0].textContent)]));
  check(groups.length >= 2 && groups[0][0] === packs[0] && groups[0][1] === "LEVEL1",
        `the first group is ${groups[0]}, not ${packs[0]} from LEVEL1`);
  check(packs.slice(0, groups.length - 1).every((heading, i) => groups[i][0] === heading), `the headings are ${groups.map((g) => g[0])}`);
  check(JSON.stringify(groups[groups.length - 1]) === '["Your own levels","MINE"]', `the last group is ${groups[groups.length - 1]}`);
  await page.click('#levels button[aria-label="Play MINE"]');
  page.texts.length = 0;
  await page.waitForText("File Name: MINE");
  await page.finish();
}

// An uploaded level is saved under the name given and loads after a
// reload; a file the reader refuses is refused with its message.
async function uploadsLoadAfterAReload(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  await page.waitForSelector('#levels button[aria-label="Play LEVEL1"]');
  page.on("dialog", (dialog) => dialog.accept(dialog.type() === "prompt" ? "UPPED" : undefined));
  await page.setInputFiles("#upload", { name: "junk.mvt", mimeType: "application/octet-stream", buffer: Buffer.from("V201 junk") });
  await noteSays(page, "junk.mvt: File size doesn't match!").catch(() => fail("a refused upload shows no message"));
  await page.setInputFiles("#upload", { name: "short.mvt", mimeType: "application/octet-stream", buffer: fs.readFileSync(shortWorld) });
  await noteSays(page, "short.mvt is saved as UPPED.").catch(() => fail("the upload was not saved"));
  await page.reopen();
  await page.click('#levels button[aria-label="Play UPPED"]');
  page.texts.length = 0;
  await page.waitForText("Name: UPPED");
  await page.waitForText("Title: Short Run");
  await page.finish();
}

// A level uploaded over a bundled name shows no par (the par is the
// bundled level's), and the page offers the bundled level back: restored,
// it shows its par again.
async function parsBelongToTheBundledLevels(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  const row = '#levels tr:has(button[aria-label="Play LEVEL2"])';
  const par = () => page.$eval(row, (r) => r.cells[2].textContent);
  await page.waitForFunction((r) => document.querySelector(r) && document.querySelector(r).cells[2].textContent !== "", row,
                             { timeout: 5000 });
  const shipped = await par();
  const pars = fs.readFileSync(path.join(levelsDir, "pars.txt"), "utf8");
  check(new RegExp(`^LEVEL2\\s+${shipped}\\s`, "m").test(pars), `LEVEL2's par on the page is ${shipped}`);
  check(!(await page.$('#levels button[aria-label="Restore the bundled LEVEL2"]')), "the bundled LEVEL2 offers a restore");
  page.on("dialog", (dialog) => dialog.accept(dialog.type() === "prompt" ? "LEVEL2" : undefined));
  await page.setInputFiles("#upload", { name: "short.mvt", mimeType: "application/octet-stream", buffer: fs.readFileSync(shortWorld) });
  await noteSays(page, "short.mvt is saved as LEVEL2.").catch(() => fail("the upload over LEVEL2 was not saved"));
  await page.waitForSelector('#levels button[aria-label="Restore the bundled LEVEL2"]', { timeout: 5000 })
    .catch(() => fail("a replaced LEVEL2 offers no restore"));
  check(await par() === "", `a level in place of LEVEL2 shows the par ${await par()}`);
  await page.click('#levels button[aria-label="Restore the bundled LEVEL2"]');
  await noteSays(page, "LEVEL2 is the bundled level again.").catch(() => fail("the restore said nothing"));
  await page.waitForSelector('#levels button[aria-label="Restore the bundled LEVEL2"]', { state: "detached", timeout: 5000 });
  check(await par() === shipped, `the restored LEVEL2 shows the par ${await par()}`);
  await page.finish();
}

// An own level is renamed (a name the game refuses is asked for again),
// with its table and the replays of its best, and deleted with them, each
// after a question; the list follows, and what is stored after a reload
// holds nothing of the old name.
async function renameAndDelete(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  await page.evaluate((bytes) => FS.writeFile("/persist/morvantile/OWN.MVT", new Uint8Array(bytes)), [...fs.readFileSync(shortWorld)]);
  await page.press("l", "Enter filename to load:");
  await enterName(page, "OWN", "Name: OWN");
  await page.press("p", "You have done it!");
  await page.press("Enter", "Top Scorers");
  await page.keyboard.type("Owner");
  await page.press("Enter", "Ok");
  await page.press("Enter", "Select Choice and Press Enter");
  const kept = (name) => page.evaluate((n) => {
    const folder = "/persist/morvantile/replays/" + n;
    return FS.analyzePath(folder).exists ? FS.readdir(folder).filter((f) => !/^\.\.?$/.test(f)).sort().join(",") : "";
  }, name);
  check(await kept("OWN") === "1.mvr,index.txt", `the best run of OWN kept ${await kept("OWN")}`);
  const answers = ["bad/name", "MOVED"];
  const seen = [];
  page.on("dialog", (dialog) => {
    seen.push(dialog.type());
    dialog.accept(dialog.type() === "prompt" ? answers.shift() : undefined);
  });
  const row = (name) => `#levels tr:has(button[aria-label="Play ${name}"])`;
  await page.click(`#levels button[aria-label="Rename OWN"]`);
  await noteSays(page, "OWN is now MOVED.").catch(async () =>
    fail(`the rename says "${await page.$eval("#note", (n) => n.textContent)}"`));
  await page.waitForSelector(row("MOVED"), { timeout: 5000 });
  check(!(await page.$(row("OWN"))), "OWN is still listed after its rename");
  check(JSON.stringify(seen) === '["prompt","alert","prompt"]', `the rename asked ${seen}`);
  check(await page.$eval(row("MOVED"), (r) => r.cells[3].textContent) === /^score: (\d+)$/m.exec(
          headless([shortWorld], "Enter wait 20 Enter", ["--level", "SHORT"]).replayText)[1],
        "the renamed level lost its best score");
  await page.reopen();
  check(await kept("OWN") === "" && await kept("MOVED") === "1.mvr,index.txt",
        `after the rename OWN keeps "${await kept("OWN")}" and MOVED "${await kept("MOVED")}"`);
  const index = await page.evaluate(() => FS.readFile("/persist/morvantile/replays/MOVED/index.txt", { encoding: "utf8" }));
  check(/^level: MOVED /m.test(index) && /^1 1\.mvr \d+ Owner$/m.test(index), `the moved index:\n${index}`);
  await page.click(`#levels button[aria-label="Delete MOVED"]`);
  await page.waitForSelector(row("MOVED"), { state: "detached", timeout: 5000 });
  await page.reopen();
  const files = await savedFiles(page);
  check(!files.some((f) => /^(OWN|MOVED)\./.test(f)), `files left after the deletion: ${files}`);
  check(await kept("MOVED") === "", `replays left after the deletion: ${await kept("MOVED")}`);
  await page.finish();
}

// On a phone the key pad is there, the canvas fills the width, and the pad
// alone plays the first level to its exit and types a name into its table.
// The page's level list is the canvas list (F2): the same levels in the
// same order with the same titles, pars, bests and marks. A win of LEVEL1
// at par from the canvas list shows in both, and the list opens after it.
async function levelListsAgree(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  await page.press("F2", "Choose a Level");
  await page.keyboard.press("Home");
  await page.press("Enter", "ANTIGRAVITY:");
  await page.keyboard.press("2");
  await page.waitForText("You have done it!", { timeout: 60000 });
  await page.press("Enter", "Top Scorers");
  await page.keyboard.type("Lister");
  await page.press("Enter", "Ok");
  await page.press("Enter", "Solved! N: next level, LEVEL2");
  const pageRows = await page.waitForFunction(() => {
    const rows = [...document.querySelectorAll("#levels tr.level")].map((r) => [...r.cells].slice(0, 6).map((c) => c.textContent));
    return rows.length && rows[0][4] === "Solved at par" && rows;
  }, null, { timeout: 5000 }).then((h) => h.jsonValue());
  check(pageRows[0][0] === "LEVEL1" && pageRows[0][2] === "24" && pageRows[0][3] === "24", `the page shows LEVEL1 as ${pageRows[0]}`);
  check(/^Bring the ball/.test(pageRows[0][5]), `the page shows LEVEL1's goal as "${pageRows[0][5]}"`);

  const since = page.texts.length;
  await page.press("F2", "Choose a Level");
  await page.waitForText("Enter play", { since });
  const drawn = page.texts.slice(since);
  check(drawn.some((t) => t.text === "Name: LEVEL2"), "the list did not open on LEVEL2, the next unsolved level");
  // The canvas rows in view, from the first level's row down.
  const canvasRows = drawn.filter((t) => t.x === 16 && t.y >= 72).map((t) => t.text);
  check(canvasRows.length > 0, "no rows drawn on the canvas");
  canvasRows.forEach((text, i) => {
    const [name, title, par, best, mark] = pageRows[i];
    const marked = mark.startsWith("Solved at par") ? "*" : mark.startsWith("Solved") ? "+" : "";
    const want = `${marked.padStart(2)} ${name.padEnd(8)} ${title.slice(0, 23).padEnd(23)} ${par.padStart(3)} ${best.padStart(5)}`;
    if (text.trimEnd() !== want.trimEnd())
      fail(`canvas row ${i} "${text}" is not the page's ${JSON.stringify(pageRows[i])}`);
  });

  // The progress is in the browser's store: after a reload both lists
  // still have LEVEL1 solved at par.
  await page.reopen();
  await page.waitForFunction(() => {
    const row = document.querySelector("#levels tr.level");
    return row && row.cells[4].textContent === "Solved at par";
  }, null, { timeout: 5000 }).catch(() => fail("the page lost LEVEL1's progress in a reload"));
  const again = page.texts.length;
  await page.press("F2", "Choose a Level");
  await page.waitForText("Enter play", { since: again });
  check(page.texts.slice(again).some((t) => t.x === 16 && /^ \* LEVEL1 /.test(t.text)), "the canvas list lost LEVEL1's mark in a reload");
  await page.finish();
}

// Today's level (?today= sets the day): the canvas list, open while it is
// being made, shows how far that is and then the level the level tool makes
// of that day, with the par the tool proves; the page's list shows it first
// too; Enter plays it under the day's name, and the menu gives its par.
async function todaysLevelOnThePage(browser, server) {
  const made = execFileSync(levelTool, ["generate", "--daily", "2027-01-01", "--out", path.join(work, "today.txt")],
                            { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] }) + fs.readFileSync(path.join(work, "today.txt"), "utf8");
  const par = /^par: (\d+)/m.exec(made)[1];
  const title = /^title: (.*)$/m.exec(made)[1];
  const page = await browser.open(server.url + "/index.html?today=2027-01-01&log");
  await page.waitForText("Select Choice and Press Enter");
  const opened = page.texts.length;
  await page.press("F2", "Choose a Level");
  const row = `${"D-270101".padEnd(8)} ${title.padEnd(23)} ${par.padStart(3)}`;
  const shown = await page.waitForText(row, { since: opened, timeout: 120000 });
  console.log(`today's level of 2027-01-01 made on the page in ${((page.texts[shown].at - page.texts[opened].at) / 1000).toFixed(1)} s`);
  const progress = page.texts.slice(opened).filter((t) => t.x === 16 && t.text.includes("D-270101 Being made:"))
    .map((t) => +/Being made: (\d+) %/.exec(t.text)[1]);
  check(progress.length >= 1 && progress.every((p, i) => i === 0 || p > progress[i - 1]),
        `the list showed the making's progress as ${progress}`);
  const first = await page.waitForFunction(() => {
    const row = document.querySelector("#levels tr.level");
    return row && row.querySelector("button") && [...row.cells].slice(0, 3).map((c) => c.textContent);
  }, null, { timeout: 5000 }).then((h) => h.jsonValue());
  check(JSON.stringify(first) === JSON.stringify(["D-270101", title, par]), `the page's first row is ${first}`);
  // Home: the first row (the list opens on the first unsolved level after
  // the one played last, which another test may have left behind).
  await page.press("Home", "Name: D-270101");
  await page.press("Enter", "ANTIGRAVITY:");
  // Given up: "You are dead.", its Ok, the (empty) table, its Ok, the menu.
  const pressThen = async (key, ...texts) => {
    const since = page.texts.length;
    await page.keyboard.press(key);
    for (const text of texts) await page.waitForText(text, { since });
  };
  await pressThen("Escape", "You are dead.", "Ok");
  await pressThen("Enter", "Top Scorers", "Ok");
  await pressThen("Enter", "Name: D-270101", `Par: ${par}   Your best`);
  await page.finish();
}

async function keyPadPlaysOnATouchScreen() {
  const browser = await openBrowser(path.join(work, "touch-profile"), { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
  const server = await serve(webDir);
  try {
    const page = await browser.open(server.url + "/index.html?log");
    await page.waitForText("Select Choice and Press Enter");
    check(await page.isVisible("#pad"), "no key pad on a touch screen");
    const width = await page.$eval("#screen", (c) => c.getBoundingClientRect().width);
    check(width === 390, `the canvas is ${width} pixels wide on a 390 pixel wide screen`);
    const tap = async (label, text) => {
      const since = page.texts.length;
      await page.tap(`#pad button[aria-label="${label}"]`);
      if (text) await page.waitForText(text, { since });
    };
    await tap("L", "Enter filename to load:");
    await tap("Enter", "Name: LEVEL1");
    await tap("P", "ANTIGRAVITY:");
    // The first level's solution, the keys of its replay tapped one after
    // another: the level leaves more than a second for its one key.
    const replay = fs.readFileSync(path.join(__dirname, "..", "..", "levels", "solutions", "LEVEL1.mvr"), "utf8");
    const keys = replay.split("\nkeys:\n")[1].split("message:")[0].split("\n").filter(Boolean).map((l) => l.split(" ")[1]);
    const names = { Up: "Up", Down: "Down", Left: "Left", Right: "Right", Home: "Up and left", PgUp: "Up and right",
                    End: "Down and left", PgDn: "Down and right", Space: "Space", Enter: "Enter", Esc: "Esc" };
    for (const key of keys) await tap(names[key] || key);
    await page.waitForText("You have done it!", { timeout: 60000 });
    await tap("Enter", "Top Scorers");
    for (const c of "PAD") await tap(c);
    await tap("Enter", "Ok");
    check(page.texts.some((t) => /^pad$/i.test(t.text.trim())), "the name typed on the pad is not in the table");
    await page.finish();
  } finally {
    await browser.close();
    server.close();
  }
}

// Sound: no audio before the page's first key, the audio context made at
// the first effect after it and closed after the silence; the page's Sound
// button and the game's Q are one switch, kept over a reload.
async function soundWaitsForAKeyAndIsKept(browser, server) {
  const page = await browser.open(server.url + "/index.html?log");
  await page.waitForText("Select Choice and Press Enter");
  const open = () => page.evaluate(() => Module.sound.open());
  const toggle = () => page.evaluate(() => document.getElementById("sound-toggle").textContent);
  const opens = (want, timeout) => page.waitForFunction((w) => Module.sound.open() === w, want, { timeout });
  check(!(await open()), "audio before any key");
  check((await toggle()) === "Sound: on", `the toggle says ${await toggle()} at first`);
  await page.keyboard.press("Tab");  // the focus moves: a click
  await opens(true, 5000).catch(() => fail("no audio after a key's click"));
  await opens(false, 8000).catch(() => fail("the audio stayed open through the silence"));

  await page.click("#sound-toggle");
  check((await toggle()) === "Sound: off", `the toggle says ${await toggle()} after a click on it`);
  await page.focus("#screen");
  await page.keyboard.press("Tab");
  await new Promise((resolve) => setTimeout(resolve, 500));
  check(!(await open()), "audio while the sound is off");

  await page.reopen();
  check((await toggle()) === "Sound: off", "the switch was not kept over a reload");
  await page.focus("#screen");
  await page.keyboard.press("q");
  await page.waitForFunction(() => document.getElementById("sound-toggle").textContent === "Sound: on", null, { timeout: 5000 })
    .catch(() => fail("Q did not switch the page's sound on"));
  check(await page.evaluate(() => localStorage.getItem("morvantile-sound")) === "on", "Q's choice is not in the page's store");
  await page.finish();
}

// On a phone held upright and sideways: the picture as large as the room
// the pad leaves (it meets the stage's edges on one side), no key of the
// pad over it or off the screen, and every control of the page a touch
// target of at least 44 CSS pixels. Sideways, the pad's F2 starts the World
// Builder's test run and its Hint key shows a hint, which Enter closes.
async function phoneLayoutAndRunKeys() {
  for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
    const shape = viewport.width > viewport.height ? "sideways" : "upright";
    const browser = await openBrowser(path.join(work, "phone-" + shape), { hasTouch: true, isMobile: true, viewport });
    const server = await serve(webDir);
    try {
      const page = await browser.open(server.url + "/index.html?log&editor");
      await page.waitForText("Select Choice and Press Enter");
      const seen = await page.evaluate(() => {
        const box = (e) => e.getBoundingClientRect();
        const c = box(document.getElementById("screen")), stage = box(document.getElementById("stage"));
        const keys = [...document.querySelectorAll("#pad button")].map(box);
        const controls = [...document.querySelectorAll("button, input, select, a")]
          .filter((e) => box(e).width > 0 && (box(e).width < 44 || box(e).height < 44))
          .map((e) => `${e.id || e.getAttribute("aria-label") || e.textContent} ${box(e).width}x${box(e).height}`);
        return {
          canvas: [c.width, c.height],
          fills: Math.abs(c.width - stage.width) < 1 || Math.abs(c.height - stage.height) < 1,
          over: keys.filter((b) => b.left < c.right && b.right > c.left && b.top < c.bottom && b.bottom > c.top).length,
          off: keys.filter((b) => b.left < 0 || b.top < 0 || b.right > innerWidth + 0.5 || b.bottom > innerHeight + 0.5).length,
          controls,
        };
      });
      check(seen.fills, `${shape}: the picture ${seen.canvas} does not take the room the pad leaves`);
      check(Math.abs(seen.canvas[0] * 3 - seen.canvas[1] * 4) < 2, `${shape}: the picture ${seen.canvas} is not 4:3`);
      check(seen.canvas[1] > (shape === "sideways" ? 300 : 280), `${shape}: the picture is only ${seen.canvas[1]} pixels high`);
      check(seen.over === 0, `${shape}: ${seen.over} keys of the pad cover the picture`);
      check(seen.off === 0, `${shape}: ${seen.off} keys of the pad are off the screen`);
      check(seen.controls.length === 0, `${shape}: controls smaller than 44 pixels: ${seen.controls.join(", ")}`);
      if (shape === "sideways") {
        const tap = async (label, text) => {
          const since = page.texts.length;
          await page.tap(`#pad button[aria-label="${label}"]`);
          if (text) await page.waitForText(text, { since });
        };
        await tap("L", "Enter filename to load:");
        await tap("Enter", "Name: LEVEL1");
        await tap("C", "World Builder");
        await tap("F2", "ANTIGRAVITY:");
        await tap("Hint (H)", "Thinking...");
        await page.waitForText("Press any key.");
        check(page.texts.some((t) => /^Place (antigravity|a barricade|a bridge)$/.test(t.text)), "the hint names no command");
        await tap("Enter");
        await tap("Esc", "You are dead.");
      }
      await page.finish();
    } finally {
      await browser.close();
      server.close();
    }
  }
}

(async () => {
  const server = await serve(webDir);
  const browser = await openBrowser(path.join(work, "profile"));
  try {
    for (const test of [linkOpensTheLevel, linkKeepsItsTable, longestLinkOpens, replaysPlayAndDownload, damagedLinksShowTheReadersMessage, listFollowsSavesAndLoads, uploadsLoadAfterAReload, parsBelongToTheBundledLevels, renameAndDelete, soundWaitsForAKeyAndIsKept, levelListsAgree, todaysLevelOnThePage]) {
      await test(browser, server).catch((error) => fail(`${test.name}: ${error.message}`));
    }
  } finally {
    await browser.close();
    server.close();
  }
  await keyPadPlaysOnATouchScreen().catch((error) => fail(`keyPadPlaysOnATouchScreen: ${error.message}`));
  await phoneLayoutAndRunKeys().catch((error) => fail(`phoneLayoutAndRunKeys: ${error.message}`));
  if (failures === 0) fs.rmSync(work, { recursive: true, force: true });
  console.log(failures ? `${failures} failed` : "all passed");
  process.exit(failures ? 1 : 0);
})().catch((error) => {
  console.log("FAIL: " + (error.stack || error));
  process.exit(1);
});
