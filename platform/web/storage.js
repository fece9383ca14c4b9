// The data folder's files in the browser. The program works on them in
// memory under /persist; IndexedDB keeps each one as a record of its own
// (key: the file's path, value: its bytes), so that a save stores exactly
// the file it changed, after it is complete, and removing a file removes
// exactly its record. Two tabs therefore never undo each other's saves, and
// a temporary file never reaches the store.
//
// At start, before main() runs, every record is read into memory (retried
// once; when that fails too, nothing is stored in this visit, so nothing
// saved earlier can be overwritten, and the page is told). The files that
// earlier versions stored through Emscripten's IDBFS (one database named
// after the mount) are moved over once, when the store is still empty.
//
// Module.storage.store(paths) stores the paths as they are in memory now (a
// file that is gone is removed), all in one transaction; it resolves to
// false when the browser refused, and at once when storage is unavailable.
(function () {
  const root = "/persist";
  const databaseName = "morvantile";
  const storeName = "files";
  const oldDatabaseName = "/persist";
  const oldStoreName = "FILE_DATA";

  let database = null;  // null: nothing is stored in this visit
  Module["storage"] = { available: false, store: store };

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
  // (replays/NAME/...) belongs to; "" for any other file.
  function levelOf(path) {
    const m = /^(.*)\/(?:replays\/([^/]+)\/[^/]+|([^/]+)\.HS)$/.exec(path);
    return m ? m[1] + "/" + (m[2] || m[3]) + ".MVT" : "";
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

  async function load() {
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
      // (No destructuring in loops: this emscripten's optimizer mangles it.)
      for (const file of files)
        if (typeof file[0] === "string" && file[0].startsWith(root + "/") && !isTemporary(file[0]) &&
            file[1] instanceof Uint8Array)
          writeIntoMemory(file[0], file[1]);
    } catch (error) {
      db.close();
      throw error;
    }
    database = db;
  }

  function store(paths) {
    if (!database) return Promise.resolve(false);
    let transaction;
    try {
      transaction = database.transaction(storeName, "readwrite");
      const files = transaction.objectStore(storeName);
      // A level's table and its best runs' replays are stored only while
      // the store still holds the level: another tab may have deleted it
      // meanwhile, and a table must not outlive its level. They go last,
      // after the levels of the same store.
      const later = [];
      for (const path of paths) {
        if (!inMemory(path)) files.delete(path);
        else if (levelOf(path)) later.push([path, FS.readFile(path)]);
        else files.put(FS.readFile(path), path);
      }
      for (const file of later) {
        const path = file[0], bytes = file[1];
        files.getKey(levelOf(path)).onsuccess = (event) => {
          if (event.target.result === undefined) files.delete(path);
          else files.put(bytes, path);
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

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function () {
    FS.mkdir(root);
    addRunDependency("storage");
    (async () => {
      for (let attempt = 1; attempt <= 2 && !database; attempt++) {
        try {
          await load();
        } catch (error) {
          report("cannot read the saved files (attempt " + attempt + "): " + error);
        }
      }
      Module["storage"].available = !!database;
      if (!database && Module["onStorageUnavailable"]) Module["onStorageUnavailable"]();
      removeRunDependency("storage");
    })();
  });
})();
