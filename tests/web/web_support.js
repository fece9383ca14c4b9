// What the browser tests and the benchmark share: a static server for the
// built page, Debian's Chromium through playwright-core with a profile of
// its own (so a reload finds IndexedDB as it was), and page helpers that
// read the text log from the console and the picture from the canvas.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const { chromium } = require("playwright-core");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css", ".txt": "text/plain" };

// An empty page with a canvas like the game's, for comparing start-up times;
// and the same canvas showing nothing but a text field's blinking cursor (a
// 2 x 13 pixel bar shown for 360 ms and hidden for 362), for what a page
// that does nothing else pays for that blink in this browser.
const canvasPage = (script) => '<!doctype html><html><head><link rel="icon" href="data:,"></head><body style="margin:0;background:#000">' +
  '<canvas id="screen" width="640" height="480" style="image-rendering:pixelated"></canvas>' + script + '</body></html>';
const pages = {
  "/empty.html": canvasPage(""),
  "/blink.html": canvasPage(`<script>
    const context = document.getElementById("screen").getContext("2d", { alpha: false, desynchronized: true });
    context.fillStyle = "#aaa";
    context.fillRect(0, 0, 640, 480);
    const bar = new ImageData(2, 13);
    let shown = false;
    const blink = () => {
      shown = !shown;
      for (let i = 0; i < bar.data.length; i += 4) bar.data.set(shown ? [0, 0, 170, 255] : [170, 170, 170, 255], i);
      context.putImageData(bar, 300, 230);
      setTimeout(blink, shown ? 360 : 362);
    };
    setTimeout(blink, 362);
  </script>`),
};

// Serves the folder on a free port of 127.0.0.1, and the pages above and
// those of extra (a map from a path to its HTML).
function serve(folder, extra = {}) {
  const served = { ...pages, ...extra };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (Object.hasOwn(served, name)) {
      response.writeHead(200, { "Content-Type": "text/html" });
      return response.end(served[name]);
    }
    const file = path.join(folder, path.normalize(name).replace(/^(\.\.[\/\\])+/, ""));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404);
        return response.end();
      }
      response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
    });
  });
}

function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (candidate && fs.existsSync(candidate)) return candidate;
  throw new Error("Chromium is missing (scripts/setup-debian.sh installs it)");
}

// options adds to or replaces the defaults (a touch screen: hasTouch,
// isMobile and a phone's viewport).
async function openBrowser(profileDir, options = {}) {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath(),
    headless: true,
    viewport: { width: 1280, height: 960 },
    ...options,
    // The page's sound goes to a fake output: the tests neither need nor
    // touch the machine's sound server (which would leave its files behind).
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--disable-audio-output"],
  });
  return {
    context,
    // prepare, when given, runs in the page before any of its scripts.
    // The page has no today's level unless the address names a day: making
    // one takes the page some seconds that a test of something else would
    // wait through. The page is returned once its data folder is ready,
    // unless waitForFolder is false.
    open: async (url, prepare, { waitForFolder = true } = {}) => {
      if (!/[?&]today=/.test(url)) {
        const [address, hash] = url.split("#");
        url = address + (address.includes("?") ? "&" : "?") + "today=none" + (hash !== undefined ? "#" + hash : "");
      }
      const page = await context.newPage();
      if (prepare) await page.addInitScript(prepare);
      return withHelpers(page, url, waitForFolder);
    },
    close: () => context.close(),
  };
}

// The page with the game loaded from url, plus:
// - texts: the text log so far (the page mirrors it to the console with ?log),
//   one { x, y, mode, text, at (when it arrived, ms) } per drawn text; waitForText(text) waits for one,
//   press(key, text) types a key and waits for the text it brings;
// - waitForPicture(png): waits until the canvas shows the PNG's pixels;
// - canvasPng(): the canvas as a PNG.
async function withHelpers(page, url, waitForFolder) {
  page.texts = [];
  page.errors = [];
  let waiters = [];
  page.on("console", (message) => {
    const fields = message.text().split("\t");
    if (fields.length === 4) {
      page.texts.push({ x: +fields[0], y: +fields[1], mode: +fields[2], text: fields[3], at: Date.now() });
      waiters = waiters.filter((w) => !w());
    } else if (message.type() === "error") {
      page.errors.push(message.text());
    }
  });
  page.on("pageerror", (error) => page.errors.push(String(error)));
  // Closes the page; an error the page reported (a failed run of the
  // program) is an exception here.
  page.finish = async () => {
    await page.close();
    if (page.errors.length) throw new Error("the page reported: " + page.errors.join(" | "));
  };

  // Waits for a text among those drawn (or those after the first since);
  // returns its index in page.texts.
  page.waitForText = (text, { timeout = 10000, since = 0 } = {}) =>
    new Promise((resolve, reject) => {
      const check = () => {
        const index = page.texts.findIndex((t, i) => i >= since && t.text.includes(text));
        if (index < 0) return false;
        clearTimeout(timer);
        resolve(index);
        return true;
      };
      const timer = setTimeout(() => {
        waiters = waiters.filter((w) => w !== check);
        reject(new Error(`no "${text}" within ${timeout} ms; errors: ${page.errors.join(" | ") || "none"}`));
      }, timeout);
      if (!check()) waiters.push(check);
    });

  // Presses a key; with a text, waits for that text to be drawn after it.
  page.press = async (key, text) => {
    const since = page.texts.length;
    await page.keyboard.press(key);
    if (text) await page.waitForText(text, { since });
  };

  // Loads the page again and waits for its menu and data folder; the texts
  // start afresh with the new visit's. The old visit is left for an empty
  // page of the same server first, so that a text it drew on its way out
  // (the menu after a save) is not taken for one of the new visit.
  page.reopen = async () => {
    const current = page.url();
    await page.goto(new URL("/empty.html", current).href);
    page.texts.length = 0;
    await page.goto(current);
    await page.waitForText("Select Choice and Press Enter");
    await dataFolderReady(page);
  };

  page.waitForPicture = (png, timeout = 5000) =>
    page.evaluate(async ({ base64, timeout }) => {
      const bitmap = await pngPixels(base64);
      const want = bitmap.data;
      const canvas = document.getElementById("screen");
      const compare = () => {
        if (canvas.width !== bitmap.width || canvas.height !== bitmap.height)
          return `the canvas is ${canvas.width} x ${canvas.height}, the picture ${bitmap.width} x ${bitmap.height}`;
        const have = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        let count = 0, first = -1;
        for (let i = 0; i < want.length; i += 4) {
          if (have[i] !== want[i] || have[i + 1] !== want[i + 1] || have[i + 2] !== want[i + 2]) {
            if (first < 0) first = i / 4;
            count++;
          }
        }
        if (!count) return null;
        const x = first % canvas.width, y = Math.floor(first / canvas.width), i = first * 4;
        return `${count} pixels differ, the first at (${x}, ${y}): ` +
               `${have.slice(i, i + 3).join(",")} on the page, ${want.slice(i, i + 3).join(",")} expected`;
      };
      const end = performance.now() + timeout;
      let difference = compare();
      while (difference && performance.now() < end) {
        await new Promise((r) => setTimeout(r, 50));
        difference = compare();
      }
      return difference;
    }, { base64: png.toString("base64"), timeout });

  page.canvasPng = async () => {
    const url = await page.evaluate(() => document.getElementById("screen").toDataURL("image/png"));
    return Buffer.from(url.split(",")[1], "base64");
  };

  // For the checks that compare pictures inside the page: a PNG, given as
  // base64, decoded as the browser decodes it (an ImageData).
  await page.addInitScript(() => {
    window.pngPixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes]), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      scratch.drawImage(bitmap, 0, 0);
      return scratch.getImageData(0, 0, bitmap.width, bitmap.height);
    };
  });
  await page.goto(url);
  if (waitForFolder) await dataFolderReady(page);
  return page;
}

// The game shows its first picture before its data folder is ready (the
// browser's storage read, the bundled levels written): a test that reads or
// writes the folder itself waits for it, as the game's own keys do.
const dataFolderReady = (page) =>
  page.evaluate(() => (typeof Module !== "undefined" && Module.storage ? Module.storage.folderReady : null));

module.exports = { serve, openBrowser };
