#!/usr/bin/env python3
"""plot_check.py FILE.svg NAME...: whether quorb-sim's picture is one a browser and an image
viewer open alike, with one line per named policy in each plot, their legend and the axis
labels. Prints each fault and exits 1, or exits 0."""

import re
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"
MAX_POINTS = 400


def local(tag):
    return tag.split("}", 1)[-1]


def text_of(element):
    return "".join(element.itertext())


def check(path, names):
    faults = []
    raw = open(path, "rb").read()
    try:
        root = ElementTree.fromstring(raw)
    except ElementTree.ParseError as error:
        return [f"not well-formed XML: {error}"]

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

    # The axis labels.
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
    if title is None or not text_of(title).strip():
        faults.append("no title")

    # One series per policy in each plot, in the legend's order and colours.
    legend = root.find(f".//{SVG}g[@id='legend']")
    entries = [] if legend is None else legend.findall(f"{SVG}g[@class='legend-entry']")
    legend_names = []
    legend_strokes = []
    # Whether each policy has a tithe above 0, and games at all: else it has no line to draw.
    drawn = {"tithe-plot": [], "deepest-plot": []}
    for entry in entries:
        words = text_of(entry.find(SVG + "text"))
        swatch = entry.find(SVG + "line")
        legend_names.append(words.split(":", 1)[0])
        legend_strokes.append(None if swatch is None else
                              (swatch.get("stroke"), swatch.get("stroke-dasharray")))
        counts = re.search(r": ([0-9,]+) games, tithe 0 in ([0-9,]+) \(", words)
        if not counts:
            faults.append(f"the legend entry {words!r} does not give its games and tithes of 0")
            counts_of = (1, 0)
        else:
            counts_of = tuple(int(count.replace(",", "")) for count in counts.groups())
        drawn["tithe-plot"].append(counts_of[1] < counts_of[0])
        drawn["deepest-plot"].append(counts_of[0] > 0)
    if legend_names != names:
        faults.append(f"the legend names {legend_names}, not {names}")
    if len(set(legend_strokes)) != len(legend_strokes):
        faults.append("two legend entries share a colour and dash")

    for plot in ("tithe-plot", "deepest-plot"):
        group = root.find(f".//{SVG}g[@id='{plot}']")
        if group is None:
            faults.append(f"no {plot}")
            continue
        series = group.findall(f"{SVG}g[@class='series']")
        series_names = [text_of(one.find(SVG + "title")) for one in series]
        if series_names != names:
            faults.append(f"{plot} has the series {series_names}, not {names}")
        for one, name, stroke, expected in zip(series, series_names, legend_strokes,
                                               drawn[plot]):
            lines = one.findall(SVG + "polyline")
            if len(lines) != int(expected):
                faults.append(f"{plot} draws {len(lines)} lines for {name}, not {int(expected)}")
                continue
            if not lines:
                continue
            if (lines[0].get("stroke"), lines[0].get("stroke-dasharray")) != stroke:
                faults.append(f"{plot}'s line for {name} is not the colour of its legend entry")
            points = lines[0].get("points", "").split()
            if not 2 <= len(points) <= MAX_POINTS:
                faults.append(f"{plot}'s line for {name} has {len(points)} points")
            for point in points:
                if not re.fullmatch(r"-?[0-9]+\.[0-9],-?[0-9]+\.[0-9]", point):
                    faults.append(f"{plot}'s line for {name} has a point {point!r}")
                    break
    return faults


def main():
    if len(sys.argv) < 3:
        print("Usage: plot_check.py FILE.svg NAME...", file=sys.stderr)
        return 2
    faults = check(sys.argv[1], sys.argv[2:])
    for fault in faults:
        print(f"{sys.argv[1]}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
