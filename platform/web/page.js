// The page around the game's canvas (linked into morvantile.js before the
// game's own code, so that it sets up Module): the page address as the command line
// (level links, #load=NAME), what the game says on its console, the level
// in memory with a link to it and its download, replays to download, share
// and watch, the level list (bundled
// levels with their pars and goals, the player's own levels, the best score
// and the mark of each, as the game's own list shows them),
// uploads, and a key pad for touch screens. The game tells the page of
// changes through Module.onLevelChanged and Module.onFilesChanged
// (page_bridge.cpp); the page asks it through the exported morv_page_*
// functions, and hands it file changes in Module.morvRequests, which the
// game carries out at its next poll.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  const coarse = matchMedia("(pointer: coarse)").matches;
  // A name the game accepts in its load and save fields.
  const validName = (name) => /^[A-Z0-9()\-!]{1,8}$/.test(name);
  let state = null;   // the level in memory, as the game last reported it
  let dataDir = "";

  function note(text) {
    $("note").textContent = text;
  }

  // The picture at the largest whole scale of device pixels that fits the
  // space left for it (a fraction only when even 1 does not, or on a touch
  // screen, where the key pad takes room), centred on black. With the key
  // pad shown, its two halves go below the picture or at its two sides,
  // whichever leaves the larger picture: upright below it, sideways beside
  // it, where the thumbs are.
  function fit() {
    const page = $("page");
    if (!$("pad").hidden) {
      const side = padWidth();
      const below = Math.min(innerWidth / 640, (innerHeight - padHeight()) / 480);
      const beside = Math.min((innerWidth - 2 * side) / 640, innerHeight / 480);
      page.classList.toggle("beside", beside > below);
    } else {
      page.classList.remove("beside");
    }
    const stage = $("stage");
    const ratio = window.devicePixelRatio || 1;
    let scale = Math.min(stage.clientWidth * ratio / 640, stage.clientHeight * ratio / 480);
    if (scale >= 1 && !coarse) scale = Math.floor(scale);
    canvas.style.width = 640 * scale / ratio + "px";
    canvas.style.height = 480 * scale / ratio + "px";
  }
  addEventListener("resize", fit);

  // The page address as the command line: ?editor for editor mode, ?seed=N
  // for fixed textures, ?log for the text log on the console; after the #
  // load=NAME for a level of the data folder, level=BYTES&name=NAME for a
  // shared one, or replay=BYTES for a replay to watch.
  const query = new URLSearchParams(location.search);
  const hash = new URLSearchParams(location.hash.slice(1));
  const args = [];
  if (query.has("editor")) args.push("/EDITOR");
  if (query.get("seed")) args.push("--seed", query.get("seed"));
  // ?today=YYYY-MM-DD: the day whose level the list offers first (for tests;
  // the game takes today's date in UTC without it).
  if (query.get("today")) args.push("--today", query.get("today"));
  if (query.has("log")) args.push("--text-log", "/dev/stdout");
  let linked = null;  // the bytes of a shared level
  let replay = null;  // the bytes of a replay to watch
  if (hash.has("load")) {
    if (validName(hash.get("load"))) args.push("--level", hash.get("load"));
    else note(`"${hash.get("load")}" is not a level name: up to 8 capitals, digits and ( ) - !.`);
  } else if (hash.has("level")) {
    linked = fromBase64Url(hash.get("level"));
    args.push("--link-level", "/link.MVT");
    const name = hash.get("name");
    if (name && validName(name)) args.push("--link-name", name);
    else if (name) note(`The link's name "${name}" is not one the game accepts, so the level has none.`);
  } else if (hash.has("replay")) {
    replay = fromBase64Url(hash.get("replay"));
    args.push("--replay", "/replay.mvr");
  }
  // A link is opened again when the address changes to another one.
  addEventListener("hashchange", () => {
    if (/^#(load|level|replay)=/.test(location.hash)) location.reload();
  });

  // Base64url as the level tool writes it; a character outside the
  // alphabet ends the bytes, which the game's reader then judges.
  function fromBase64Url(text) {
    const clean = /^[A-Za-z0-9_-]*/.exec(text)[0].replace(/-/g, "+").replace(/_/g, "/");
    const padded = clean.length % 4 === 1 ? clean.slice(0, -1) : clean;
    const binary = atob(padded + "===".slice((padded.length + 3) % 4));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }
  function toBase64Url(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 4096) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // What the game prints: its own messages start with "morvantile: "
  // (a level it cannot load, a rescue); they are shown on the page.
  function console_(text, error) {
    if (text.startsWith("morvantile: ")) note(text.slice(12));
    (error ? console.error : console.log)(text);
  }

  function ended(text) {
    const end = $("ended");
    if (text) end.textContent = text;
    end.style.display = "block";
  }
  addEventListener("error", () => {
    ended("Morvantile stopped on an error (the browser's console has it). Reload the page to start again.");
  });

  // The game's answers to the page's questions: the exported functions are
  // called directly (the game is waiting while the page runs), their texts
  // read from the game's memory.
  function call(name, ...texts) {
    const sizes = texts.map((text) => lengthBytesUTF8(text) + 1);
    let at = _morv_page_input(sizes.reduce((a, b) => a + b, 0));
    const pointers = texts.map((text, i) => {
      stringToUTF8(text, at, sizes[i]);
      at += sizes[i];
      return at - sizes[i];
    });
    return Module["_morv_page_" + name](...pointers);
  }
  const answer = (name, ...texts) => UTF8ToString(call(name, ...texts));
  function levelBytes() {
    const at = call("level");
    return HEAPU8.slice(at, at + call("level_size"));
  }
  // A file change carried out by the game at its next poll; resolves with
  // "" when done, else with why not.
  function change(op, name, to, bytes) {
    return new Promise((done) => {
      (Module.morvRequests = Module.morvRequests || []).push({ op, name, to, bytes, done });
      if (Module.morvWakeUp) Module.morvWakeUp();
    });
  }
  const pathOf = (name) => dataDir + "/" + name + ".MVT";
  const lastReplay = () => dataDir + "/replays/last.mvr";
  const exists = (name) => Module.storage.inMemory(pathOf(name));

  function download(bytes, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    a.download = name;
    a.click();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  // The level in memory.
  function levelChanged(now) {
    const first = !state;
    state = now;
    const name = now.name ? now.name : "no name";
    const title = now.title ? `"${now.title}"` : "no title";
    $("memory").textContent = now.loaded ? `${name}, ${title}` + (now.unsaved ? ", with changes not saved" : "") +
                                               (now.linked ? " (from a link)" : "")
                                         : "No level is loaded yet.";
    // Nothing to share or download before a level is in memory.
    $("copy-link").disabled = $("download-level").disabled = !now.loaded;
    // The list after the first picture, which it must not hold up (and
    // outside the game's own call, which this is).
    if (first) {
      setTimeout(() => {
        dataDir = answer("data_dir");
        fillList();
      }, 0);
    }
  }
  // Shows the link in its field, for copying by hand, and copies it where
  // the browser lets the page.
  function copy(link) {
    const field = $("link");
    field.value = link;
    field.hidden = false;
    field.select();
    if (navigator.clipboard) {
      navigator.clipboard.writeText(link).then(() => note("The link is copied."), () => note("Copy the link from the field."));
    }
  }
  $("copy-link").onclick = () => {
    let link = location.href.split("#")[0] + "#level=" + toBase64Url(levelBytes());
    if (state.name) link += "&name=" + state.name;
    copy(link);
  };
  $("download-level").onclick = () => download(levelBytes(), (state.name || "LEVEL") + ".MVT");

  // The level list: the game's own (F2), with the pars, goals, bests and
  // marks of the player's progress.
  function choose(name) {
    if (state && state.editor && state.unsaved &&
        !confirm(`The level in memory has changes that are not saved. Load ${name} all the same?`)) return;
    location.hash = "load=" + name;
  }

  function button(text, label, action) {
    const b = document.createElement("button");
    b.textContent = text;
    b.setAttribute("aria-label", label);
    b.onclick = action;
    return b;
  }
  function cell(row, text, className) {
    const td = row.insertCell();
    td.textContent = text;
    if (className) td.className = className;
    return td;
  }

  function fillList() {
    const bodies = [];
    // The rows of the game's own level list (F2), so the two agree: each
    // heading starts a group of rows of its own.
    for (const line of answer("list").split("\n").filter(Boolean)) {
      if (!line.includes("\t")) {
        const body = document.createElement("tbody");
        const th = document.createElement("th");
        th.scope = "rowgroup";
        th.colSpan = 7;
        th.textContent = line;
        const heading = body.insertRow();
        heading.className = "heading";
        heading.append(th);
        bodies.push(body);
        continue;
      }
      const [name, title, par, best, mark, goal, own] = line.split("\t");
      const mine = own === "1";
      // Today's level has nothing to play until it is made.
      const today = own === "today";
      const row = bodies[bodies.length - 1].insertRow();
      row.className = today ? "level today" : "level";
      cell(row, name);
      cell(row, title.startsWith("!") ? title.slice(1) : title);
      cell(row, par, "number");
      cell(row, best, "number");
      cell(row, mark);
      cell(row, goal);
      const actions = row.insertCell();
      if (today && title.startsWith("!")) continue;
      actions.append(button("Play", `Play ${name}`, () => choose(name)));
      if (exists(name)) actions.append(button("Download", `Download ${name}`, () => download(FS.readFile(pathOf(name)), name + ".MVT")));
      // A bundled name without its par holds another level (or none): the
      // bundled level can be put back.
      if (!mine && !today && par === "") actions.append(button("Restore", `Restore the bundled ${name}`, () => restore(name)));
      if (mine) {
        actions.append(button("Rename", `Rename ${name}`, () => rename(name)));
        actions.append(button("Delete", `Delete ${name}`, () => remove(name)));
      }
    }
    for (const old of [...$("levels").tBodies]) old.remove();
    $("levels").append(...bodies);
    $("download-replay").disabled = $("copy-replay").disabled = !Module.storage.inMemory(lastReplay());
  }
  function filesChanged() {
    if (dataDir) setTimeout(fillList, 0);
  }

  // Replays: the last run's, to download or share as a link, and one from a
  // file to watch (the page reloads with it as #replay=).
  const replayLink = () => location.href.split("#")[0] + "#replay=" + toBase64Url(FS.readFile(lastReplay()));
  $("download-replay").onclick = () => download(FS.readFile(lastReplay()), "last.mvr");
  $("copy-replay").onclick = () => copy(replayLink());
  $("watch").onchange = async (event) => {
    const file = event.target.files[0];
    event.target.value = "";
    if (!file) return;
    if (file.size > 1 << 20) return note(`${file.name} is too large for a replay.`);
    location.hash = "replay=" + toBase64Url(new Uint8Array(await file.arrayBuffer()));
  };

  // Asks for a name the game accepts; null when the player gives up. A
  // name already taken is used only after a second question.
  function askName(question, suggested) {
    for (;;) {
      const typed = prompt(question + " (up to 8 capitals, digits and ( ) - !)", suggested);
      if (typed === null) return null;
      const name = typed.trim().toUpperCase();
      if (!validName(name)) {
        alert(`"${typed}" is not a name the game accepts.`);
        continue;
      }
      if (exists(name) && !confirm(`${name} exists already. Replace it?`)) return null;
      return name;
    }
  }
  async function rename(name) {
    const to = askName(`Rename ${name} to`, name);
    if (!to || to === name) return;
    const error = await change("rename", name, to);
    note(error || `${name} is now ${to}.`);
  }
  async function restore(name) {
    if (!confirm(`Put the bundled ${name} back in place of the level saved under its name (and its table)?`)) return;
    const error = await change("restore", name);
    note(error || `${name} is the bundled level again.`);
  }
  async function remove(name) {
    if (!confirm(`Delete ${name} and its table of best scores?`)) return;
    const error = await change("remove", name);
    note(error || `${name} is deleted.`);
  }

  // An upload: checked by the game's own reader, then saved under a name
  // asked for.
  async function upload(file) {
    if (!dataDir) return;
    const bytes = new Uint8Array(await file.slice(0, 65536).arrayBuffer());
    FS.writeFile("/upload.MVT", file.size > 65536 ? new Uint8Array(0) : bytes);
    const said = answer("describe", "/upload.MVT", "");
    if (said.startsWith("!")) return note(`${file.name}: ${said.slice(1)}`);
    const stem = file.name.replace(/\.mvt$/i, "").toUpperCase();
    const name = askName(`Save ${file.name} as`, validName(stem) ? stem : "");
    if (!name) return;
    const error = await change("write", name, "", bytes);
    note(error || `${file.name} is saved as ${name}.`);
  }
  $("upload").onchange = (event) => {
    if (event.target.files[0]) upload(event.target.files[0]);
    event.target.value = "";
  };
  addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dropping");
  });
  addEventListener("dragleave", () => document.body.classList.remove("dropping"));
  addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dropping");
    if (event.dataTransfer.files[0]) upload(event.dataTransfer.files[0]);
  });

  $("to-side").onclick = () => {
    $("side-heading").scrollIntoView();
    $("side-heading").focus();
  };
  // Keys typed while the focus is on the page's own controls are theirs,
  // not the game's: this listener comes before the game's on the window.
  addEventListener("keydown", stopForPage, true);
  addEventListener("keyup", stopForPage, true);
  function stopForPage(event) {
    if (event.target !== window && event.target !== document.body && event.target !== canvas && !event.morvPad)
      event.stopImmediatePropagation();
  }
  canvas.addEventListener("pointerdown", () => canvas.focus());

  // The key pad: each touch start is a key press, its end the release.
  // Two halves of four columns, each key at least 44 CSS pixels square (a
  // finger's touch target): at the left the marker's arrows around Space,
  // the three commands and the first half of the typing keys; at the right
  // Enter, Esc, the function keys, the run's R, P, F and H, and the rest.
  // Entries: text, key, code, shift, label, class, grid column/row.
  const letter = (c) => [c, c, "Key" + c, true];
  const padHalves = {
    "pad-left": [
      ["↖", "Home", "Home", false, "Up and left"], ["↑", "ArrowUp", "ArrowUp", false, "Up"],
      ["↗", "PageUp", "PageUp", false, "Up and right"], ["1", "1", "Digit1"],
      ["←", "ArrowLeft", "ArrowLeft", false, "Left"], ["Spc", " ", "Space", false, "Space"],
      ["→", "ArrowRight", "ArrowRight", false, "Right"], ["2", "2", "Digit2"],
      ["↙", "End", "End", false, "Down and left"], ["↓", "ArrowDown", "ArrowDown", false, "Down"],
      ["↘", "PageDown", "PageDown", false, "Down and right"], ["3", "3", "Digit3"],
      ..."4567890".split("").map((c) => [c, c, "Digit" + c]),
      ..."ABCDEGIJKLM".split("").map(letter), ["(", "(", "Digit9", true], ["-", "-", "Minus"],
    ],
    "pad-right": [
      ["Enter", "Enter", "Enter", false, "Enter", "wide"], ["Esc", "Escape", "Escape"], ["⌫", "Backspace", "Backspace", false, "Backspace"],
      ["Tab", "Tab", "Tab"], ["⇧Tab", "Tab", "Tab", true, "Shift+Tab"], ["F1", "F1", "F1"], ["F2", "F2", "F2"],
      ["Restart", "R", "KeyR", true, "Restart (R)", "run"], ["Pause", "P", "KeyP", true, "Pause (P)", "run"],
      ["Fast", "F", "KeyF", true, "Fast play (F)", "run"], ["Hint", "H", "KeyH", true, "Hint (H)", "run"],
      ..."FHNOPQRSTUVWXYZ".split("").map(letter), [")", ")", "Digit0", true], ["!", "!", "Digit1", true],
    ],
  };
  // Rows of 44 pixels and gaps of 3: the room each layout of the pad takes.
  const padRows = () => Math.max(...Object.values(padHalves).map((keys) =>
    Math.ceil(keys.reduce((n, k) => n + (k[5] === "wide" ? 2 : 1), 0) / 4)));
  const padWidth = () => 4 * 44 + 5 * 3;
  const padHeight = () => padRows() * 47 + 3;
  function send(type, key, code, shift) {
    const event = new KeyboardEvent(type, { key, code, shiftKey: !!shift, bubbles: true, cancelable: true });
    event.morvPad = true;
    dispatchEvent(event);
  }
  // (No destructuring in this loop: the minifier of this emscripten
  // mangles it.)
  for (const half of Object.keys(padHalves)) for (const padKey of padHalves[half]) {
    const text = padKey[0], key = padKey[1], code = padKey[2], shift = padKey[3], label = padKey[4];
    const b = document.createElement("button");
    b.textContent = text;
    b.setAttribute("aria-label", label || text);
    if (padKey[5]) b.className = padKey[5];
    let down = false;
    const release = () => {
      if (!down) return;
      down = false;
      b.classList.remove("down");
      send("keyup", key, code, shift);
    };
    b.addEventListener("pointerdown", (event) => {
      event.preventDefault();  // the focus stays where it was
      if (down) return;
      down = true;
      b.classList.add("down");
      send("keydown", key, code, shift);
    });
    for (const end of ["pointerup", "pointercancel", "pointerleave"]) b.addEventListener(end, release);
    $(half).append(b);
  }
  // The way to the levels and files: on a touch screen with the pad shown, a
  // key of the pad's right half, so that it covers no other.
  const toSideHome = $("to-side").nextSibling;
  function showPad(shown) {
    $("pad").hidden = !shown;
    if (coarse && shown) $("pad-right").append($("to-side"));
    else toSideHome.before($("to-side"));
    $("pad-toggle").textContent = shown ? "Hide the key pad" : "Show the key pad";
    $("pad-toggle").setAttribute("aria-pressed", String(shown));
    fit();
  }
  $("pad-toggle").onclick = () => showPad($("pad").hidden);
  if (coarse) {
    $("touch-note").hidden = false;
    showPad(true);
  }
  fit();

  // Sound, through Web Audio. The game hands each effect's samples over the
  // first time (Module.sound.define) and then only says which to start
  // (play). No audio starts before the page's first key or click (the
  // browsers' autoplay rule), the audio context is made at the first effect
  // after that and closed again after three seconds of silence. The switch
  // is the page's Sound button and the game's Q; the page's store keeps it.
  const sound = { on: true, heardFrom: false, context: null, buffers: [], data: [], rates: [], until: 0, timer: 0 };
  try {
    sound.on = localStorage.getItem("morvantile-sound") !== "off";
  } catch (e) {}
  function showSound() {
    $("sound-toggle").textContent = sound.on ? "Sound: on" : "Sound: off";
    $("sound-toggle").setAttribute("aria-pressed", String(sound.on));
  }
  function closeAudio() {
    clearTimeout(sound.timer);
    if (sound.context) sound.context.close().catch(() => {});
    sound.context = null;
    sound.buffers = [];
  }
  for (const type of ["keydown", "pointerdown"]) addEventListener(type, () => { sound.heardFrom = true; }, true);
  Module["sound"] = {
    "on": () => sound.on,
    "set": (on) => {
      sound.on = on;
      try {
        localStorage.setItem("morvantile-sound", on ? "on" : "off");
      } catch (e) {}
      showSound();
      if (!on) closeAudio();
    },
    "define": (id, samples, rate) => {
      sound.data[id] = samples;
      sound.rates[id] = rate;
    },
    "play": (id) => {
      if (!sound.on || !sound.heardFrom || !sound.data[id] || typeof AudioContext === "undefined") return;
      try {
        if (!sound.context) sound.context = new AudioContext();
        const context = sound.context;
        let buffer = sound.buffers[id];
        if (!buffer) {
          buffer = sound.buffers[id] = context.createBuffer(1, sound.data[id].length, sound.rates[id]);
          buffer.copyToChannel(sound.data[id], 0);
        }
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        source.start();
        sound.until = Math.max(sound.until, performance.now() + buffer.duration * 1000);
        clearTimeout(sound.timer);
        sound.timer = setTimeout(closeAudio, sound.until - performance.now() + 3000);
      } catch (e) {
        // A browser that cannot sound stays silent, and says nothing.
        closeAudio();
      }
    },
    // For the page's tests: whether an audio context is open now.
    "open": () => sound.context !== null,
  };
  $("sound-toggle").onclick = () => Module["sound"]["set"](!sound.on);
  showSound();

  Object.assign(Module, {
    canvas,
    arguments: args,
    preRun: [...(Module.preRun || []), () => {
      if (linked) FS.writeFile("/link.MVT", linked);
      if (replay) FS.writeFile("/replay.mvr", replay);
    }],
    print: (text) => console_(text, false),
    printErr: (text) => console_(text, true),
    onProgramEnd: () => ended(replay ? "The replay has ended. Reload the page to watch it again." : ""),
    onLevelChanged: levelChanged,
    onFilesChanged: filesChanged,
    // storage.js: the saved files could not be read, so nothing is stored.
    onStorageUnavailable: () => { $("storage-note").hidden = false; },
  });
})();
