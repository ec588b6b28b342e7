// Starts Debian's Chromium through puppeteer-core for the browser tests' scripts, and runs a
// list of jobs a few pages at a time. The tests run these scripts with NODE_PATH set to
// tests/browser/node/node_modules; they read one job file (JSON) and print their results as JSON.
"use strict";
const fs = require("fs");
const puppeteer = require("puppeteer-core");

// The job file named on the command line.
function readJob() {
  return JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
}

// Chromium headless, never reaching the network; --no-sandbox only as root, which Chromium
// refuses otherwise.
function launch(job) {
  const args = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--hide-scrollbars",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: job.chromium,
    headless: true,
    args,
    userDataDir: job.profile,
  });
}

// Runs work(page, item) for every item with `tabs` pages side by side; results in item order.
async function eachInTabs(browser, items, tabs, work) {
  const results = new Array(items.length);
  let next = 0;
  async function tab() {
    const page = await browser.newPage();
    for (let i = next++; i < items.length; i = next++) {
      try {
        results[i] = await work(page, items[i]);
      } catch (error) {
        results[i] = { error: String(error && error.stack ? error.stack : error) };
      }
    }
    await page.close();
  }
  await Promise.all(Array.from({ length: Math.min(tabs, items.length) }, tab));
  return results;
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

module.exports = { readJob, launch, eachInTabs, sleep };
