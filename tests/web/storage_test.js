// The browser's storage of the data folder (one IndexedDB record per file):
// a store the browser refuses leaves the old level in memory and stored; a
// read at start that fails twice is said on the page and stores nothing,
// one that fails once is retried; no temporary file is ever stored, also
// when the page is reloaded during a save; two tabs keep each other's
// saves and merge their tables of one level, and a level deleted in one
// leaves no table of the other's; the files that earlier versions stored (Emscripten's IDBFS) are
// still there, without their temporary files; a first visit stores the
// bundled levels in one transaction; keys pressed before the saved files
// are in wait for them; a page option the game refuses is shown on the
// page.
// Usage: node storage_test.js GAME LEVEL_TOOL WEB_FOLDER LEVELS_FOLDER
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { openBrowser, serve } = require("./web_support");

const [, , webDir, levelsDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "morvantile-storage-"));
let failures = 0;
function fail(message) {
  console.log("FAIL: " + message);
  failures++;
}
const titleOf = (name) => /^title: (.*)$/m.exec(fs.readFileSync(path.join(levelsDir, name + ".txt"), "utf8"))[1];
const temporary = (name) => /\.morvantile-\d+-\d+$|\.tmp-\d+-\d+$/.test(name);

// Each case gets a profile of its own, so that its visits start afresh.
let profiles = 0;
async function withProfile(test, server) {
  const browser = await openBrowser(path.join(work, "profile-" + ++profiles));
  try {
    await test(browser, server);
  } finally {
    await browser.close();
  }
}

async function enterName(page, name, text) {
  for (let i = 0; i < 8; i++) await page.keyboard.press("Backspace");
  for (const c of name) await page.keyboard.press(c);
  await page.press("Enter", text);
}
async function openEditor(browser, server, prepare) {
  const page = await browser.open(server.url + "/index.html?editor&log", prepare);
  await page.waitForText("Select Choice and Press Enter");
  return page;
}
// Loads a level; resolves with the texts drawn from the name entered to the
// menu drawn again.
async function load(page, name, text) {
  await page.press("l", "Enter filename to load:");
  const since = page.texts.length;
  await enterName(page, name, text);
  await page.waitForText("Select Choice and Press Enter", { since });
  return page.texts.slice(since).map((t) => t.text);
}
async function saveAs(page, name, text) {
  await page.press("s", "Enter filename to save:");
  await enterName(page, name, text);
}
// The names of the stored records, read from IndexedDB in the page.
const storedPaths = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const opening = indexedDB.open("morvantile");
  opening.onerror = () => reject(opening.error);
  opening.onsuccess = () => {
    const keys = opening.result.transaction("files").objectStore("files").getAllKeys();
    keys.onsuccess = () => { resolve(keys.result); opening.result.close(); };
    keys.onerror = () => reject(keys.error);
  };
}));
const savedFiles = (page) => page.evaluate(() => FS.readdir("/persist/morvantile"));
// The stored records of the level OWN: its world file, table and replays.
const ownPaths = (paths) => paths.filter((p) => /\/OWN\.|\/replays\/OWN\//.test(p));
// Writes OLD.MVT into the page's data folder as OWN.MVT and stores it.
const storeOwnLevel = (page) => page.evaluate(async (bytes) => {
  FS.writeFile("/persist/morvantile/OWN.MVT", new Uint8Array(bytes));
  await Module.storage.store(["/persist/morvantile/OWN.MVT"]);
}, [...fs.readFileSync(path.join(work, "OLD.MVT"))]);
// After "You have done it!": enters name in the table and goes back to the menu.
async function signTable(page, name) {
  await page.press("Enter", "Top Scorers");
  for (const c of name) await page.keyboard.press(c);
  await page.press("Enter", "Ok");
  await page.press("Enter", "Select Choice and Press Enter");
}

// Every put of IndexedDB throws while window.refusePuts is set.
function refusablePuts() {
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (...args) {
    if (window.refusePuts) throw new DOMException("refused for the test", "QuotaExceededError");
    return put.apply(this, args);
  };
}

async function refusedStoreKeepsTheOldLevel(browser, server) {
  const page = await openEditor(browser, server, refusablePuts);
  const title = titleOf("LEVEL1");
  await load(page, "LEVEL1", "File Name: LEVEL1");
  await saveAs(page, "MINE", "File Name: MINE");
  // A new title, saved under the level's own name while the store refuses.
  await page.evaluate(() => { window.refusePuts = true; });
  await page.press("c", "World Builder");
  await page.press("F6", "Enter Level Title:");
  for (const c of "Refused") await page.keyboard.press(c);
  await page.keyboard.press("Enter");
  await page.press("Escape", "Changes have not been saved.");
  await page.press("s", "Enter filename to save:");
  await page.press("Enter", "Can't write to file!");
  await page.press("Enter", "Select Choice and Press Enter");
  await page.press("l", "Erase the level in memory ?");
  await page.press("y", "Enter filename to load:");
  const since = page.texts.length;
  await page.press("Enter", "File Name: MINE");
  await page.waitForText("Select Choice and Press Enter", { since });
  // (Texts are matched in part: the new title begins with the old one.)
  const loaded = page.texts.slice(since).map((t) => t.text);
  if (!loaded.includes("Game Title: " + title)) fail(`after a refused store MINE in memory shows ${JSON.stringify(loaded)}`);
  // A later save of another level that the browser takes stores only that.
  await page.evaluate(() => { window.refusePuts = false; });
  await saveAs(page, "OTHER", "File Name: OTHER");
  await page.reopen();
  const shown = await load(page, "MINE", "File Name: MINE");
  if (!shown.includes("Game Title: " + title)) fail(`after a refused store MINE shows ${JSON.stringify(shown)}`);
  await page.close();
}

async function failedReadStoresNothing(browser, server) {
  let page = await openEditor(browser, server);
  await load(page, "LEVEL1", "File Name: LEVEL1");
  await saveAs(page, "MINE", "File Name: MINE");
  await page.close();
  // Every open of IndexedDB fails in this visit: the page says so, the
  // bundled levels are there to play, and a save is refused.
  page = await openEditor(browser, server, () => {
    indexedDB.open = () => { throw new DOMException("refused for the test", "UnknownError"); };
  });
  if (!(await page.isVisible("#storage-note"))) fail("a failed read at start is not shown on the page");
  await load(page, "LEVEL1", "File Name: LEVEL1");
  await saveAs(page, "LOST", "Can't write to file!");
  await page.close();
  // One failed open is tried again, and the next visit finds everything.
  page = await openEditor(browser, server, () => {
    const open = indexedDB.open.bind(indexedDB);
    let calls = 0;
    indexedDB.open = (...args) => {
      if (calls++ === 0) throw new DOMException("refused for the test", "UnknownError");
      return open(...args);
    };
  });
  if (await page.isVisible("#storage-note")) fail("a read that worked the second time is shown as failed");
  const files = await savedFiles(page);
  if (!files.includes("MINE.MVT") || !files.includes("LEVEL1.MVT") || files.includes("LOST.MVT"))
    fail(`after a failed visit the folder holds ${files.join(" ")}`);
  await page.close();
}

async function noTemporaryFileIsStored(browser, server) {
  const page = await openEditor(browser, server);
  await load(page, "LEVEL1", "File Name: LEVEL1");
  await saveAs(page, "MINE", "File Name: MINE");
  // A save, and the page reloaded while it is on its way.
  await page.press("s", "Enter filename to save:");
  for (let i = 0; i < 8; i++) await page.keyboard.press("Backspace");
  for (const c of "SECOND") await page.keyboard.press(c);
  await page.keyboard.press("Enter");
  await page.reopen();
  const stored = await storedPaths(page);
  const files = await savedFiles(page);
  if (!stored.includes("/persist/morvantile/MINE.MVT")) fail(`MINE is not stored: ${stored.join(" ")}`);
  for (const name of [...stored, ...files]) if (temporary(name)) fail(`a temporary file is kept: ${name}`);
  await page.close();
}

async function twoTabsKeepEachOthersSaves(browser, server) {
  const first = await openEditor(browser, server);
  const second = await openEditor(browser, server);
  for (const [page, name] of [[first, "FIRST"], [second, "SECOND"]]) {
    await load(page, "LEVEL1", "File Name: LEVEL1");
    await saveAs(page, name, "File Name: " + name);
  }
  await first.reopen();
  const files = await savedFiles(first);
  for (const name of ["FIRST.MVT", "SECOND.MVT"]) if (!files.includes(name)) fail(`two tabs: ${name} is gone`);
  await first.close();
  await second.close();
}

// A level deleted in one tab while another tab plays it: the run's table
// and best replay are not stored, so no table outlives its level.
async function deletedLevelKeepsNoTable(browser, server) {
  const first = await browser.open(server.url + "/index.html?log");
  await first.waitForText("Select Choice and Press Enter");
  await storeOwnLevel(first);
  const second = await browser.open(server.url + "/index.html?log#load=OWN");
  await second.waitForText("Name: OWN");
  await second.press("Enter", "You have done it!");
  // The first tab deletes the level, as its Delete button does.
  await first.evaluate(async () => {
    FS.unlink("/persist/morvantile/OWN.MVT");
    await Module.storage.store(["/persist/morvantile/OWN.MVT"]);
  });
  await signTable(second, "Late");
  const left = ownPaths(await storedPaths(second));
  if (left.length) fail(`a level deleted in another tab left ${left.join(", ")}`);
  await first.close();
  await second.close();
}

// A level deleted in one tab after another tab stored its table: the
// Delete button takes the stored table and best replay along, though the
// deleting tab never read them.
async function deleteTakesAnotherTabsTable(browser, server) {
  const setup = await browser.open(server.url + "/index.html?log");
  await setup.waitForText("Select Choice and Press Enter");
  await storeOwnLevel(setup);
  await setup.close();
  const first = await browser.open(server.url + "/index.html?log");
  await first.waitForText("Select Choice and Press Enter");
  const second = await browser.open(server.url + "/index.html?log#load=OWN");
  await second.waitForText("Name: OWN");
  await second.press("Enter", "You have done it!");
  await signTable(second, "Early");
  const stored = ownPaths(await storedPaths(second));
  if (stored.length !== 4) fail(`the second tab stored ${stored.join(", ")}, not OWN with its table and replay`);
  first.on("dialog", (dialog) => dialog.accept());
  await first.click(`#levels button[aria-label="Delete OWN"]`);
  await first.waitForFunction(() => document.getElementById("note").textContent.includes("OWN is deleted."), null,
                              { timeout: 5000 });
  const left = ownPaths(await storedPaths(first));
  if (left.length) fail(`a level deleted in one tab left another tab's ${left.join(", ")}`);
  await first.close();
  await second.close();
}

// Two tabs play the same level and both enter its table: the second tab's
// table, written from the copy it read at its start, keeps the first tab's
// entry, and each entry keeps its own run's replay, though both tabs
// numbered theirs 1.mvr. A further tab of the profile finds the merged table.
async function twoTabsMergeTheirTables(browser, server) {
  const records = (page) => page.evaluate(() => new Promise((resolve) => {
    const opening = indexedDB.open("morvantile", 1);
    opening.onsuccess = () => {
      const files = opening.result.transaction("files").objectStore("files");
      const keys = files.getAllKeys(), values = files.getAll();
      values.onsuccess = () => {
        opening.result.close();
        resolve(keys.result.map((key, i) => [key, [...values.result[i]]]));
      };
    };
  }));
  const setup = await browser.open(server.url + "/index.html?log");
  await setup.waitForText("Select Choice and Press Enter");
  await storeOwnLevel(setup);
  await setup.close();
  // Different seeds give the two runs different replays.
  const tabs = [];
  for (const seed of [1, 2]) {
    const page = await browser.open(server.url + `/index.html?log&seed=${seed}#load=OWN`);
    await page.waitForText("Name: OWN");
    tabs.push(page);
  }
  const replays = [];
  for (const [page, name] of [[tabs[0], "First"], [tabs[1], "Second"]]) {
    await page.press("Enter", "You have done it!");
    await signTable(page, name);
    replays.push(Buffer.from(await page.evaluate(() => [...FS.readFile("/persist/morvantile/replays/last.mvr")])));
  }
  if (replays[0].equals(replays[1])) fail("two tabs: the two runs' replays are the same");
  const later = await browser.open(server.url + "/index.html?log");
  await later.waitForText("Select Choice and Press Enter");
  // The stored files of the level, read by the level tool.
  const folder = path.join(work, "merged");
  for (const [key, bytes] of await records(later)) {
    const m = /^\/persist\/morvantile\/((?:OWN\.|replays\/OWN\/).*)$/.exec(key);
    if (!m) continue;
    fs.mkdirSync(path.dirname(path.join(folder, m[1])), { recursive: true });
    fs.writeFileSync(path.join(folder, m[1]), Buffer.from(bytes));
  }
  await later.close();
  const { execFileSync } = require("child_process");
  const shown = execFileSync(process.argv[3], ["scores", path.join(folder, "OWN.MVT")], { encoding: "utf8" });
  const files = {};
  for (const name of ["First", "Second"]) {
    const line = shown.split("\n").find((l) => l.includes(name)) || "";
    const file = /(\d+\.mvr)/.exec(line);
    if (!file) {
      fail(`two tabs: the merged table has no ${name} with a replay:\n${shown}`);
      continue;
    }
    files[name] = file[1];
  }
  if (files.First && files.Second) {
    const kept = (name) => fs.readFileSync(path.join(folder, "replays", "OWN", files[name]));
    if (!kept("First").equals(replays[0]) || !kept("Second").equals(replays[1]))
      fail(`two tabs: the entries' replays were swapped or lost (${files.First}, ${files.Second})`);
  }
  for (const page of tabs) await page.close();
}

// The layout of Emscripten's IDBFS, as the page stored the data folder
// before: one database named after the mount, every folder and file keyed
// by its path, a temporary file of a save caught on its way among them.
async function earlierLayoutIsRead(browser, server) {
  const level = [...fs.readFileSync(path.join(work, "OLD.MVT"))];
  const empty = await browser.open(server.url + "/empty.html");
  await empty.evaluate((bytes) => new Promise((resolve, reject) => {
    const opening = indexedDB.open("/persist", 21);
    opening.onupgradeneeded = () => opening.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const transaction = opening.result.transaction("FILE_DATA", "readwrite");
      const store = transaction.objectStore("FILE_DATA");
      const when = new Date();
      store.put({ timestamp: when, mode: 16877 }, "/persist");
      store.put({ timestamp: when, mode: 16877 }, "/persist/morvantile");
      store.put({ timestamp: when, mode: 33206, contents: new Uint8Array(bytes) }, "/persist/morvantile/OLD.MVT");
      store.put({ timestamp: when, mode: 33206, contents: new Uint8Array(3) }, "/persist/morvantile/OLD.MVT.tmp-42-0");
      transaction.oncomplete = () => { opening.result.close(); resolve(); };
      transaction.onerror = () => reject(transaction.error);
    };
  }), level);
  await empty.close();
  const page = await openEditor(browser, server);
  const shown = await load(page, "OLD", "File Name: OLD");
  if (!shown.includes("Game Title: Short Run")) fail(`the earlier layout's OLD shows ${JSON.stringify(shown)}`);
  const files = await savedFiles(page);
  if (files.some(temporary)) fail(`the earlier layout's temporary file came along: ${files.join(" ")}`);
  if (!files.includes("LEVEL1.MVT")) fail("the bundled levels were not added beside the earlier layout's files");
  await page.close();
}

async function firstVisitSeedsInOneStore(browser, server) {
  const page = await browser.open(server.url + "/index.html?log", () => {
    window.writes = 0;
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
      if (mode === "readwrite") window.writes++;
      return transaction.call(this, names, mode, ...rest);
    };
  });
  await page.waitForText("Select Choice and Press Enter");
  const writes = await page.evaluate(() => window.writes);
  const stored = await storedPaths(page);
  if (writes !== 1) fail(`a first visit stored in ${writes} transactions`);
  if (!stored.includes("/persist/morvantile/LEVEL1.MVT")) fail(`a first visit stored ${stored.join(" ")}`);
  await page.finish();
}

// The first picture does not wait for the saved files, but the game's keys
// do: while the browser's storage is held back, the menu is shown and a key
// pressed stays unread; once the files are in, it opens the load dialog,
// which finds the level an earlier visit saved.
async function keysWaitForTheSavedFiles(browser, server) {
  let page = await browser.open(server.url + "/index.html?log");
  await storeOwnLevel(page);
  await page.close();
  page = await browser.open(server.url + "/index.html?log", () => {
    const open = indexedDB.open.bind(indexedDB);
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    window.releaseStorage = () => release();
    // The saved files' database opens only once released: a stand-in
    // request that hands on the real one's events.
    indexedDB.open = (...args) => {
      if (args[0] !== "morvantile") return open(...args);
      const opening = {};
      held.then(() => {
        const real = open(...args);
        for (const name of ["result", "transaction", "error"])
          Object.defineProperty(opening, name, { get: () => real[name] });
        real.onupgradeneeded = (event) => opening.onupgradeneeded && opening.onupgradeneeded(event);
        real.onsuccess = (event) => opening.onsuccess(event);
        real.onerror = (event) => opening.onerror(event);
      });
      return opening;
    };
  }, { waitForFolder: false });
  await page.waitForText("Select Choice and Press Enter");
  await page.keyboard.press("l");
  await new Promise((resolve) => setTimeout(resolve, 500));
  if (page.texts.some((t) => t.text.includes("Enter filename to load:")))
    fail("a key was read before the saved files were in");
  await page.evaluate(() => window.releaseStorage());
  await page.waitForText("Enter filename to load:");
  await enterName(page, "OWN", "Name: OWN");
  const stored = await storedPaths(page);
  if (!stored.includes("/persist/morvantile/OWN.MVT")) fail(`after a held start the store holds ${stored.join(" ")}`);
  await page.finish();
}

async function refusedPageOptionIsShown(browser, server) {
  const page = await browser.open(server.url + "/index.html?seed=abc");
  await page.waitForSelector("#ended", { state: "visible", timeout: 10000 });
  const note = await page.textContent("#note");
  if (!note.includes("--seed needs a whole number")) fail(`a bad ?seed= shows "${note}" on the page`);
  await page.close();
}

(async () => {
  const { execFileSync } = require("child_process");
  execFileSync(process.argv[3], ["encode", path.join(__dirname, "short_run.txt"), path.join(work, "OLD.MVT")]);
  const server = await serve(webDir);
  try {
    for (const test of [refusedStoreKeepsTheOldLevel, failedReadStoresNothing, noTemporaryFileIsStored,
                        twoTabsKeepEachOthersSaves, twoTabsMergeTheirTables, deletedLevelKeepsNoTable, deleteTakesAnotherTabsTable, earlierLayoutIsRead, firstVisitSeedsInOneStore,
                        keysWaitForTheSavedFiles, refusedPageOptionIsShown]) {
      await withProfile(test, server).catch((error) => fail(`${test.name}: ${error.message}`));
    }
  } finally {
    server.close();
  }
  if (failures === 0) fs.rmSync(work, { recursive: true, force: true });
  else console.log(`kept ${work}`);
  process.exit(failures ? 1 : 0);
})().catch((error) => {
  console.log("FAIL: " + (error.stack || error));
  process.exit(1);
});
