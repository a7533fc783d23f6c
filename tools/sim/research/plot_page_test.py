"""quorb-sim --plot, seen in a real browser: headless Chromium.

Usage: plot_page_test.py QUORB-SIM [PICTURE.png]

Plays a run of every policy (where help and patient give many of the same games, so that
their lines lie on one another for long stretches) and draws it with --plot. Chromium draws
the picture again and again, each time with one part hidden, and counts the pixels that
change: each policy's line must show in each plot (a line that the lines drawn after it
cover all but a fringe of fails), and each band must show. In the picture laid out as a page
no two texts overlap and none leaves the picture, every line of a plot has a dash pattern of
its own, and the bands are translucent and behind the lines. PICTURE.png, when given, is
where Chromium's drawing is saved for a person to look at. Exits 77 (skipped) only where
Chromium is not installed.
"""

import base64
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tests", "support"))
from chromium import Browser, chromium_or_skip, finish  # noqa: E402

BROWSER = chromium_or_skip()
SIM = sys.argv[1]
PICTURE = sys.argv[2] if len(sys.argv) > 2 else None
DEADLINE = 60  # seconds for Chromium to answer, on a loaded machine
POLICIES = ["help", "ignore", "smite", "random", "patient"]
GAMES = 3000
# The share of a line's own pixels that must still show with every other line and band
# drawn: the dashes of the lines above leave more than this of the one below.
VISIBLE = 0.25
BAND_PIXELS = 200  # a band of 3,000 games is wide where few games reach
FAILURES = []

# Draws the picture in a canvas at twice its size, whole and with parts hidden, and lays it
# out in the page; what it finds, as JSON.
MEASURE = """(async (text) => {
  const parse = () => new DOMParser().parseFromString(text, "image/svg+xml").documentElement;
  const whole = parse();
  const width = Number(whole.getAttribute("width")), height = Number(whole.getAttribute("height"));
  const draw = async (svg) => {
    const image = new Image();
    const bytes = new TextEncoder().encode(new XMLSerializer().serializeToString(svg));
    image.src = URL.createObjectURL(new Blob([bytes], {type: "image/svg+xml"}));
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = 2 * width;
    canvas.height = 2 * height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    URL.revokeObjectURL(image.src);
    return context.getImageData(0, 0, canvas.width, canvas.height).data;
  };
  // Pixels whose colours differ by more than least, summed over red, green and blue.
  const differing = (a, b, least) => {
    let count = 0;
    for (let i = 0; i < a.length; i += 4) {
      if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > least) {
        ++count;
      }
    }
    return count;
  };
  // The picture with the elements that pick() chooses hidden.
  // Of the pixels that a drawing alone changes from a bare one, those that the whole picture
  // shows as the drawing alone has them: a fringe of a line under another is not its line.
  const ownShown = (alone, bare, full) => {
    let own = 0, shown = 0;
    for (let i = 0; i < alone.length; i += 4) {
      const mine = (a, b) => Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) +
                             Math.abs(a[i + 2] - b[i + 2]);
      if (mine(alone, bare) > 60) {
        ++own;
        if (mine(full, alone) <= 40) ++shown;
      }
    }
    return {own, shown};
  };
  const without = (pick) => {
    const svg = parse();
    for (const element of pick(svg)) element.setAttribute("visibility", "hidden");
    return draw(svg);
  };
  const lines = (svg, plot) => Array.from(svg.querySelectorAll(`#${plot} g.series`),
                                          group => group.querySelector("polyline"));
  const bands = (svg) => Array.from(svg.querySelectorAll("#tithe-bands polygon"));
  const full = await draw(whole);
  const found = {plots: {}, bands: []};
  for (const plot of ["tithe-plot", "deepest-plot"]) {
    const count = lines(whole, plot).length;
    const bare = await without(svg => [...lines(svg, plot), ...bands(svg)].filter(Boolean));
    found.plots[plot] = [];
    for (let i = 0; i < count; ++i) {
      if (!lines(whole, plot)[i]) { found.plots[plot].push(null); continue; }
      const alone = await without(svg => [...lines(svg, plot).filter((line, j) => j != i),
                                           ...bands(svg)].filter(Boolean));
      found.plots[plot].push(ownShown(alone, bare, full));
    }
  }
  for (let i = 0; i < bands(whole).length; ++i) {
    found.bands.push(differing(full, await without(svg => [bands(svg)[i]]), 12));
  }
  // Laid out in the page: where each text is, and how each line and band is painted.
  document.body.style.margin = "0";
  const shown = document.body.appendChild(document.importNode(whole, true));
  const frame = shown.getBoundingClientRect();
  found.frame = [frame.left, frame.top, frame.right, frame.bottom];
  found.texts = Array.from(shown.querySelectorAll("text"), element => {
    const box = element.getBoundingClientRect();
    return {words: element.textContent, box: [box.left, box.top, box.right, box.bottom]};
  });
  const style = element => getComputedStyle(element);
  found.dashes = {};
  for (const plot of ["tithe-plot", "deepest-plot"]) {
    found.dashes[plot] = Array.from(shown.querySelectorAll(`#${plot} g.series polyline`),
                                    line => style(line).strokeDasharray);
  }
  found.bandOpacity = Array.from(shown.querySelectorAll("#tithe-bands polygon"),
                                 band => Number(style(band).fillOpacity));
  const order = Array.from(shown.querySelectorAll("#tithe-plot polygon, #tithe-plot polyline"),
                           element => element.tagName);
  found.bandsFirst = order.lastIndexOf("polygon") < order.indexOf("polyline");
  return JSON.stringify(found);
})"""


def fail(what):
    FAILURES.append(what)


def play(work):
    picture = os.path.join(work, "run.svg")
    run = subprocess.run([SIM, "--games", str(GAMES), "--answer", ",".join(POLICIES),
                          "--plot", picture], capture_output=True, check=False, timeout=DEADLINE)
    if run.returncode != 0:
        fail(f"quorb-sim --plot exited {run.returncode}: {run.stderr.decode()}")
        return None
    with open(picture, encoding="utf-8") as text:
        return text.read()


def check_lines(found):
    for plot, counts in found["plots"].items():
        if len(counts) != len(POLICIES):
            fail(f"{plot} has {len(counts)} lines, not one for each of {POLICIES}")
            continue
        for name, count in zip(POLICIES, counts):
            if count is None or count["own"] == 0:
                fail(f"{plot}: the line of {name} draws nothing")
            elif count["shown"] < VISIBLE * count["own"]:
                fail(f"{plot}: of the line of {name}'s {count['own']} pixels only "
                     f"{count['shown']} show among the others (under {VISIBLE:.0%})")
        dashes = found["dashes"][plot]
        if len(set(dashes)) != len(dashes):
            fail(f"{plot}: the lines' dash patterns are not each their own: {dashes}")
    if len(found["bands"]) != len(POLICIES):
        fail(f"{len(found['bands'])} bands drawn, not one for each of {POLICIES}")
    for name, pixels in zip(POLICIES, found["bands"]):
        if pixels < BAND_PIXELS:
            fail(f"the band of {name} shows in {pixels} pixels, fewer than {BAND_PIXELS}")
    if not all(0 < opacity <= 0.5 for opacity in found["bandOpacity"]):
        fail(f"the bands are not translucent: fill-opacity {found['bandOpacity']}")
    if not found["bandsFirst"]:
        fail("a band is drawn after a line, over it")


def overlap(a, b):
    return min(a[2], b[2]) - max(a[0], b[0]) > 0.5 and min(a[3], b[3]) - max(a[1], b[1]) > 0.5


def check_layout(found):
    frame, texts = found["frame"], found["texts"]
    for text in texts:
        box = text["box"]
        if box[2] - box[0] <= 0 or box[3] - box[1] <= 0:
            fail(f"the text {text['words']!r} takes no room")
        elif box[0] < frame[0] or box[1] < frame[1] or box[2] > frame[2] or box[3] > frame[3]:
            fail(f"the text {text['words']!r} at {box} leaves the picture {frame}")
    for i, one in enumerate(texts):
        for other in texts[:i]:
            if overlap(one["box"], other["box"]):
                fail(f"the texts {other['words']!r} and {one['words']!r} overlap")


def main():
    with tempfile.TemporaryDirectory() as work:
        # Nothing that runs here reads or writes the real home folder.
        os.environ.update(HOME=work, XDG_STATE_HOME=work + "/state", XDG_DATA_HOME=work + "/data")
        svg = play(work)
        if svg is not None:
            browser = Browser(BROWSER, work, DEADLINE)
            try:
                session = browser.open("about:blank")
                found = json.loads(browser.evaluate(session, f"{MEASURE}({json.dumps(svg)})"))
                for plot, counts in found["plots"].items():
                    print(f"{plot}: the share of each line's pixels shown, " + ", ".join(
                        f"{name} {count['shown'] / count['own']:.0%}"
                        for name, count in zip(POLICIES, counts) if count and count["own"]))
                check_lines(found)
                check_layout(found)
                if PICTURE:
                    frame = found["frame"]
                    clip = {"x": 0, "y": 0, "width": frame[2], "height": frame[3], "scale": 1}
                    shot = browser.call("Page.captureScreenshot", {
                        "format": "png", "clip": clip, "captureBeyondViewport": True}, session)
                    with open(PICTURE, "wb") as out:
                        out.write(base64.b64decode(shot["data"]))
            except (RuntimeError, OSError, ValueError, KeyError) as problem:
                fail(f"Chromium: {problem}")
            finally:
                browser.close()
            if FAILURES:
                print("--- Chromium's log (last lines):\n" + browser.log_tail())
    finish(FAILURES, f"Chromium ({BROWSER}) drew every policy's line and band of {GAMES} games, "
           "each visible, and laid the texts out apart")


main()
