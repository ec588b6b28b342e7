// What the search tests share: a fixture host installation written from a table of verses, a
// compile of it with the built quillpress-cli in a private settings and program folder, Chromium
// driven by puppeteer-core, and a small web server on 127.0.0.1 for the pages.
"use strict";
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

// Without the npm packages (bash scripts/setup.sh installs them) or Chromium the test is skipped:
// ctest takes status 77 for that.
const chromium = process.env.QUILLPRESS_CHROMIUM || "/usr/bin/chromium";
let puppeteer;
try {
  puppeteer = require("puppeteer-core");
  fs.accessSync(chromium, fs.constants.X_OK);
} catch (e) {
  console.log("skipped: " + e.message);
  process.exit(77);
}

const cli = process.env.QUILLPRESS_CLI;
const ship = process.env.QUILLPRESS_SHIP_DIR;
const data = process.env.QUILLPRESS_TEST_DATA;

// Writes a host installation: each translation is {name, file, chapters: [{book, verses: [text]}]},
// one chapter (number 1) per book, as the text file and chapter index of the host format.
function writeHost(folder, translations) {
  for (const sub of ["Sysdefs", "Bible", "Index"]) fs.mkdirSync(path.join(folder, sub), { recursive: true });
  fs.copyFileSync(path.join(data, "host", "Sysdefs", "BOOKS.TXT"), path.join(folder, "Sysdefs", "BOOKS.TXT"));
  const catalogue = translations.map((t, i) => `${i + 1},${i + 1},"${t.name}",${t.file}\r\n`).join("");
  fs.writeFileSync(path.join(folder, "Sysdefs", "Translations.txt"), catalogue);
  for (const t of translations) {
    let text = "", index = "", line = 1, offset = 0;
    t.chapters.forEach((chapter, c) => {
      index += `${c + 1},${line},${chapter.book},1,${chapter.verses.length},${offset},0\r\n`;
      chapter.verses.forEach((verse, v) => {
        const record = `x\t${chapter.book}\t1\t${v + 1}\t${verse}\r\n`;
        text += record;
        offset += Buffer.byteLength(record);
        line++;
      });
    });
    fs.writeFileSync(path.join(folder, "Bible", t.file + ".TXT"), text);
    fs.writeFileSync(path.join(folder, "Index", t.file + ".TXT.INDEX"), index);
  }
}

// A temporary world: settings, program folder, host; `compile(args)` runs quillpress-cli on it.
function makeWorld(translations) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "quillpress-search-"));
  const world = { root, host: path.join(root, "host") + "/", program: path.join(root, "program") };
  fs.mkdirSync(world.program);
  for (const name of fs.readdirSync(ship)) fs.copyFileSync(path.join(ship, name), path.join(world.program, name));
  writeHost(world.host, translations);
  const env = { ...process.env, XDG_CONFIG_HOME: path.join(root, "config"), QUILLPRESS_PROGRAM_DIR: world.program };
  world.run = (args) => execFileSync(cli, args, { env, cwd: root, stdio: ["ignore", "pipe", "pipe"] }).toString();
  world.run(["settings", "set", "Charset", "utf-8 (Unicode UTF-8)"]);
  world.compile = (output, args) =>
    world.run(["compile", "--host-path", world.host, "--module-path", world.host, "--root", "index.html",
               "--modern", "--output", path.join(root, output), ...args]);
  world.remove = () => fs.rmSync(root, { recursive: true, force: true });
  return world;
}

async function launch() {
  const args = ["--disable-gpu", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromium, args });
}

// Serves `folder` on 127.0.0.1 at a free port; resolves to {url, close()}.
function serve(folder) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      return response.end();
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) =>
    server.listen(0, "127.0.0.1", () =>
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

function fileUrl(file) { return "file://" + file.split("/").map(encodeURIComponent).join("/"); }

// Waits until the search page has said how many verses match and shown them; resolves to the links of the
// results, group by group: [{heading, links: [href without the folder]}].
async function results(page) {
  await page.waitForFunction(() => /\d/.test(document.getElementById("search-status").textContent) &&
    !document.querySelector("#search-results [aria-busy]"), { timeout: 20000 });
  return page.evaluate(() => ({
    status: document.getElementById("search-status").textContent,
    groups: [...document.querySelectorAll("#search-results section")].map((s) => ({
      heading: s.querySelector("h2") ? s.querySelector("h2").textContent : null,
      links: [...s.querySelectorAll("ol.results > li > a")].map((a) => a.getAttribute("href")),
      marks: [...s.querySelectorAll("ol.results mark")].map((m) => m.textContent),
    })),
  }));
}

// A tiny test runner: each check is named and reported; the process fails when one failed.
function checker() {
  let failed = 0;
  return {
    equal(actual, wanted, what) {
      const a = JSON.stringify(actual), w = JSON.stringify(wanted);
      if (a === w) return true;
      failed++;
      console.error(`FAILED: ${what}\n  got:  ${a}\n  want: ${w}`);
      return false;
    },
    done() {
      if (failed) { console.error(`${failed} check(s) failed`); process.exitCode = 1; } else console.log("all checks passed");
    },
  };
}

module.exports = { makeWorld, launch, serve, fileUrl, results, checker };
