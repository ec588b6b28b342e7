/* The script of Quillpress's modern pages, copied beside them at every modern compile. It needs
   no network and works from file:// as over http: the table of the compiled books, books.js,
   which the compile writes beside the pages, is loaded as a script when the go-to box is first
   used.

   On every page:
   - the go-to box (form#goto, input#ref): a reference typed there opens its chapter at its verse
     ("john_3.html#v16"); a range or list ("John 3:16-18", "John 3:16,17") opens the first verse
     with the others marked ("john_3.html?v=16-18#v16"); a book's name alone unfolds its chapters
     on the index page. A reference that does not exist is said in #goto-say (role="status") and
     the page stays where it is;
   - on a chapter page, the verses that "?v=" names get the class "marked";
   - on the index page, the book that the address names ("#b43") is unfolded, and every chapter
     link of a labelled chapter list without a name of its own is named with its book
     ("Genesis 1", not "1").

   books.js sets QuillpressBooks = {index, pad, ext, notFound, ordinals, joins, books}: `index` is the
   index page's address; a chapter's page is a book's stem, the chapter zero-padded to `pad`
   digits, and `ext`; `notFound` is the words before a reference not found; `ordinals` holds the
   language's words for first, second and third (three lists), `joins` the words that may stand
   between such a word and the name ("Primera de Juan"); each of `books` is [number, stem,
   names, verses]: the book's number, the stem of its pages ("" for a book of the list that was
   not compiled, which has no verses either), the names a reader may type (the full name, the
   short name, the language's abbreviations) and the verses of each chapter (0: not known).

   For other scripts of the site (a search behind the same box):
   - Quillpress.ParseReference(text, table) reads a reference against a table such as
     QuillpressBooks. It gives null when the text names no book of the table (so it is not a
     reference); otherwise {book, chapter, verse, verses, exists, href}: book is {number, name},
     chapter 0 for a book named alone, verse 0 for a whole chapter, verses the verses to mark
     (more than one for a range or list), exists false when the book was not compiled or the
     chapter or a verse is not in the table, href the address to open (relative to the pages'
     folder) when it exists.
   - Quillpress.LoadBooks(then) calls then(table), loading books.js first when needed (table null
     when it cannot be loaded).
   - Quillpress.goToFallbacks: functions called as f(text, form, reference) when the box's text is
     not an existing reference; the first that returns true has taken the text over, and the box
     says nothing. A form with an action (the site's search.html) submits a text that names no
     book to it, after the other fallbacks. */
(function () {
  "use strict";
  var Q = (window.Quillpress = window.Quillpress || {});
  Q.goToFallbacks = Q.goToFallbacks || [];
  var here = document.currentScript ? document.currentScript.src : "";
  var folder = here.slice(0, here.lastIndexOf("/") + 1);

  // Lower case, punctuation dropped, words one blank apart, and accents dropped unless `accents`:
  // "Génesis" is "genesis", "1.º Reyes" is "1 o reyes".
  function fold(text, accents) {
    var t = String(text).normalize("NFKD");
    if (!accents) t = t.replace(/\p{M}/gu, "");
    return t
      .toLowerCase()
      .replace(/[^\p{L}\p{M}\p{N}]+/gu, " ")
      .trim();
  }

  var roman = { i: 1, ii: 2, iii: 3 };

  // A name as one key, the number of a numbered book first: "II Timothy", "2 Tim", "Second
  // Timothy", "2nd Tim" and "2Tim" all begin "2tim".
  function key(text, language, accents) {
    var ordinals = language.ordinals;
    var words = fold(text, accents).split(" ");
    var first = words[0];
    var plain = first.replace(/\p{M}/gu, "");
    var number = 0;
    if (words.length > 1) number = ordinals[plain] || roman[plain] || (/^[1-3]$/.test(plain) ? +plain : 0);
    if (number) {
      words.shift();
      // "Primera de Juan": the word between the number and the name counts for nothing.
      if (words.length > 1 && language.joins[words[0].replace(/\p{M}/gu, "")]) words.shift();
    } else {
      var glued = /^([1-3])(\p{L}.*)$/u.exec(first);
      if (glued) {
        number = +glued[1];
        words[0] = glued[2];
      }
    }
    return (number || "") + words.join("");
  }

  // The table with every book's names made keys once.
  function prepared(table) {
    if (table.prepared) return table.prepared;
    var language = { ordinals: {}, joins: {} };
    (table.ordinals || []).forEach(function (words, n) {
      words.forEach(function (word) {
        language.ordinals[fold(word).replace(/ /g, "")] = n + 1;
      });
    });
    (table.joins || []).forEach(function (word) {
      language.joins[fold(word)] = true;
    });
    var books = table.books.map(function (b) {
      return {
        number: b[0],
        stem: b[1],
        name: b[2][0],
        keys: b[2].map(function (n) {
          return key(n, language);
        }),
        accented: b[2].map(function (n) {
          return key(n, language, true);
        }),
        verses: b[3]
      };
    });
    table.prepared = { language: language, books: books };
    return table.prepared;
  }

  // True when the letters of q appear in k in order, the first ones alike ("jdg" in "judges").
  function inOrder(q, k) {
    if (q[0] !== k[0]) return false;
    var i = 0;
    for (var j = 0; j < k.length && i < q.length; j++) if (k[j] === q[i]) i++;
    return i === q.length;
  }

  // The book a typed name means: one of its names exactly, accents as typed (so Portuguese "Jo"
  // is João, "Jó" Job) and then without accents ("Filemon" is Filemón), the earliest name of all
  // winning (a full name beats another book's abbreviation); else the one book with a name that
  // starts so; else,
  // when a chapter follows (`numbered`), the one book whose full or short name holds the letters
  // in order ("Jdg 5"). Null when none or several: a word alone is then no reference at all.
  function findBook(typed, q, books, numbered) {
    if (!q) return null;
    var exactly = function (field, k) {
      var best = null;
      var rank = Infinity;
      books.forEach(function (b) {
        var at = b[field].indexOf(k);
        if (at >= 0 && at < rank) {
          best = b;
          rank = at;
        }
      });
      return best;
    };
    var best = exactly("accented", typed) || exactly("keys", q);
    if (best) return best;
    var only = function (test) {
      var found = books.filter(test);
      return found.length === 1 ? found[0] : null;
    };
    return (
      only(function (b) {
        return b.keys.some(function (k) {
          return k.indexOf(q) === 0;
        });
      }) ||
      (numbered && q.length >= 2 && q.length <= 5
        ? only(function (b) {
            return b.keys.slice(0, 2).some(function (k) {
              return inOrder(q, k);
            });
          })
        : null)
    );
  }

  // The numbers after the book: "3", "3:16", "3 16", "3.16", "3,16" (as many languages write
  // it), "3:16-18", "3:16-4:2", "3:16,17", "3,16.17"; after a ";" the rest is not read.
  function readPlace(tail) {
    var t = tail
      .replace(/[\u2010-\u2015\u2212]/g, "-")
      .replace(/\s*([:.,;-])\s*/g, "$1")
      .replace(/\s+/g, " ")
      .trim()
      .replace(/[:.,;-]+$/, "");
    var m = /^(\d+)(?:([:., ])(\d+))?(.*)$/.exec(t);
    if (!m) return null;
    var place = { chapter: +m[1], verse: m[3] ? +m[3] : 0, separator: m[2] || "", ranges: [], endChapter: 0 };
    var rest = m[4];
    if (!place.verse) return /^(-\d+)?(;.*)?$/.test(rest) ? place : null;
    place.ranges.push([place.verse, place.verse]);
    var list = place.separator === "," ? "." : ",";
    var sep = place.separator === " " ? " " : "\\" + place.separator;
    var range = new RegExp("^-(\\d+)(?:" + sep + "(\\d+))?");
    var item = new RegExp("^\\" + list + "(\\d+)");
    while (rest && rest[0] !== ";") {
      var r = range.exec(rest);
      var i = r ? null : item.exec(rest);
      if (r && r[2]) {
        // Into a later chapter: marked to the end of this one.
        place.endChapter = +r[1];
        place.ranges[place.ranges.length - 1][1] = +r[2];
      } else if (r) {
        place.ranges[place.ranges.length - 1][1] = +r[1];
      } else if (i) {
        place.ranges.push([+i[1], +i[1]]);
      } else {
        return null;
      }
      rest = rest.slice((r || i)[0].length);
    }
    return place;
  }

  function padded(n, digits) {
    var s = String(n);
    while (s.length < digits) s = "0" + s;
    return s;
  }

  Q.ParseReference = function (text, table) {
    var t = prepared(table);
    var whole = String(text).trim();
    var numbers = /(\d[\d\s:.,;\-\u2010-\u2015\u2212]*)$/.exec(whole);
    var bookText = numbers ? whole.slice(0, numbers.index) : whole;
    var book = findBook(key(bookText, t.language, true), key(bookText, t.language), t.books, !!numbers);
    if (!book) return null;
    var found = { book: { number: book.number, name: book.name }, chapter: 0, verse: 0, verses: [], exists: true, href: "" };
    if (!book.stem) {
      found.exists = false;
      return found;
    }
    if (!numbers) {
      found.href = table.index + "#b" + book.number;
      return found;
    }
    var place = readPlace(numbers[1]);
    // In a book of one chapter the number is the verse: "Jude 3" is Jude 1:3.
    if (place && book.verses.length === 1 && !(place.chapter === 1 && place.separator))
      place = readPlace("1:" + numbers[1]);
    found.exists = false;
    if (!place) return found;
    found.chapter = place.chapter;
    found.verse = place.verse;
    var count = book.verses[place.chapter - 1];
    if (count === undefined || place.chapter < 1) return found;
    var verses = [];
    var sound = place.ranges.every(function (r, n) {
      var last = r[1];
      if (n === place.ranges.length - 1 && place.endChapter) {
        if (place.endChapter <= place.chapter || place.endChapter > book.verses.length) return false;
        last = count || r[0];
      }
      if (r[0] < 1 || last < r[0] || (count && last > count)) return false;
      for (var v = r[0]; v <= last && verses.length < 500; v++) verses.push(v);
      return true;
    });
    if (!sound) return found;
    found.verses = verses;
    found.exists = true;
    var marks = place.ranges
      .map(function (r, n) {
        var last = n === place.ranges.length - 1 && place.endChapter ? count || r[0] : r[1];
        return last > r[0] ? r[0] + "-" + last : String(r[0]);
      })
      .join(",");
    found.href =
      book.stem +
      padded(place.chapter, table.pad) +
      table.ext +
      (verses.length > 1 ? "?v=" + marks : "") +
      (place.verse ? "#v" + place.verse : "");
    return found;
  };

  var waiting = null;
  Q.LoadBooks = function (then) {
    if (window.QuillpressBooks) return then(window.QuillpressBooks);
    if (waiting) return waiting.push(then);
    waiting = [then];
    var script = document.createElement("script");
    script.src = folder + "books.js";
    script.onload = script.onerror = function () {
      var all = waiting;
      waiting = null;
      all.forEach(function (f) {
        f(window.QuillpressBooks || null);
      });
    };
    document.head.appendChild(script);
  };

  // Unfolds the book the address names, if it is one of this page's folded books.
  function unfold() {
    var id = decodeURIComponent(location.hash.slice(1));
    var target = id && document.getElementById(id);
    if (target && target.tagName === "DETAILS") target.open = true;
    return target;
  }

  function markVerses() {
    var m = /[?&]v=([\d,-]+)/.exec(location.search);
    if (!m) return;
    m[1].split(",").forEach(function (r) {
      var ends = r.split("-");
      for (var v = +ends[0]; v <= +(ends[1] || ends[0]) && v - ends[0] < 500; v++) {
        var p = document.getElementById("v" + v);
        if (p) p.classList.add("marked");
      }
    });
  }

  function nameChapterLinks() {
    document.querySelectorAll("nav.chapters[aria-label]").forEach(function (nav) {
      var book = nav.getAttribute("aria-label");
      nav.querySelectorAll("a:not([aria-label])").forEach(function (a) {
        a.setAttribute("aria-label", book + " " + a.textContent);
      });
    });
  }

  function goToBox() {
    var form = document.getElementById("goto");
    var box = document.getElementById("ref");
    var say = document.getElementById("goto-say");
    if (!form || !box) return;
    // Loaded while the reader types, so the first Enter does not wait for it.
    box.addEventListener("focus", function () {
      Q.LoadBooks(function () {});
    });
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var text = box.value.trim();
      if (!text) return;
      Q.LoadBooks(function (table) {
        var found = table ? Q.ParseReference(text, table) : null;
        if (found && found.exists) {
          if (say) say.textContent = "";
          var folded = !found.chapter && document.getElementById("b" + found.book.number);
          if (folded) {
            location.hash = "b" + found.book.number;
            unfold();
            folded.querySelector("summary").focus();
          } else {
            location.href = found.href;
          }
          return;
        }
        for (var i = 0; i < Q.goToFallbacks.length; i++) if (Q.goToFallbacks[i](text, form, found)) return;
        if (say) say.textContent = (table && table.notFound ? table.notFound : "Not found: ") + text;
      });
    });
    // With a search behind the box (the form's action, search.html), a text that names no book
    // is searched there.
    if (form.getAttribute("action"))
      Q.goToFallbacks.push(function (text, searched, reference) {
        if (reference) return false;
        searched.submit();
        return true;
      });
  }

  function start() {
    unfold();
    markVerses();
    nameChapterLinks();
    goToBox();
    window.addEventListener("hashchange", unfold);
  }
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
