// The search side by side with Pagefind: for each query of the set, the bytes a reader's browser
// loads (beyond the page and its one script), the verses (or, for Pagefind, pages) found, and
// the time from Enter to the count and to the texts of the results on screen, each query in a
// fresh browser context (nothing cached) against a local server. The verses found are checked
// against a plain reading of the text file: every verse holding the words, none more.
//
// node bench/search_bench.js TEXT_FILE QUILLPRESS_SITE PAGEFIND_SITE RESULT.json
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const puppeteer = require("puppeteer-core");

const [textFile, quillSite, pagefindSite, resultFile] = process.argv.slice(2);
const Queries = ["love", "faith hope charity", "only begotten son", "good shepherd", '"in the beginning"', "Methuselah"];

function serve(folder) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json",
                  ".wasm": "application/wasm" };
  const server = http.createServer((request, response) => {
    const file = path.join(folder, path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      return response.end();
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                              "Content-Length": body.length });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

// The verses of the text file that hold every word (and each quoted phrase side by side).
function plainCount(query) {
  const fold = (s) => s.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
  const words = (s) => fold(s).split(/[^\p{L}\p{N}'\u2019]+/u).map((w) => w.replace(/^['\u2019]+|['\u2019]+$/g, "")).filter(Boolean);
  const clauses = [];
  query.replace(/"([^"]*)"|([^"\s]+)/g, (_, phrase, word) => { clauses.push(words(phrase || word)); });
  let count = 0;
  const chapters = new Set();
  for (const line of fs.readFileSync(textFile, "utf8").split(/\r?\n/)) {
    const fields = line.split("\t");
    if (fields.length < 5) continue;
    const ws = words(fields.slice(4).join("\t").replace(/<[^>]*>/g, ""));
    if (clauses.every((c) => ws.some((_, i) => c.every((w, j) => ws[i + j] === w)))) {
      count++;
      chapters.add(fields[1] + ":" + fields[2]);
    }
  }
  return { verses: count, chapters: chapters.size };
}

async function measure(browser, url, own, run) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const loaded = [];
  page.on("response", async (response) => {
    const name = new URL(response.url()).pathname;
    const length = +(response.headers()["content-length"] || 0);
    loaded.push({ name, length });
  });
  const outcome = await run(page, url);
  await context.close();
  const counted = loaded.filter((r) => !own.some((o) => r.name.endsWith(o)));
  return { ...outcome, bytes: counted.reduce((n, r) => n + r.length, 0), files: counted.length,
           pageBytes: loaded.filter((r) => own.some((o) => r.name.endsWith(o))).reduce((n, r) => n + r.length, 0) };
}

// Quillpress: the search page, the query typed into its box, Enter, until the count shows.
async function quillpress(page, url, query) {
  await page.goto(url + "search.html");
  await page.focus("#q");
  await page.keyboard.type(query);
  const started = Date.now();
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
  await page.waitForFunction(() => /\d/.test(document.getElementById("search-status").textContent));
  const milliseconds = Date.now() - started;
  await page.waitForFunction(() => !document.querySelector("#search-results [aria-busy]"));
  const shownAfter = Date.now() - started;
  const shown = await page.$$eval("ol.results li", (items) => items.length);
  const count = +(await page.$eval("#search-status", (s) => s.textContent.match(/\d+/)[0]));
  return { found: count, shown, milliseconds, shownAfter };
}

// Pagefind: its JavaScript interface on a page of the site, the results' data for as many as
// Quillpress shows (50).
async function pagefind(page, url, query) {
  await page.goto(url + "pagefind-bench.html");
  await page.waitForFunction(() => window.ready === true);
  const started = Date.now();
  const outcome = await page.evaluate(async (q) => {
    const r = await window.pagefind.search(q);
    const shown = await Promise.all(r.results.slice(0, 50).map((x) => x.data()));
    return { found: r.results.length, shown: shown.length };
  }, query);
  return { ...outcome, milliseconds: Date.now() - started };
}

(async () => {
  fs.writeFileSync(path.join(pagefindSite, "pagefind-bench.html"),
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>bench</title></head><body>" +
    "<script type=\"module\">const p = await import('./pagefind/pagefind.js'); await p.init(); " +
    "window.pagefind = p; window.ready = true;</script></body></html>");
  const quill = await serve(path.resolve(quillSite));
  const pf = await serve(path.resolve(pagefindSite));
  const args = ["--disable-gpu", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: process.env.QUILLPRESS_CHROMIUM || "/usr/bin/chromium", args });
  const rows = [];
  try {
    // A first query of each kind, not counted: the browser's own start is no query's.
    await measure(browser, quill.url, [], (page, url) => quillpress(page, url, "light"));
    await measure(browser, pf.url, [], (page, url) => pagefind(page, url, "light"));
    for (const query of Queries) {
      const q = await measure(browser, quill.url, ["search.html", "search.js", "modern.css", "modern.js", "favicon.svg", "favicon.ico"],
                              (page, url) => quillpress(page, url, query));
      const p = await measure(browser, pf.url, ["pagefind-bench.html", "pagefind.js", "favicon.ico"],
                              (page, url) => pagefind(page, url, query));
      rows.push({ query, plain: plainCount(query), quillpress: q, pagefind: p });
      console.error(JSON.stringify(rows[rows.length - 1]));
    }
  } finally {
    await browser.close();
    quill.close();
    pf.close();
  }
  fs.writeFileSync(resultFile, JSON.stringify(rows, null, 1));
})().catch((e) => { console.error(e); process.exitCode = 1; });
