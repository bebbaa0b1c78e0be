#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Opens the built product page and manual in headless Chromium and fails unless each page
# rendered: its stylesheet applied, every <img> loaded (complete, natural width above 0), every
# local src/href leads to an existing file and every #fragment to an element, and the product page
# and the manual link to each other (the links are followed). A screenshot of each page at
# 1200 x 1600 must not be blank. Copies of the pages (further arguments) must equal the built ones.
#
#   check-pages.sh HTML_DIR SCREENSHOT_DIR [COPY_DIR...]
#
# Each run starts its own browser with a new profile in a temporary folder and removes both.
set -euo pipefail

html_dir=$(cd "$1" && pwd)
shots=$2
shift 2
chromium=${CHROMIUM:-chromium}

work=$(mktemp -d)
browser_pid=
cleanup() {
  if [ -n "$browser_pid" ]; then kill -- "-$browser_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# One browser run in a process group of its own, with a fresh profile, ended after 60 s at most.
browse() {
  local profile
  profile=$(mktemp -d "$work/profile.XXXXXX")
  setsid timeout --kill-after=5 60 "$chromium" --headless --no-sandbox --disable-gpu --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" "$@" 2>>"$work/browser.log" &
  browser_pid=$!
  local status=0
  wait "$browser_pid" || status=$?
  browser_pid=
  rm -rf "$profile"
  return "$status"
}

for page in index.html manual.html; do
  [ -s "$html_dir/$page" ] || fail "$html_dir/$page is missing"
done
for copy in "$@"; do
  diff -r -q "$html_dir" "$copy" >&2 || fail "$copy differs from $html_dir"
done

# The harness loads each page in a frame (file pages may read each other with
# --allow-file-access-from-files), inspects it, and writes its verdict into the DOM.
cat >"$work/harness.html" <<HTML
<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>harness</title></head>
<body>
<pre id="verdict">NO VERDICT</pre>
<iframe id="frame" width="1200" height="1600"></iframe>
<script>
const base = "file://$html_dir/";
const pages = {"index.html": "manual.html", "manual.html": "index.html"};
const problems = [];
const notes = [];
const frame = document.getElementById("frame");
function load(url) {
  return new Promise(resolve => { frame.onload = () => resolve(frame.contentDocument); frame.src = url; });
}
function exists(url) {
  try {
    const request = new XMLHttpRequest();
    request.open("GET", url, false);
    request.send();
    return (request.status === 0 || request.status === 200) && request.responseText.length > 0;
  } catch (e) {
    return false;
  }
}
function local(url) { return url.protocol === "file:"; }
async function check(name) {
  const pageUrl = base + name;
  const doc = await load(pageUrl);
  if (!doc || doc.location.href !== pageUrl) { problems.push(name + ": did not load"); return; }
  if (!doc.title) problems.push(name + ": no title");
  if (!doc.querySelector("h1")) problems.push(name + ": no h1 heading");
  const sheets = [...doc.styleSheets].filter(s => { try { return s.cssRules.length > 0; } catch (e) { return false; } });
  if (sheets.length === 0) problems.push(name + ": no stylesheet applied");
  const images = [...doc.images];
  if (images.length === 0) problems.push(name + ": shows no picture");
  for (const img of images) {
    if (!img.complete || img.naturalWidth === 0)
      problems.push(name + ": picture " + img.getAttribute("src") + " did not load");
  }
  for (const el of doc.querySelectorAll("[src], [href]")) {
    const attr = el.hasAttribute("src") ? "src" : "href";
    const url = new URL(el.getAttribute(attr), pageUrl);
    if (!local(url)) continue;
    const file = url.href.split("#")[0];
    if (!exists(file)) { problems.push(name + ": " + attr + "=" + el.getAttribute(attr) + " leads to no file"); continue; }
    if (url.hash && file === pageUrl && !doc.getElementById(decodeURIComponent(url.hash.slice(1))))
      problems.push(name + ": " + el.getAttribute(attr) + " leads to no element");
  }
  const target = pages[name];
  const link = [...doc.querySelectorAll("a[href]")].find(a => new URL(a.getAttribute("href"), pageUrl).href === base + target);
  if (!link) { problems.push(name + ": no link to " + target); return; }
  const followed = await load(link.href);
  if (!followed || followed.location.href !== base + target || !followed.querySelector("h1"))
    problems.push(name + ": the link to " + target + " does not open it");
  notes.push(name + ": " + images.length + " pictures, " + doc.querySelectorAll("[src], [href]").length + " addresses");
}
(async () => {
  try {
    for (const name of Object.keys(pages)) await check(name);
  } catch (e) {
    problems.push("harness error: " + e);
  }
  document.getElementById("verdict").textContent =
    (problems.length ? problems.map(p => "PROBLEM " + p) : ["PAGES OK"]).concat(notes.map(n => "NOTE " + n)).join("\n");
})();
</script>
</body></html>
HTML

browse --allow-file-access-from-files --virtual-time-budget=10000 --dump-dom "file://$work/harness.html" >"$work/dom.html" ||
  { cat "$work/browser.log" >&2; fail "the browser did not finish the harness page"; }
verdict=$(sed -n '/<pre id="verdict">/,/<\/pre>/p' "$work/dom.html" | sed -e 's/<[^>]*>//g')
echo "$verdict"
grep -q '^PAGES OK$' <<<"$verdict" || fail "the pages did not render as they should"

mkdir -p "$shots"
for page in index manual; do
  shot="$shots/$page.png"
  rm -f "$shot"
  browse --hide-scrollbars --window-size=1200,1600 --screenshot="$shot" "file://$html_dir/$page.html" >/dev/null ||
    { cat "$work/browser.log" >&2; fail "the browser took no screenshot of $page.html"; }
  [ -s "$shot" ] || fail "no screenshot of $page.html"
  size=$(identify -format '%wx%h' "$shot")
  colours=$(identify -format '%k' "$shot")
  [ "$size" = 1200x1600 ] || fail "the screenshot of $page.html is $size, not 1200x1600"
  # A blank page has one colour; text, the top bar and a picture give thousands.
  [ "$colours" -ge 200 ] || fail "the screenshot of $page.html is nearly blank ($colours colours)"
  echo "screenshot $shot: $size, $colours colours"
done
