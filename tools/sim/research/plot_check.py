#!/usr/bin/env python3
"""plot_check.py FILE.svg RUN.csv NAME...: whether quorb-sim's picture is one a browser and an
image viewer open alike, with one line per named policy in each plot, their legend and the
axis labels, and whether it draws the run whose rows RUN.csv holds (--csv of the same run,
or any CSV with its policy, tithe and deepest_level columns). Each line and band is read
back through the picture's own ticks and compared with the figures worked out again from
the rows: each tithe's share at or above it and that share's Wilson interval, each deepest
level's share, and the legend's games and tithes of 0. Prints each fault and exits 1, or
exits 0."""

import bisect
import csv
import math
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from recompute_check import wilson  # noqa: E402  (the one Wilson interval of the checks)

SVG = "{http://www.w3.org/2000/svg}"
MAX_POINTS = 400
# A line is thinned to points 3 pixels apart (as |dx| + |dy|): a point of the figures is that
# near the line drawn, and every point drawn lies on the figures' line, but for rounding.
THINNED = 3.2
ROUNDED = 0.5
SUPERSCRIPTS = "⁰¹²³⁴⁵⁶⁷⁸⁹"
POWER = re.compile(f"10(⁻?)([{SUPERSCRIPTS}]+)")


def local(tag):
    return tag.split("}", 1)[-1]


def text_of(element):
    return "".join(element.itertext())


def points_of(element):
    try:
        return [tuple(float(v) for v in point.split(",")) for point in
                element.get("points", "").split()]
    except ValueError:
        return None


def check_file(root, raw):
    """What makes the file self-contained and well formed SVG 1.1."""
    faults = []
    if root.tag != SVG + "svg":
        faults.append(f"the root is {root.tag}, not an svg element in the SVG namespace")
    if root.get("version") != "1.1":
        faults.append("the root does not say version 1.1")
    for size in ("width", "height"):
        if not re.fullmatch(r"[0-9]+(\.[0-9]+)?", root.get(size, "")):
            faults.append(f"the root has no {size} in pixels")
    box = root.get("viewBox", "").split()
    if len(box) != 4 or box[2:] != [root.get("width"), root.get("height")]:
        faults.append("the viewBox does not match the width and height")
    # Self-contained: nothing that runs, nothing fetched, no fonts of its own.
    for element in root.iter():
        name = local(element.tag)
        if name in ("script", "foreignObject", "image", "use", "a", "font", "font-face"):
            faults.append(f"holds a <{name}> element")
        for attribute, value in element.attrib.items():
            if local(attribute) == "href" and not value.startswith("#"):
                faults.append(f"<{name}> refers outside the file: {value}")
            if local(attribute).startswith("on"):
                faults.append(f"<{name}> has an event handler {attribute}")
            if re.search(r"url\(\s*['\"]?[^#'\"\s]", value):
                faults.append(f"<{name}> {attribute} fetches a url: {value}")
            if name in ("text", "svg", "g") and local(attribute) == "font-family":
                if not re.fullmatch(r"(serif|sans-serif|monospace)", value):
                    faults.append(f"<{name}> asks for a font by name: {value}")
    lowered = raw.lower()
    for banned in (b"@font-face", b"@import", b"<script", b"javascript:"):
        if banned in lowered:
            faults.append(f"holds {banned.decode()}")
    return faults


def check_words(root):
    """The title, the panels' titles and the axis labels."""
    faults = []
    labels = {element.get("id"): text_of(element) for element in root.iter(SVG + "text")
              if element.get("class") == "axis-label"}
    for key, words in (("tithe-x-label", "Tithe"), ("tithe-y-label", "Share of games"),
                       ("deepest-x-label", "Deepest level"),
                       ("deepest-y-label", "Share of games")):
        if words not in labels.get(key, ""):
            faults.append(f"no axis label {key} saying {words!r}")
    if "log" not in labels.get("tithe-x-label", "") or "log" not in labels.get("tithe-y-label", ""):
        faults.append("the tithe's axes do not say they are log scales")
    title = root.find(SVG + "title")
    shown = root.find(f"{SVG}text[@id='title']")
    if title is None or shown is None or text_of(title) != text_of(shown):
        faults.append("no title drawn as the document's")
    elif not re.search(r"[Tt]ithe.*deepest level.*[0-9,]+ games", text_of(title)):
        faults.append(f"the title {text_of(title)!r} does not say what is drawn, nor of how many")
    for plot, words in (("tithe-plot", "share of games with a tithe at or above each value"),
                        ("deepest-plot", "share of games per deepest level")):
        panel = root.find(f".//{SVG}g[@id='{plot}']/{SVG}text[@class='panel-title']")
        if panel is None or text_of(panel) != words:
            faults.append(f"{plot} is not titled {words!r}")
    return faults


def parse_tick(label, kind):
    """A tick's value from its label in the one form its axis uses, or None."""
    if kind == "power":
        match = POWER.fullmatch(label)
        if not match:
            return None
        digits = "".join(str(SUPERSCRIPTS.index(c)) for c in match.group(2))
        return (-1 if match.group(1) else 1) * int(digits)  # the decade, on a log axis
    if kind == "percent":
        return float(label[:-1]) / 100 if re.fullmatch(r"[0-9]+(\.[0-9]+)?%", label) else None
    return int(label) if re.fullmatch(r"[0-9]+", label) else None


class Axis:
    """The pixel of a value on one axis, read from its ticks: a line a pixel from each."""

    def __init__(self, ticks):
        (v0, p0), (v1, p1) = ticks[0], ticks[-1]
        self.slope = (p1 - p0) / (v1 - v0) if v1 != v0 else 0
        self.offset = p0 - self.slope * v0
        self.straight = self.slope != 0 and all(
            abs(self.at(value) - pixel) <= 0.15 for value, pixel in ticks)

    def at(self, value):
        return self.offset + self.slope * value


def read_axes(group, plot, kinds, faults):
    """The two axes of a plot, from its ticks: (x, y) or None."""
    ticks = {"x": [], "y": []}
    forms = {"x": set(), "y": set()}
    for tick in group.findall(f"{SVG}g[@class='tick']"):
        line, label = tick.find(SVG + "line"), tick.find(SVG + "text")
        if line is None or label is None:
            faults.append(f"{plot} has a tick without its line or label")
            continue
        x1, y1, x2, y2 = (float(line.get(k)) for k in ("x1", "y1", "x2", "y2"))
        axis, pixel = ("x", x1) if x1 == x2 else ("y", y1)
        value = parse_tick(text_of(label), kinds[axis])
        forms[axis].add(re.sub(r"[0-9⁰¹²³⁴⁵⁶⁷⁸⁹]+", "9", text_of(label)))
        if value is None:
            faults.append(f"{plot}'s tick {text_of(label)!r} is not in its axis' one form "
                          f"({kinds[axis]})")
            continue
        ticks[axis].append((value, pixel))
    axes = []
    for axis in ("x", "y"):
        if len(forms[axis]) > 1 and kinds[axis] == "percent":
            faults.append(f"{plot}'s {axis} ticks are written in several forms: {forms[axis]}")
        if len(ticks[axis]) < 2:
            faults.append(f"{plot} has fewer than two {axis} ticks")
            return None
        found = Axis(sorted(ticks[axis]))
        if not found.straight:
            faults.append(f"{plot}'s {axis} ticks are not evenly spaced by their values")
            return None
        axes.append(found)
    return axes


def read_rows(path, names, faults):
    """Each named policy's tithes and deepest levels, from the run's CSV."""
    runs = {name: ([], []) for name in names}
    with open(path, newline="", encoding="utf-8") as rows:
        for row in csv.DictReader(rows):
            if row["policy"] not in runs:
                faults.append(f"{path} has games of a policy {row['policy']!r} not named")
                return None
            runs[row["policy"]][0].append(int(row["tithe"]))
            runs[row["policy"]][1].append(int(row["deepest_level"]))
    return runs


def tail_stairs(tithes, figure, x, y):
    """The stairs of figure(games at or above, games) over each tithe above 0, in pixels."""
    games = len(tithes)
    values = sorted(t for t in tithes if t >= 1)
    distinct = sorted(set(values))
    at_or_above = [len(values) - bisect.bisect_left(values, v) for v in distinct]
    stairs = []
    if distinct and distinct[0] > 1:
        stairs.append((x(1), y(figure(at_or_above[0], games))))
    for i, value in enumerate(distinct):
        stairs.append((x(value), y(figure(at_or_above[i], games))))
        if i + 1 < len(distinct):
            stairs.append((x(value), y(figure(at_or_above[i + 1], games))))
    return stairs


def segments(path):
    """A path's segments ordered by their leftmost x, with those x and the widest's width
    for a search."""
    pieces = sorted(((min(a[0], b[0]), max(a[0], b[0]), a, b)
                     for a, b in zip(path, path[1:] or path)), key=lambda s: s[0])
    return pieces, [piece[0] for piece in pieces], max((r - l for l, r, _, _ in pieces), default=0)


def distance_to(point, indexed, reach):
    """How far point lies from the nearest of the indexed segments, looking no further than
    reach to either side (inf if none is that near)."""
    pieces, lefts, widest = indexed
    best = math.inf
    first = bisect.bisect_left(lefts, point[0] - reach - widest)
    for left, right, a, b in pieces[first:bisect.bisect_right(lefts, point[0] + reach)]:
        if right < point[0] - reach:
            continue
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = dx * dx + dy * dy
        t = 0 if length == 0 else max(0, min(1, ((point[0] - a[0]) * dx +
                                                 (point[1] - a[1]) * dy) / length))
        best = min(best, math.hypot(point[0] - a[0] - t * dx, point[1] - a[1] - t * dy))
    return best


def compare(drawn, wanted, what, faults, near=THINNED):
    """Whether the path drawn and the figures' path lie on one another."""
    drawn_index, wanted_index = segments(drawn), segments(wanted)
    for point in wanted:
        if distance_to(point, drawn_index, near) > near:
            faults.append(f"{what}: the figures' point {point[0]:.1f},{point[1]:.1f} is "
                          f"{distance_to(point, drawn_index, 2000):.1f} px from the drawing")
            return
    for point in drawn:
        if distance_to(point, wanted_index, ROUNDED) > ROUNDED:
            faults.append(f"{what}: the point drawn at {point[0]:.1f},{point[1]:.1f} is "
                          f"{distance_to(point, wanted_index, 2000):.1f} px off the figures")
            return


def legend_of(root, faults):
    legend = root.find(f".//{SVG}g[@id='legend']")
    entries = [] if legend is None else legend.findall(f"{SVG}g[@class='legend-entry']")
    found = []
    for entry in entries:
        words = text_of(entry.find(SVG + "text"))
        swatch = entry.find(SVG + "line")
        stroke = None if swatch is None else (swatch.get("stroke"),
                                              swatch.get("stroke-dasharray"))
        found.append((words.split(":", 1)[0], words, stroke))
    if len({stroke for _, _, stroke in found}) != len(found):
        faults.append("two legend entries share a colour and dash")
    # Five policies, and a dash pattern for each, so that lines lying on one another show.
    dashes = [stroke[1] if stroke else None for _, _, stroke in found[:5]]
    if len(set(dashes)) != len(dashes):
        faults.append(f"the legend's first five entries share dash patterns: {dashes}")
    return found


def check_legend(entry, tithes, faults):
    name, words, _ = entry
    games = len(tithes)
    zero = sum(1 for t in tithes if t <= 0)
    counts = re.fullmatch(r"(.*): ([0-9,]+) games, tithe 0 in ([0-9,]+) \(([0-9.]+)%\)", words)
    if not counts:
        faults.append(f"the legend entry {words!r} does not give its games and tithes of 0")
        return
    shown = (int(counts.group(2).replace(",", "")), int(counts.group(3).replace(",", "")))
    if shown != (games, zero) or f"{games:,}" != counts.group(2):
        faults.append(f"the legend gives {name} {counts.group(2)} games and {counts.group(3)} "
                      f"of tithe 0; the rows {games:,} and {zero:,}")
    elif abs(float(counts.group(4)) - (100 * zero / games if games else 0)) > 0.05 + 1e-9:
        faults.append(f"the legend gives {name} {counts.group(4)}% of tithe 0, the rows "
                      f"{100 * zero / games:.3f}%")


def line_of(one, plot, name, stroke, faults):
    """The one line of a series, with the stroke of its legend entry."""
    lines = one.findall(SVG + "polyline")
    if len(lines) != 1:
        faults.append(f"{plot} draws {len(lines)} lines for {name}, not 1")
        return None
    if (lines[0].get("stroke"), lines[0].get("stroke-dasharray")) != stroke:
        faults.append(f"{plot}'s line for {name} is not the colour and dash of its legend entry")
    points = points_of(lines[0])
    raw = lines[0].get("points", "").split()
    if points is None or not all(re.fullmatch(r"-?[0-9]+\.[0-9],-?[0-9]+\.[0-9]", p)
                                 for p in raw):
        faults.append(f"{plot}'s line for {name} has a point not of one decimal")
        return None
    if not 2 <= len(points) <= MAX_POINTS:
        faults.append(f"{plot}'s line for {name} has {len(points)} points")
    return points


def check_tithes(group, entries, runs, faults):
    axes = read_axes(group, "tithe-plot", {"x": "power", "y": "power"}, faults)
    feet = [float(line.get("y1")) for line in group.findall(f"{SVG}g[@class='axes']/{SVG}line")
            if line.get("y1") == line.get("y2")]
    if axes is None:
        return
    if len(feet) != 1:
        faults.append("tithe-plot has no foot to its share axis")
        return
    (across, up), foot = axes, feet[0]
    x = lambda tithe: across.at(math.log10(tithe))
    y = lambda share: foot if share <= 0 else min(foot, up.at(math.log10(share)))
    series = group.findall(f"{SVG}g[@class='series']")
    bands = group.findall(f"{SVG}g[@id='tithe-bands']/{SVG}g[@class='band']")
    children = list(group)
    band_group = group.find(f"{SVG}g[@id='tithe-bands']")
    if band_group is None or any(children.index(band_group) > children.index(s) for s in series):
        faults.append("tithe-plot: the bands are not drawn before (behind) every line")
    if [text_of(b.find(SVG + "title")) for b in bands] != [e[0] for e in entries]:
        faults.append("tithe-plot: not one band per policy, in the legend's order")
        return
    for one, band, entry in zip(series, bands, entries):
        name, _, stroke = entry
        tithes = runs[name][0]
        if not any(t >= 1 for t in tithes):
            if one.findall(SVG + "polyline") or band.findall(SVG + "polygon"):
                faults.append(f"tithe-plot draws {name}, which has no tithe above 0")
            continue
        points = line_of(one, "tithe-plot", name, stroke, faults)
        if points:
            compare(points, tail_stairs(tithes, lambda k, n: k / n, x, y),
                    f"tithe-plot's line for {name}", faults)
        areas = band.findall(SVG + "polygon")
        if len(areas) != 1:
            faults.append(f"tithe-plot has {len(areas)} bands for {name}, not 1")
            continue
        if areas[0].get("fill") != (stroke or (None,))[0]:
            faults.append(f"tithe-plot's band for {name} is not the colour of its line")
        if not 0 < float(areas[0].get("fill-opacity", "1")) <= 0.5:
            faults.append(f"tithe-plot's band for {name} is not translucent")
        outline = points_of(areas[0]) or []
        top = tail_stairs(tithes, lambda k, n: wilson(k, n)[1] / 100, x, y)
        bottom = tail_stairs(tithes, lambda k, n: wilson(k, n)[0] / 100, x, y)
        compare(outline + outline[:1], top + bottom[::-1] + top[:1],
                f"tithe-plot's band for {name}", faults)


def check_levels(group, entries, runs, faults):
    axes = read_axes(group, "deepest-plot", {"x": "level", "y": "percent"}, faults)
    if axes is None:
        return
    across, up = axes
    edge = lambda level: across.at(level - 0.5)  # the ticks stand at the levels' middles
    for one, (name, _, stroke) in zip(group.findall(f"{SVG}g[@class='series']"), entries):
        levels = runs[name][1]
        if not levels:
            if one.findall(SVG + "polyline"):
                faults.append(f"deepest-plot draws {name}, which has no games")
            continue
        points = line_of(one, "deepest-plot", name, stroke, faults)
        if not points:
            continue
        steps = [(edge(1), up.at(0))]
        for level in range(1, 66):
            share = sum(1 for value in levels if value == level) / len(levels)
            steps += [(edge(level), up.at(share)), (edge(level + 1), up.at(share))]
        steps.append((edge(66), up.at(0)))
        compare(points, steps, f"deepest-plot's line for {name}", faults, near=ROUNDED)


def check(path, rows_path, names):
    raw = open(path, "rb").read()
    try:
        root = ElementTree.fromstring(raw)
    except ElementTree.ParseError as error:
        return [f"not well-formed XML: {error}"]
    faults = check_file(root, raw) + check_words(root)
    runs = read_rows(rows_path, names, faults)
    if runs is None:
        return faults

    entries = legend_of(root, faults)
    if [entry[0] for entry in entries] != names:
        faults.append(f"the legend names {[entry[0] for entry in entries]}, not {names}")
        return faults
    for entry in entries:
        check_legend(entry, runs[entry[0]][0], faults)
    for plot, draw in (("tithe-plot", check_tithes), ("deepest-plot", check_levels)):
        group = root.find(f".//{SVG}g[@id='{plot}']")
        if group is None:
            faults.append(f"no {plot}")
            continue
        series = [text_of(one.find(SVG + "title"))
                  for one in group.findall(f"{SVG}g[@class='series']")]
        if series != names:
            faults.append(f"{plot} has the series {series}, not {names}")
            continue
        draw(group, entries, runs, faults)
    return faults


def main():
    if len(sys.argv) < 4:
        print("Usage: plot_check.py FILE.svg RUN.csv NAME...", file=sys.stderr)
        return 2
    faults = check(sys.argv[1], sys.argv[2], sys.argv[3:])
    for fault in faults:
        print(f"{sys.argv[1]}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
