// Runs axe-core on each page in each colour scheme at each width and prints the violations.
//   job: {chromium, profile, axe, pages: [address], widths: [px], schemes: ["light", "dark"]}
//   prints one line per page, scheme and width, its fields apart by tabs: the address, the width,
//   the scheme asked for, whether the page saw the dark scheme, how many rules applied, and each
//   violation as "rule (impact): help: elements"; or "error" and what went wrong.
"use strict";
const { readJob, launch, eachInTabs } = require("./chromium.js");

async function check(page, item, axeFile) {
  await page.setViewport({ width: item.width, height: 800 });
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: item.scheme }]);
  await page.goto(item.page, { waitUntil: "load" });
  await page.addScriptTag({ path: axeFile });
  const found = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return {
      dark: matchMedia("(prefers-color-scheme: dark)").matches,
      rules: result.passes.length + result.violations.length + result.incomplete.length,
      violations: result.violations.map((v) => ({
        id: v.id,
        impact: v.impact,
        help: v.help,
        nodes: v.nodes.slice(0, 5).map((n) => n.target.join(" ")),
      })),
    };
  });
  return Object.assign({ page: item.page, width: item.width, scheme: item.scheme }, found);
}

(async () => {
  const job = readJob();
  const items = [];
  for (const page of job.pages)
    for (const scheme of job.schemes) for (const width of job.widths) items.push({ page, scheme, width });
  const browser = await launch(job);
  try {
    const results = await eachInTabs(browser, items, 4, (page, item) => check(page, item, job.axe));
    for (const r of results)
      console.log(
        (r.error
          ? ["error", r.error]
          : [r.page, r.width, r.scheme, r.dark, r.rules].concat(
              r.violations.map((v) => v.id + " (" + v.impact + "): " + v.help + ": " + v.nodes.join(", "))
            )
        ).map((f) => String(f).replace(/[\t\r\n]+/g, " ")).join("\t")
      );
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
