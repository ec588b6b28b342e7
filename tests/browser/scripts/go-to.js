// Types each case's text into the go-to box of its page, presses Enter and tells where the page
// went: its address, the box's message, the verses marked, whether the address's fragment names
// an element of the page, and which books are unfolded.
//   job: {chromium, profile, cases: [{page, typed}]}
//   prints one line per case, its fields apart by tabs: the address, the message, the message's
//   role, the ids of the marked verses, whether the fragment names an element ("true", "false",
//   "none"), the ids of the unfolded books, and "timeout" when the page neither moved nor spoke;
//   or "error" and what went wrong.
"use strict";
const { readJob, launch, eachInTabs, sleep } = require("./chromium.js");

function state() {
  const say = document.getElementById("goto-say");
  const id = decodeURIComponent(location.hash.slice(1));
  return {
    ready: document.readyState,
    href: location.href,
    say: say ? say.textContent : "",
    sayRole: say ? say.getAttribute("role") : "",
    marked: [...document.querySelectorAll("main p.marked")].map((p) => p.id),
    target: id ? !!document.getElementById(id) : null,
    open: [...document.querySelectorAll("details[open]")].map((d) => d.id),
  };
}

async function goTo(page, item) {
  await page.goto(item.page, { waitUntil: "load" });
  const start = page.url();
  await page.focus("#ref");
  await page.keyboard.type(item.typed);
  await page.keyboard.press("Enter");
  // Until the page went elsewhere and is loaded, or the box said why it stays.
  for (const until = Date.now() + 5000; Date.now() < until; await sleep(25)) {
    try {
      const now = await page.evaluate(state);
      if (now.ready === "complete" && (now.href !== start || now.say)) {
        await sleep(50); // a message must not be followed by a move
        const after = await page.evaluate(state);
        delete after.ready;
        return after;
      }
    } catch (navigating) {
      // The page's document is being replaced.
    }
  }
  const last = await page.evaluate(state);
  last.timedOut = true;
  return last;
}

(async () => {
  const job = readJob();
  const browser = await launch(job);
  try {
    for (const r of await eachInTabs(browser, job.cases, 4, goTo))
      console.log(
        (r.error
          ? ["error", r.error]
          : [r.href, r.say, r.sayRole, r.marked.join(" "), r.target === null ? "none" : String(r.target),
             r.open.join(" "), r.timedOut ? "timeout" : ""]
        ).map((f) => String(f).replace(/[\t\r\n]+/g, " ")).join("\t")
      );
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
