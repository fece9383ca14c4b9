// Runs before the program starts: mounts the browser's IndexedDB at
// /persist (the data folder lives inside it) and loads what an earlier
// visit saved there before main() may read it.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/persist");
  FS.mount(IDBFS, {}, "/persist");
  addRunDependency("persist");
  FS.syncfs(true, function (error) {
    if (error) console.error("morvantile: cannot read the saved files: " + error);
    removeRunDependency("persist");
  });
});
