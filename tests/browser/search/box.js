// The box as a reader uses it, over http (a server on 127.0.0.1) and from file://: a query typed
// into the box of a chapter page and Enter lead to the search page, whose address holds the
// query; a result followed leads to its verse. A reference typed into the box still goes to its
// chapter. A library's top page searches every translation, its results grouped by translation.
// The results page passes axe-core, and "More" works from the keyboard.
"use strict";
const path = require("path");
const { makeWorld, launch, serve, fileUrl, results, checker } = require("./site.js");

const translations = [
  { name: "First", file: "FIRST", chapters: [
    { book: 1, verses: ["In the beginning God created the heaven and the earth.", "And the earth was without form."] },
    { book: 2, verses: ["In the beginning was the Word.", "I am the good shepherd: the good shepherd giveth his life."] },
  ] },
  { name: "Second", file: "SECOND", chapters: [
    { book: 1, verses: ["At the start was the Word, and the Word was with God.", "I am the good shepherd."] },
  ] },
];

async function typeInto(page, selector, text) {
  await page.focus(selector);
  await page.keyboard.type(text);
  await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
}

(async () => {
  const check = checker();
  const world = makeWorld(translations);
  let browser, server;
  try {
    world.compile("site", ["--bible", "First"]);
    world.compile("library", ["--all-bibles"]);
    server = await serve(path.join(world.root));
    browser = await launch();
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const ways = [
      { name: "http", at: (file) => server.url + file },
      { name: "file", at: (file) => fileUrl(path.join(world.root, file)) },
    ];
    for (const way of ways) {
      const page0 = way.at("site/exodus_1.html");
      await page.goto(way.at("site/genesis_1.html"));
      const box = "form[role=search] input[type=search][name=q]";
      await typeInto(page, box, "good shepherd");
      const address = new URL(page.url());
      check.equal([address.pathname.split("/").pop(), address.searchParams.get("q")], ["search.html", "good shepherd"],
        `${way.name}: the query goes to the search page, in its address`);
      const found = await results(page);
      check.equal(found.groups[0].links, ["exodus_1.html#v2"], `${way.name}: the verse is found`);
      check.equal(await page.$eval("#q", (input) => input.value), "good shepherd", `${way.name}: the page's box holds the query`);
      await Promise.all([page.waitForNavigation(), page.click("ol.results li a")]);
      check.equal(page.url(), page0 + "#v2", `${way.name}: the result leads to its verse`);
      check.equal(await page.evaluate(() => document.querySelector(":target") && document.querySelector(":target").id), "v2",
        `${way.name}: the verse is the target`);

      await page.goto(way.at("site/genesis_1.html"));
      await typeInto(page, box, "Exodus 1:2");
      check.equal(page.url(), page0 + "#v2", `${way.name}: a reference still goes to its verse`);

      await page.goto(way.at("library/index.html"));
      await typeInto(page, box, "\"good shepherd\"");
      const grouped = await results(page);
      check.equal(grouped.groups.map((g) => [g.heading, g.links]),
        [["First (1)", ["first/exodus_1.html#v2"]], ["Second (1)", ["second/genesis_1.html#v2"]]],
        `${way.name}: the top page searches every translation, grouped`);
      check.equal(grouped.status.match(/\d+/)[0], "2", `${way.name}: the count is the library's`);
      await page.goto(way.at("library/second/search.html") + "?q=Word");
      check.equal((await results(page)).groups.map((g) => g.links), [["genesis_1.html#v1"]],
        `${way.name}: a translation's own search finds its own verses only`);
    }
    // The results as a screen reader and a keyboard meet them: axe-core finds nothing in either
    // scheme at phone and desktop width, and "More", reached with Tab and pressed with Enter,
    // shows the next results with the focus on the first of them.
    const many = makeWorld([{ name: "Many", file: "MANY", chapters: [
      { book: 1, verses: Array.from({ length: 60 }, (_, i) => `Verse ${i + 1} of the light.`) }] }]);
    try {
      many.compile("site", []);
      const address = fileUrl(path.join(many.root, "site", "search.html")) + "?q=light";
      for (const scheme of ["light", "dark"])
        for (const width of [390, 1280]) {
          await page.setViewport({ width, height: 800 });
          await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
          await page.goto(address);
          await results(page);
          await page.addScriptTag({ path: require.resolve("axe-core/axe.min.js") });
          const violations = await page.evaluate(async () =>
            (await window.axe.run(document, { resultTypes: ["violations"] })).violations.map((v) => v.id));
          check.equal(violations, [], `axe on the results, ${scheme}, ${width} px`);
        }
      const before = await page.$$eval("ol.results > li", (items) => items.length);
      await page.focus("#q");
      let focused = "";
      for (let i = 0; i < 80 && focused !== "more"; i++) {
        await page.keyboard.press("Tab");
        focused = await page.evaluate(() => document.activeElement.className);
      }
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => !document.querySelector("#search-results [aria-busy]") &&
        document.querySelectorAll("ol.results > li > a").length === 60);
      check.equal([before, await page.evaluate(() => document.activeElement.getAttribute("href")),
        await page.$eval("button.more", (b) => b.hidden)], [50, "genesis_1.html#v51", true],
        "More shows the last ten and takes the focus to the first of them, then goes");
    } finally {
      many.remove();
    }
    check.equal(errors, [], "no script error");
  } finally {
    if (browser) await browser.close();
    if (server) server.close();
    world.remove();
  }
  check.done();
})().catch((e) => { console.error(e); process.exitCode = 1; });
