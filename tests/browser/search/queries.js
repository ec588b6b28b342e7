// Queries against a small fixture translation (one chapter in each of the first six books; the
// Hebrew verse in Leviticus, the Spanish one in Deuteronomy, the Greek and red-letter ones in
// Joshua), each checked for the exact set of verses the
// search page lists in the browser: the set the table expects, which is also the set a plain
// reading of the fixture's text gives. The page is read from file://, as a site in a folder is.
"use strict";
const path = require("path");
const { makeWorld, launch, fileUrl, results, checker } = require("./site.js");

const Note = (text) => `<sup class="fn" title="${text}">a</sup>`;
const Jesus = (text) => `<span class="wj">${text}</span>`;
const translations = [
  {
    name: "Fixture", file: "FIXTURE",
    chapters: [
      { book: 1, verses: [
        "In the beginning God created the heaven and the earth.",
        `And the earth was without form${Note("Or, waste and empty")}, and void.`,
        "And God said, Let there be light: and there was light.",
      ] },
      { book: 2, verses: ["And God said unto Moses, I AM THAT I AM."] },
      { book: 3, verses: ["\u05E9\u05B0\u05C1\u05DE\u05B7\u05E2 \u05D9\u05B4\u05E9\u05B0\u05C2\u05E8\u05B8\u05D0\u05B5\u05DC \u05D9\u05B0\u05D4\u05D5\u05B8\u05D4 \u05D0\u05B6\u05D7\u05B8\u05D3"] },
      { book: 4, verses: ["The LORD is my shepherd; I shall not want."] },
      { book: 5, verses: ["Mi coraz\u00F3n se alegr\u00F3 en el libro de G\u00E9nesis."] },
      { book: 6, verses: [
        "\u1F18\u03BD \u1F00\u03C1\u03C7\u1FC7 \u1F26\u03BD \u1F41 \u03BB\u03CC\u03B3\u03BF\u03C2, \u03BA\u03B1\u1F76 \u1F41 \u03BB\u03CC\u03B3\u03BF\u03C2 \u1F26\u03BD \u03C0\u03C1\u1F78\u03C2 \u03C4\u1F78\u03BD \u03B8\u03B5\u03CC\u03BD.",
        `For God so ${Jesus("lo")}ved the world, that he gave his ${Jesus("only begotten Son")}.`,
        Jesus(`I am the good${Note("Or, noble")} shepherd: the good shepherd giveth his life.`),
      ] },
    ],
  },
];

const Genesis = (v) => `genesis_1.html#v${v}`, Joshua = (v) => `joshua_1.html#v${v}`;
const cases = [
  { why: "one word, in three verses", q: "earth", want: [Genesis(1), Genesis(2)] },
  { why: "every word must be in the verse", q: "God said", want: [Genesis(3), "exodus_1.html#v1"] },
  { why: "words need not stand together", q: "created earth", want: [Genesis(1)] },
  { why: "a quoted phrase: side by side, in order", q: '"the earth"', want: [Genesis(1), Genesis(2)] },
  { why: "a phrase out of order finds nothing", q: '"earth the"', want: [] },
  { why: "a phrase with a word between finds nothing", q: '"God the heaven"', want: [] },
  { why: "a phrase with a word beside it", q: '"good shepherd" life', want: [Joshua(3)] },
  { why: "a trailing star is a prefix", q: "begot*", want: [Joshua(2)] },
  { why: "a prefix in two verses", q: "shep*", want: ["numbers_1.html#v1", Joshua(3)] },
  { why: "letter case does not count", q: "lord", want: ["numbers_1.html#v1"] },
  { why: "accents do not count: corazon finds coraz\u00F3n", q: "corazon", want: ["deuteronomy_1.html#v1"] },
  { why: "GENESIS finds G\u00E9nesis", q: "GENESIS", want: ["deuteronomy_1.html#v1"] },
  { why: "a Greek word without its accent, in capitals", q: "\u039B\u039F\u0393\u039F\u03A3", want: [Joshua(1)] },
  { why: "a Greek word with another accent", q: "\u03B8\u03B5\u1F79\u03BD", want: [Joshua(1)] },
  { why: "a Hebrew word without its points", q: "\u05E9\u05DE\u05E2", want: ["leviticus_1.html#v1"] },
  { why: "a Hebrew phrase", q: '"\u05D9\u05E9\u05E8\u05D0\u05DC \u05D9\u05D4\u05D5\u05D4"', want: ["leviticus_1.html#v1"] },
  { why: "red-letter markup inside a word hides nothing", q: "loved", want: [Joshua(2)] },
  { why: "a note between two words keeps them side by side", q: '"form and void"', want: [Genesis(2)] },
  { why: "a word only in a note is not searched", q: "waste", want: [] },
  { why: "a note's letter is not a word", q: "a", want: [] },
  { why: "no match", q: "zebra", want: [] },
  { why: "one word matching, one not", q: "light zebra", want: [] },
];

// The verses a plain reading of the text gives: markup and notes out, words folded and split at
// anything but letters and digits.
function visible(html) { return html.replace(/<sup class="fn"[^>]*>.*?<\/sup>/g, " ").replace(/<[^>]*>/g, ""); }
function fold(s) { return s.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase().replace(/\u03C2/g, "\u03C3"); }
function words(s) { return fold(s).split(/[^\p{L}\p{N}]+/u).filter(Boolean); }
function plainly(query) {
  const clauses = [];
  query.replace(/"([^"]*)"|([^"\s]+)/g, (_, phrase, word) => {
    clauses.push((phrase || word).split(/\s+/).filter(Boolean).map((w) => ({ w: fold(w.replace(/\*$/, "")), prefix: w.endsWith("*") })));
  });
  const found = [];
  const fits = (t, w) => (t.prefix ? w.startsWith(t.w) : w === t.w);
  for (const t of translations)
    for (const chapter of t.chapters)
      chapter.verses.forEach((html, v) => {
        const ws = words(visible(html));
        const ok = clauses.every((terms) => ws.some((_, i) => terms.every((term, j) => i + j < ws.length && fits(term, ws[i + j]))));
        if (ok) found.push({ book: chapter.book, verse: v + 1 });
      });
  return found.length;
}

(async () => {
  const check = checker();
  const world = makeWorld(translations);
  let browser;
  try {
    world.compile("site", ["--bible", "Fixture"]);
    browser = await launch();
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    for (const c of cases) {
      await page.goto(fileUrl(path.join(world.root, "site", "search.html")) + "?q=" + encodeURIComponent(c.q));
      const got = await results(page);
      const links = got.groups.flatMap((g) => g.links);
      check.equal(links, c.want, `${c.why} (${c.q})`);
      check.equal(links.length, plainly(c.q), `${c.why}: as many as the text holds (${c.q})`);
      check.equal(got.status.match(/\d+/)[0], String(c.want.length), `${c.why}: the count said (${c.q})`);
      if (c.want.length) check.equal(got.groups[0].marks.length > 0, true, `${c.why}: words are marked (${c.q})`);
    }
    await page.goto(fileUrl(path.join(world.root, "site", "search.html")) + "?q=" + encodeURIComponent('"good shepherd"'));
    check.equal((await results(page)).groups[0].marks, ["good", "shepherd", "good", "shepherd"], "a phrase's words are marked where it stands");
    check.equal(errors, [], "no script error");
  } finally {
    if (browser) await browser.close();
    world.remove();
  }
  check.done();
})().catch((e) => { console.error(e); process.exitCode = 1; });
