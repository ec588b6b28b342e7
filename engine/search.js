// The search page of a Quillpress site. It reads the query from the page's address
// (search.html?q=...), loads the pieces of the index its words need as scripts (a page read from
// file:// may not fetch), and lists the verses that hold every word and every quoted phrase, in
// Bible order, 50 at a time. Words are split and folded as the compile split and folded the
// verses: ICU's word boundaries, no combining marks, lower case, final sigma as sigma.
(function () {
  "use strict";
  var Shown = 50;
  var sources = JSON.parse(document.getElementById("search-sources").textContent);
  var words = JSON.parse(document.getElementById("search-words").textContent);
  var status = document.getElementById("search-status");
  var area = document.getElementById("search-results");
  var box = document.getElementById("q");
  var segmenter = typeof Intl === "object" && Intl.Segmenter ? new Intl.Segmenter("en", { granularity: "word" }) : null;

  function fold(word) {
    return word.normalize("NFD").replace(/\p{Mn}/gu, "").toLowerCase().replace(/\u03c2/g, "\u03c3").normalize("NFC");
  }

  // The words of a text: [{text, index, word}], word-like pieces only.
  function split(text) {
    var out = [];
    if (segmenter) {
      for (var piece of segmenter.segment(text))
        if (piece.isWordLike) out.push({ text: piece.segment, index: piece.index });
    } else {
      var re = /[\p{L}\p{N}\p{M}_]+(?:['\u2019.][\p{L}\p{N}\p{M}_]+)*/gu, m;
      while ((m = re.exec(text))) out.push({ text: m[0], index: m.index });
    }
    return out;
  }

  // The query as clauses that must all hold: a word ({w, p}: p for a trailing "*"), or a quoted
  // phrase (a list of words side by side).
  function parse(query) {
    var clauses = [], re = /"([^"]*)"?|[^"]+/g, m;
    while ((m = re.exec(query))) {
      var phrase = m[1] !== undefined, text = phrase ? m[1] : m[0];
      var terms = split(text).map(function (s) {
        return { w: fold(s.text), p: text.charAt(s.index + s.text.length) === "*" };
      });
      if (phrase && terms.length > 1) clauses.push(terms);
      else terms.forEach(function (t) { clauses.push([t]); });
    }
    return clauses;
  }

  var last, loaded = {};
  window.QS = function (data) { last = data; };
  // A piece runs QS(data) as it loads, and its load event follows at once.
  function load(url) {
    if (!loaded[url])
      loaded[url] = new Promise(function (resolve, reject) {
        var script = document.createElement("script");
        script.src = url;
        script.onload = function () { var data = last; last = undefined; script.remove(); resolve(data); };
        script.onerror = function () { reject(new Error(url)); };
        document.head.appendChild(script);
      });
    return loaded[url];
  }

  // The numbers a string of the index holds.
  function numbers(s) {
    var out = [], value = 0;
    for (var i = 0; i < s.length; i++) {
      var c = s.charCodeAt(i), d = c - 35 - (c > 92 ? 1 : 0);
      if (d < 64) { out.push(value * 64 + d); value = 0; } else value = value * 27 + d - 64;
    }
    return out;
  }

  function pieceOf(firsts, word) {
    var low = 0, high = firsts.length - 1;
    while (low < high) {
      var middle = (low + high + 1) >> 1;
      if (firsts[middle] <= word) low = middle; else high = middle - 1;
    }
    return low;
  }

  // The verses of one word or prefix: a Map from verse to its positions (with places) or true.
  function hits(source, index, term, places) {
    if (!index.w.length) return Promise.resolve(new Map());
    var from = pieceOf(index.w, term.w), to = term.p ? pieceOf(index.w, term.w + "\uffff") : from, loads = [];
    for (var k = from; k <= to; k++) {
      loads.push(load(source.base + "w" + k + ".js"));
      loads.push(places ? load(source.base + "p" + k + ".js") : Promise.resolve(null));
    }
    return Promise.all(loads).then(function (pieces) {
      var found = new Map();
      for (var i = 0; i < pieces.length; i += 2) {
        var piece = pieces[i], where = pieces[i + 1];
        var keys = term.p ? Object.keys(piece).filter(function (w) { return w.startsWith(term.w); }) : piece.hasOwnProperty(term.w) ? [term.w] : [];
        keys.forEach(function (w) {
          var verse = -1, gaps = where ? numbers(where[w]) : null, g = 0;
          numbers(piece[w]).forEach(function (d) {
            verse += d + 1;
            if (!gaps) return found.set(verse, true);
            var at = found.get(verse) || [], position = 0;
            for (;;) { var n = gaps[g++]; position += n >> 1; at.push(position); if (n & 1) break; }
            found.set(verse, at);
          });
        });
      }
      return found;
    });
  }

  function inPhrase(maps, verse) {
    var starts = maps[0].get(verse);
    return starts.some(function (p) {
      return maps.every(function (m, j) { return m.get(verse).indexOf(p + j) >= 0; });
    });
  }

  // The verses of a source that hold every clause, in order.
  function find(source, clauses) {
    return load(source.base + "index.js").then(function (index) {
      return Promise.all(clauses.map(function (terms) {
        return Promise.all(terms.map(function (t) { return hits(source, index, t, terms.length > 1); }));
      })).then(function (all) {
        all.sort(function (a, b) { return a[0].size - b[0].size; });
        var verses = Array.from(all[0][0].keys()).sort(function (a, b) { return a - b; });
        return verses.filter(function (v) {
          return all.every(function (maps) {
            return maps.every(function (m) { return m.has(v); }) && (maps.length < 2 || inPhrase(maps, v));
          });
        });
      }).then(function (verses) { return { index: index, verses: verses }; });
    });
  }

  // A text piece's verse texts: a JSON array, compressed (deflate) and written in base64.
  function texts(piece) {
    if (!piece.texts) {
      var bytes = Uint8Array.from(atob(piece.z), function (c) { return c.charCodeAt(0); });
      var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
      piece.texts = new Response(stream).json();
    }
    return piece.texts;
  }

  // The reference, address and text of a verse, from its text piece.
  function verse(source, index, number) {
    return load(source.base + "t" + pieceOf(index.t, number) + ".js").then(function (piece) {
      return texts(piece).then(function (x) { return place(source, piece, x, number); });
    });
  }

  // Where a verse of a text piece is: its chapter's run gives the reference and the page.
  function place(source, piece, x, number) {
    var j = number - piece.s;
    for (var r = 0; r < piece.c.length; r++) {
      var run = piece.c[r], listed = Array.isArray(run[2]), count = listed ? run[2].length : run[3];
      if (j < count) {
        var label = listed ? run[2][j][0] : String(run[2] + j), anchor = listed ? run[2][j][1] : "v" + label;
        return { ref: run[0] + ":" + label, href: source.folder + run[1] + "#" + encodeURIComponent(anchor), text: x[number - piece.s] };
      }
      j -= count;
    }
    throw new Error("verse " + number);
  }

  function fits(t, w) { return t.p ? w.startsWith(t.w) : w === t.w; }

  // The words of a verse to mark: every word a word clause asks for, and the words of each place
  // a phrase stands.
  function marked(clauses, pieces) {
    var folded = pieces.map(function (s) { return fold(s.text); }), marks = folded.map(function () { return false; });
    clauses.forEach(function (terms) {
      for (var i = 0; i + terms.length <= folded.length; i++)
        if (terms.every(function (t, j) { return fits(t, folded[i + j]); }))
          for (var j = 0; j < terms.length; j++) marks[i + j] = true;
    });
    return marks;
  }

  // Fills a result's list item: the link to the verse, its reference and its text.
  function item(li, clauses, found) {
    var a = document.createElement("a"), ref = document.createElement("b");
    a.href = found.href;
    ref.textContent = found.ref;
    a.appendChild(ref);
    a.appendChild(document.createTextNode(" "));
    var text = found.text, at = 0, pieces = split(text), marks = marked(clauses, pieces);
    pieces.forEach(function (s, i) {
      if (!marks[i]) return;
      a.appendChild(document.createTextNode(text.slice(at, s.index)));
      var mark = document.createElement("mark");
      mark.textContent = s.text;
      a.appendChild(mark);
      at = s.index + s.text.length;
    });
    a.appendChild(document.createTextNode(text.slice(at)));
    li.appendChild(a);
    return li;
  }

  function counted(n) { return (n === 1 ? words.one : words.many).replace("%n", String(n)); }

  // One translation's results: its heading (when there are several), the list, the button, and
  // the first 50 on their way.
  function group(source, result, clauses) {
    var section = document.createElement("section"), list = document.createElement("ol");
    var more = document.createElement("button"), shown = 0;
    if (sources.length > 1) {
      var heading = document.createElement("h2");
      heading.textContent = source.name + " (" + result.verses.length + ")";
      section.appendChild(heading);
    }
    list.className = "results";
    more.type = "button";
    more.className = "more";
    more.textContent = words.more;
    section.appendChild(list);
    section.appendChild(more);
    // The next 50: their items are in the list at once, in order, each filled as its text
    // arrives; the section is busy until all are.
    function show(focus) {
      var next = result.verses.slice(shown, shown + Shown);
      shown += next.length;
      more.hidden = shown >= result.verses.length;
      section.setAttribute("aria-busy", "true");
      var items = next.map(function () { return list.appendChild(document.createElement("li")); });
      return Promise.all(next.map(function (n, i) {
        return verse(source, result.index, n).then(function (found) { item(items[i], clauses, found); });
      })).then(function () {
        section.removeAttribute("aria-busy");
        if (focus && items.length) items[0].querySelector("a").focus();
      }, function () {
        status.textContent = words.failed;
      });
    }
    more.addEventListener("click", function () { show(true); });
    show(false);
    return section;
  }

  function run() {
    var query = new URLSearchParams(location.search).get("q") || "";
    box.value = query;
    var clauses = parse(query);
    if (!clauses.length) return;
    status.textContent = words.searching;
    // The count shows as soon as every source has found its verses; the texts follow.
    Promise.all(sources.map(function (source) {
      source.base = source.folder + "search/";
      return find(source, clauses);
    })).then(function (results) {
      var total = 0;
      results.forEach(function (result, i) {
        total += result.verses.length;
        if (result.verses.length || sources.length === 1) area.appendChild(group(sources[i], result, clauses));
      });
      status.textContent = counted(total);
    }, function () {
      status.textContent = words.failed;
    });
  }

  run();
})();
