// Takes out of the built morvantile.js the parts of Emscripten's file
// system that the page never uses and this Emscripten cannot leave out by
// itself: lazy and preloaded files (the page fetches nothing into the file
// system) and the IndexedDB file system's own reading and writing (the
// page keeps its files through storage.js). About 7 KB of the page. The
// build fails when anything else still refers to what was taken out.
// Usage: node trim_runtime.js FILE (NODE_PATH must find acorn).
"use strict";
const fs = require("fs");
const acorn = require("acorn");

const file = process.argv[2];
const removed = ["createLazyFile", "createPreloadedFile", "createDataFile", "createPath", "loadFilesFromDB",
                 "saveFilesToDB", "indexedDB", "DB_NAME", "DB_VERSION", "DB_STORE_NAME"];
const code = fs.readFileSync(file, "utf8");
const ast = acorn.parse(code, { ecmaVersion: 2022 });
const cuts = [];  // [start, end] of the text to take out

for (const node of ast.body) {
  // var FS = { ..., createLazyFile: ..., ... }: each property with the
  // comma before it (the first with the one after it).
  if (node.type === "VariableDeclaration" && node.declarations[0].id.name === "FS") {
    const properties = node.declarations[0].init.properties;
    properties.forEach((property, i) => {
      if (!removed.includes(property.key.name)) return;
      cuts.push(i > 0 ? [properties[i - 1].end, property.end] : [property.start, properties[1].start]);
    });
  }
  // Module["FS_createPath"] = FS.createPath; and the like.
  if (node.type === "ExpressionStatement" && node.expression.type === "AssignmentExpression") {
    const target = node.expression.left;
    if (target.type === "MemberExpression" && target.object.name === "Module" && target.property.type === "Literal" &&
        removed.some((name) => target.property.value === "FS_" + name))
      cuts.push([node.start, node.end]);
  }
}

let trimmed = "";
let at = 0;
for (const [start, end] of cuts.sort((a, b) => a[0] - b[0])) {
  trimmed += code.slice(at, start);
  at = end;
}
trimmed += code.slice(at);
acorn.parse(trimmed, { ecmaVersion: 2022 });
for (const name of removed)
  if (new RegExp("\\bFS\\." + name + "\\b").test(trimmed))
    throw new Error(`trim_runtime.js: FS.${name} is still used in ${file}`);
fs.writeFileSync(file, trimmed);
console.log(`trim_runtime.js: ${file} ${code.length} -> ${trimmed.length} bytes`);
