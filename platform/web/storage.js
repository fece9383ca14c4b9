// The data folder's files in the browser. The program works on them in
// memory under /persist; IndexedDB keeps each one as a record of its own
// (key: the file's path, value: its bytes), so that a save stores exactly
// the file it changed, after it is complete, and removing a file removes
// exactly its record. Two tabs therefore never undo each other's saves, and
// a temporary file never reaches the store.
//
// At start every record is read (while the wasm is fetched and compiled;
// retried once; when that fails too, nothing is stored in this visit, so
// nothing saved earlier can be overwritten, and the page is told), and put
// into memory when the game asks for them: Module.storage.ready(), which the
// game awaits once its first picture is up (or before it, when the page's
// address names a level). Module.storage.folderReady resolves once the game
// has made its data folder ready (or has ended before). The files that
// earlier versions stored through Emscripten's IDBFS (one database named
// after the mount) are moved over once, when the store is still empty.
//
// Module.storage.store(paths) stores the paths as they are in memory now (a
// file that is gone is removed), all in one transaction; it resolves to
// false when the browser refused, and at once when storage is unavailable.
// A level's table among them is merged with the one stored by another tab
// in the same transaction (see mergeStoredTable).
(function () {
  const root = "/persist";
  const databaseName = "morvantile";
  const storeName = "files";
  const oldDatabaseName = "/persist";
  const oldStoreName = "FILE_DATA";

  let database = null;  // null: nothing is stored in this visit
  let markFolderReady;
  Module["storage"] = {
    available: false,
    store: store,
    ready: ready,
    folderReady: new Promise((resolve) => { markFolderReady = resolve; }),
    markFolderReady: () => markFolderReady(),
  };

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function finished(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onabort = transaction.onerror = () => reject(transaction.error || new Error("transaction aborted"));
    });
  }

  function report(error) {
    console.error("morvantile: the browser's storage: " + error);
  }

  // A temporary file of a save: this version's hidden .NAME.morvantile-PID-N,
  // or NAME.tmp-PID-N of earlier versions, whose IDBFS stored it whenever it
  // happened to exist during a store.
  function isTemporary(path) {
    const name = path.slice(path.lastIndexOf("/") + 1);
    return /^\..*\.morvantile-\d+-\d+$/.test(name) || /\.tmp-\d+-\d+$/.test(name);
  }

  // Whether a file stands at path in memory, by its folder's own list: a
  // file replaced by a rename stays findable by name after the new one is
  // removed (FS.analyzePath and FS.stat still see it), so a removed table
  // would be stored again as an empty file.
  function inMemory(path) {
    const slash = path.lastIndexOf("/");
    try {
      if (!FS.readdir(path.slice(0, slash) || "/").includes(path.slice(slash + 1))) return false;
    } catch (error) {
      return false;
    }
    const found = FS.analyzePath(path);
    return found.exists && FS.isFile(found.object.mode);
  }
  Module["storage"].inMemory = inMemory;

  // The world file a table (NAME.HS) or a best run's replay
  // (replays/NAME/...) belongs to; "" for any other file. The tables of
  // shared levels, kept under their fingerprints in links/ of the data
  // folder, belong to no world file.
  function levelOf(path) {
    const m = /^(.*)\/(?:replays\/([^/]+)\/[^/]+|([^/]+)\.HS)$/.exec(path);
    return m && !m[1].endsWith("/links") ? m[1] + "/" + (m[2] || m[3]) + ".MVT" : "";
  }

  function writeIntoMemory(path, bytes) {
    let folder = "";
    for (const part of path.split("/").slice(1, -1)) {
      folder += "/" + part;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    }
    FS.writeFile(path, bytes);
  }

  // Whether the old layout's database may exist: asked of the browser's
  // list of databases where it has one, which spares a first visit opening
  // (and so creating) a database only to find it empty.
  async function mayHaveOldLayout() {
    if (typeof indexedDB.databases !== "function") return true;
    try {
      return (await indexedDB.databases()).some((info) => info.name === oldDatabaseName);
    } catch (error) {
      return true;
    }
  }

  // The files of the old layout, or [] when there is none.
  async function readOldLayout() {
    if (!(await mayHaveOldLayout())) return [];
    let fresh = false;
    const opening = indexedDB.open(oldDatabaseName);
    // No such database: abort its creation rather than leave an empty one.
    opening.onupgradeneeded = () => {
      fresh = true;
      opening.transaction.abort();
    };
    let old;
    try {
      old = await request(opening);
    } catch (error) {
      if (fresh) return [];
      throw error;
    }
    try {
      if (!old.objectStoreNames.contains(oldStoreName)) return [];
      const store = old.transaction(oldStoreName, "readonly").objectStore(oldStoreName);
      const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
      const files = [];
      keys.forEach((key, i) => {
        const value = values[i];
        if (typeof key === "string" && key.startsWith(root + "/") && !isTemporary(key) && value &&
            value.contents && FS.isFile(value.mode))
          files.push([key, new Uint8Array(value.contents)]);
      });
      return files;
    } finally {
      old.close();
    }
  }

  // Every stored file as [path, bytes] with the database they came from;
  // throws when the browser refuses.
  async function read() {
    const opening = indexedDB.open(databaseName, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(storeName);
    const db = await request(opening);
    try {
      const store = db.transaction(storeName, "readonly").objectStore(storeName);
      const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
      let files = keys.map((key, i) => [key, values[i]]);
      if (files.length === 0) {
        files = await readOldLayout();
        if (files.length) {
          const moving = db.transaction(storeName, "readwrite");
          for (const file of files) moving.objectStore(storeName).put(file[1], file[0]);
          await finished(moving);
        }
      }
      return { db: db, files: files };
    } catch (error) {
      db.close();
      throw error;
    }
  }

  // The reading starts with the script, so the browser reads the store
  // while it fetches and compiles the wasm and while the game starts. null
  // when the store cannot be read.
  const reading = (async () => {
    for (let attempt = 1; attempt <= 2; attempt++) {
      try {
        return await read();
      } catch (error) {
        report("cannot read the saved files (attempt " + attempt + "): " + error);
      }
    }
    return null;
  })();

  function putIntoMemory(stored) {
    try {
      // (No destructuring in loops: this emscripten's optimizer mangles it.)
      for (const file of stored.files)
        if (typeof file[0] === "string" && file[0].startsWith(root + "/") && !isTemporary(file[0]) &&
            file[1] instanceof Uint8Array)
          writeIntoMemory(file[0], file[1]);
      database = stored.db;
    } catch (error) {
      stored.db.close();
      report("cannot read the saved files: " + error);
    }
  }

  // A level's table (NAME.HS, in the format of docs/high-score-format.md)
  // as {name, fingerprint, entries: [{name, score}]}; null when the bytes
  // hold no table or a damaged one.
  function decodeTable(bytes) {
    const at = (i) => (i < bytes.length ? bytes[i] : 0);
    const word = (i) => (at(i) | (at(i + 1) << 8) | (at(i + 2) << 16) | (at(i + 3) << 24));
    const printable = (c) => c >= 32 && c <= 126;
    const key = at(0);
    let name = "", zero = 0;
    for (let i = 1; i < 30 && !zero; i++) {
      const c = at(i) ^ ((key + 13 * i) & 255);
      if (c === 0) zero = i;
      else if (printable(c)) name += String.fromCharCode(c);
      else return null;
    }
    if (!zero || zero + 3 > 29) return null;
    const fingerprint = (at(zero + 1) ^ key) | ((at(zero + 2) ^ key) << 8) | ((at(zero + 3) ^ key) << 16);
    const scoreKey = word(30);
    const entries = [];
    for (let r = 1; r <= 10; r++) {
      const start = 34 * r;
      let empty = true;
      for (let k = 0; k < 30; k++) if (at(start + k)) empty = false;
      if (empty) break;
      let entry = "";
      for (let k = 30; k >= 1; k--) {
        const c = at(start + k - 1) ^ ((at(k - 1) + 13 * k) & 255);
        if (c === 0) break;
        if (!printable(c)) return null;
        entry += String.fromCharCode(c);
      }
      const score = word(start + 30) ^ scoreKey;
      if (score < 0 || score > 99999999 || (entries.length && score < entries[entries.length - 1].score)) return null;
      entries.push({ name: entry, score: score });
    }
    return { name: name, fingerprint: fingerprint, entries: entries };
  }

  // The bytes of a table: fresh keys, one record per entry.
  function encodeTable(table) {
    const count = Math.min(table.entries.length, 10);
    const bytes = new Uint8Array(34 * (count + 1));
    crypto.getRandomValues(bytes.subarray(0, 34));
    bytes[33] &= 127;  // scoreKey: 0 to 2^31 - 1
    const key = bytes[0], length = table.name.length;
    for (let i = 1; i <= length + 1; i++)
      bytes[i] = (i <= length ? table.name.charCodeAt(i - 1) : 0) ^ ((key + 13 * i) & 255);
    for (let j = 0; j < 3; j++) bytes[length + 2 + j] = ((table.fingerprint >> (8 * j)) & 255) ^ key;
    const scoreKey = bytes[30] | (bytes[31] << 8) | (bytes[32] << 16) | (bytes[33] << 24);
    for (let r = 1; r <= count; r++) {
      const entry = table.entries[r - 1], start = 34 * r, n = entry.name.length;
      for (let k = 1; k <= 30; k++) {
        const c = 31 - k <= n ? entry.name.charCodeAt(30 - k) : 0;
        bytes[start + k - 1] = c ^ ((bytes[k - 1] + 13 * k) & 255);
      }
      const score = entry.score ^ scoreKey;
      for (let j = 0; j < 4; j++) bytes[start + 30 + j] = (score >> (8 * j)) & 255;
    }
    return bytes;
  }

  // The replay file of each entry an index (replays/NAME/index.txt) names,
  // keyed by "score name"; {} for an index of another level or none.
  function readIndex(bytes, table) {
    const files = {};
    if (!bytes) return files;
    const lines = new TextDecoder().decode(bytes).split("\n").map((line) => line.replace(/\r$/, ""));
    const level = table.name + " " + table.fingerprint.toString(16).padStart(6, "0");
    if (lines[0] !== "morvantile best replays 1" || lines[1] !== "level: " + level) return files;
    for (const line of lines.slice(2)) {
      const m = /^\d+ (\d{1,6}\.mvr|-) (\d+) (.+)$/.exec(line);
      if (m && m[1] !== "-") files[m[2] + " " + m[3]] = m[1];
    }
    return files;
  }

  function formatIndex(table, files) {
    let text = "morvantile best replays 1\nlevel: " + table.name + " " +
               table.fingerprint.toString(16).padStart(6, "0") + "\n";
    table.entries.forEach((e, i) => {
      text += (i + 1) + " " + (files[i] || "-") + " " + e.score + " " + e.name + "\n";
    });
    return new TextEncoder().encode(text);
  }

  function readMemory(path) {
    return inMemory(path) ? FS.readFile(path) : null;
  }

  // Another tab may have written the same level's table since this tab read
  // it: the table in memory (just written here) and the stored one become
  // the ten best of both, in the table's order (a lower score first; of
  // equal scores this tab's, the newer, first; a name only once, with its
  // better score), each entry keeping its replay. The stored entries'
  // replays come into memory under numbers this tab does not use. The
  // result is written into memory; returns the paths that changed there.
  function mergeStoredTable(path, storedBytes, stored) {
    const mine = decodeTable(FS.readFile(path));
    const theirs = storedBytes ? decodeTable(storedBytes) : null;
    if (!mine || !theirs || mine.name !== theirs.name || mine.fingerprint !== theirs.fingerprint) return [];
    const folder = path.slice(0, path.lastIndexOf("/")) + "/replays/" + mine.name;
    const myFiles = readIndex(readMemory(folder + "/index.txt"), mine);
    const storedIndex = stored[folder + "/index.txt"];
    const theirFiles = readIndex(storedIndex, theirs);
    const both = mine.entries.map((e) => ({ entry: e, file: myFiles[e.score + " " + e.name], mine: true }))
      .concat(theirs.entries.map((e) => ({ entry: e, file: theirFiles[e.score + " " + e.name], mine: false })));
    both.sort((a, b) => a.entry.score - b.entry.score || (b.mine ? 1 : 0) - (a.mine ? 1 : 0));
    const merged = [];
    for (const c of both)
      if (merged.length < 10 && !merged.some((m) => m.entry.name === c.entry.name)) merged.push(c);
    if (merged.every((m) => m.mine) && merged.length === mine.entries.length) return [];

    const changed = [path];
    let inFolder = [];
    try {
      inFolder = FS.readdir(folder).filter((f) => f !== "." && f !== "..");
    } catch (error) {}
    const taken = new Set(inFolder);
    merged.forEach((m) => { if (m.mine && m.file) taken.add(m.file); });
    let next = 1;
    for (const m of merged) {
      if (m.mine || !m.file || !(folder + "/" + m.file in stored)) {
        if (!m.mine) m.file = undefined;
        continue;
      }
      while (taken.has(next + ".mvr")) next++;
      const file = next + ".mvr";
      taken.add(file);
      writeIntoMemory(folder + "/" + file, stored[folder + "/" + m.file]);
      changed.push(folder + "/" + file);
      m.file = file;
    }
    const table = { name: mine.name, fingerprint: mine.fingerprint, entries: merged.map((m) => m.entry) };
    FS.writeFile(path, encodeTable(table));
    const files = merged.map((m) => m.file);
    if (files.some((f) => f)) {
      writeIntoMemory(folder + "/index.txt", formatIndex(table, files));
    } else if (inMemory(folder + "/index.txt")) {
      FS.unlink(folder + "/index.txt");
    }
    changed.push(folder + "/index.txt");
    // This tab's replays of entries pushed out go.
    for (const f of inFolder)
      if (f !== "index.txt" && !files.includes(f)) {
        FS.unlink(folder + "/" + f);
        changed.push(folder + "/" + f);
      }
    return changed;
  }

  function store(paths) {
    if (!database) return Promise.resolve(false);
    let transaction;
    try {
      transaction = database.transaction(storeName, "readwrite");
      const files = transaction.objectStore(storeName);
      // A level's table is read back from the store before anything of its
      // level is written, in this same transaction, and merged with the
      // stored one (another tab's entries stay); the stored replays kept
      // with it that the merged table no longer names are removed.
      const tables = paths.filter((path) => /\.HS$/.test(path) && inMemory(path));
      let pending = tables.length;
      const write = () => writePaths(files, paths);
      if (!pending) write();
      for (const path of tables) {
        const folder = path.slice(0, path.lastIndexOf("/")) + "/replays/" + path.slice(path.lastIndexOf("/") + 1, -3);
        const range = IDBKeyRange.bound(folder + "/", folder + "/\uffff");
        const table = files.get(path);
        const keys = files.getAllKeys(range);
        const values = files.getAll(range);
        values.onsuccess = () => {
          const stored = {};
          keys.result.forEach((key, i) => { stored[key] = values.result[i]; });
          for (const changed of mergeStoredTable(path, table.result, stored))
            if (!paths.includes(changed)) paths.push(changed);
          for (const key of keys.result)
            if (!inMemory(key) && !paths.includes(key)) paths.push(key);
          if (--pending === 0) write();
        };
      }
    } catch (error) {
      report(error);
      try {
        if (transaction) transaction.abort();
      } catch (ignored) {}
      return Promise.resolve(false);
    }
    return finished(transaction).then(() => true, (error) => {
      report(error);
      return false;
    });
  }

  // A level's table and its best runs' replays are stored only while the
  // store still holds the level: another tab may have deleted it meanwhile,
  // and a table must not outlive its level. They go last, after the levels
  // of the same store. A level removed takes along the table and replays
  // stored for it, also those another tab wrote that this one never read.
  function writePaths(files, paths) {
    const later = [];
    for (const path of paths) {
      if (!inMemory(path)) {
        files.delete(path);
        const level = /^(.*)\/([^/]+)\.MVT$/.exec(path);
        if (level) {
          const folder = level[1] + "/replays/" + level[2] + "/";
          files.delete(level[1] + "/" + level[2] + ".HS");
          files.delete(IDBKeyRange.bound(folder, folder + "\uffff"));
        }
      } else if (levelOf(path)) {
        later.push([path, FS.readFile(path)]);
      } else {
        files.put(FS.readFile(path), path);
      }
    }
    for (const file of later) {
      const path = file[0], bytes = file[1];
      files.getKey(levelOf(path)).onsuccess = (event) => {
        if (event.target.result === undefined) files.delete(path);
        else files.put(bytes, path);
      };
    }
  }

  // The files read, put into memory once (the runtime is running by then).
  let putting = null;
  function ready() {
    if (!putting)
      putting = reading.then((stored) => {
        if (stored) putIntoMemory(stored);
        Module["storage"].available = !!database;
        if (!database && Module["onStorageUnavailable"]) Module["onStorageUnavailable"]();
      });
    return putting;
  }

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function () {
    FS.mkdir(root);
  });
})();
