#!/usr/bin/env python3
"""Opens the page of an example in headless Chromium, from disk, and checks it.

  browser_test.py BIN_DIR EXAMPLE_DIR WORK_DIR [PREFIX] [--faces=N --holes=N --legend=N]
                  [--shows=TEXT]

Runs tqg, tqsmo, tqmc and tqview on the example in WORK_DIR (under the
file prefix PREFIX when given), then:
- the page's script ran to its end and logged nothing to the console;
- the counts the page shows (read from the DOM after its script ran) equal
  those tqview printed, and its title shows the prefix as it is;
- every problem location tqview printed is in the page's list at the same
  coordinates (the page maps its offsets back to the domain's);
- the count of sizes not as asked is the one tqview printed, and each of
  those nodes is marked; every face the page counts is drawn;
- the SVG picture is well-formed XML whose title starts with the prefix;
- a screenshot is not blank: the colours of the edge ratios are in its pixels.
With --faces, --holes and --legend, the page counts that many faces, holes
and rows of the faces' legend, draws them, and the screenshot shows the
faces' tint and the holes' hatch (and the marks of sizes not as asked).
With --shows, the page's text holds TEXT (a name of the data file, say).
"""
import html
import os
import pathlib
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree
import zlib


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    fail("chromium is not installed (scripts/install_deps.sh installs it)")


def browse(args, url, work):
    command = [chromium(), "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
               "--enable-logging=stderr", "--v=0", "--window-size=1200,800",
               "--user-data-dir=" + os.path.join(work, "profile")] + args + [url]
    done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return done.stdout, done.stderr


def png_pixels(path, left=0):
    """The pixels of an 8-bit PNG from column left on, as (r, g, b) tuples."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("the screenshot is not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                fail("unexpected PNG layout")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return [(row[x], row[x + 1], row[x + 2]) for row in rows
            for x in range(left * channels, stride, channels)]


def main():
    positional = [a for a in sys.argv[1:] if not a.startswith("--")]
    options = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--"))
    bin_dir, example, work = positional[:3]
    prefix = positional[3] if len(positional) > 3 else "x"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for name in os.listdir(example):
        shutil.copy(os.path.join(example, name), work)
    if prefix != "x":
        os.rename(os.path.join(work, "x.0.0.data"), os.path.join(work, prefix + ".0.0.data"))
        with open(os.path.join(work, "tq2d.env"), "a") as env:
            env.write("\nprefix " + prefix + "\n")
    printed = ""
    for program in ("tqg", "tqsmo", "tqmc", "tqview"):
        done = subprocess.run([os.path.join(bin_dir, program)], cwd=work, capture_output=True,
                              text=True)
        if done.returncode != 0:
            fail(program + " failed:\n" + done.stdout + done.stderr)
        printed = done.stdout
    counts = re.search(r"tqview: (\d+) curves, (\d+) nodes, (\d+) element edges \(([^)]*)\)",
                       printed)
    problems = re.search(r"problems: (\d+)", printed)
    if not counts or not problems:
        fail("tqview printed no counts:\n" + printed)
    expected = {"count-curves": counts.group(1), "count-nodes": counts.group(2),
                "count-edges": counts.group(3), "count-kind": counts.group(4),
                "count-problems": problems.group(1)}

    svg = os.path.join(work, prefix + ".0.0.svg")
    try:
        title = xml.etree.ElementTree.parse(svg).getroot().find("{http://www.w3.org/2000/svg}text")
    except xml.etree.ElementTree.ParseError as e:
        fail("the picture is not well-formed XML: %s" % e)
    if title is None or not title.text.startswith(prefix + ".0.0: "):
        fail("the picture's title is %r" % (title is not None and title.text))

    page = os.path.join(os.path.abspath(work), prefix + ".0.0.html")
    url = pathlib.Path(page).as_uri()
    dom, log = browse(["--dump-dom"], url, work)
    console = [line for line in log.splitlines() if ":CONSOLE" in line]
    if console:
        fail("the page wrote to the console:\n" + "\n".join(console))
    if 'data-ready="1"' not in dom:
        fail("the page's script did not run to its end")
    shown = re.search(r'id="title">([^<]*)<', dom)
    if not shown or html.unescape(shown.group(1)) != "tqview: " + prefix + ".0.0":
        fail("the page's title shows %r" % (shown and shown.group(1)))
    for element, value in expected.items():
        shown = re.search(r'id="' + element + r'">([^<]*)<', dom)
        if not shown or shown.group(1) != value:
            fail("%s shows %r, tqview printed %r" % (element, shown and shown.group(1), value))

    body = re.search(r"<body([^>]*)>", dom).group(1)
    data = dict(re.findall(r'data-([a-z-]+)="([^"]*)"', body))
    asked = re.search(r"sizes not as asked: (\d+) of", printed)
    off = re.search(r'id="count-sizes-off">([^<]*)<', dom).group(1)
    if off != (asked.group(1) if asked else "-"):
        fail("the page counts %s sizes not as asked, tqview printed %r" % (off, asked and asked.group(0)))
    if asked and data.get("size-marks") != asked.group(1):
        fail("the page marks %s nodes for %s sizes not as asked" % (data.get("size-marks"), off))
    faces = re.search(r'id="count-faces">([^<]*)<', dom).group(1)
    holes = re.search(r'id="count-holes">([^<]*)<', dom).group(1)
    if faces != "0" and data.get("faces-drawn") != faces:
        fail("the page counts %s faces and draws %s" % (faces, data.get("faces-drawn")))
    rows = re.findall(r'<div class="face-row">.*?</span>([^<]*)</div>', dom)
    for key, shown in (("faces", faces), ("holes", holes), ("legend", str(len(rows)))):
        if key in options and options[key] != shown:
            fail("the page shows %s %s, expected %s (legend: %r)" % (shown, key, options[key], rows))
    if "holes" in options and data.get("holes-drawn") != holes:
        fail("the page counts %s holes and draws %s" % (holes, data.get("holes-drawn")))

    if "shows" in options and options["shows"] not in html.unescape(dom):
        fail("the page does not show %r" % options["shows"])

    listed = {}
    for x, y, text in re.findall(r'<li class="link">\(([^,<]+), ([^)<]+)\): ([^<]*)</li>', dom):
        listed[html.unescape(text)] = (float(x), float(y))
    for x, y, text in re.findall(r"\n    at \(([^,]+), ([^)]+)\): ([^\n]*)", printed):
        where = listed.get(text)
        if where is None or any(abs(a - float(b)) > 1e-5 * abs(a) for a, b in zip(where, (x, y))):
            fail("the page places %r at %r, tqview at (%s, %s)" % (text, where, x, y))

    shot = os.path.join(work, "shot.png")
    browse(["--screenshot=" + shot], url, work)
    if not os.path.exists(shot):
        fail("no screenshot")
    with open(page, encoding="utf-8") as f:
        colours = f.read().split('"palette":')[1][:200]
    palette = [tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))
               for c in re.findall(r'"(#[0-9a-f]{6})"', colours)]
    pixels = png_pixels(shot, left=340)  # the drawing, right of the side panel
    edge_pixels = sum(1 for p in pixels if p in palette[:-1])
    if edge_pixels < 100:
        fail("the screenshot shows almost no edge colour (%d pixels)" % edge_pixels)
    if "faces" in options:
        # each face is its reference's colour at a fifth over white
        with open(page, encoding="utf-8") as f:
            categorical = re.findall(r'"(#[0-9a-f]{6})"', f.read().split('"categorical":')[1][:200])
        for ref in re.findall(r"^reference (-?\d+):", "\n".join(rows), re.M):
            colour = categorical[int(ref) % len(categorical)]
            tint = [255 + 0.2 * (int(colour[i:i + 2], 16) - 255) for i in (1, 3, 5)]
            tinted = sum(1 for p in pixels if all(abs(a - b) <= 2 for a, b in zip(p, tint)))
            if tinted < 2000:
                fail("reference %s's faces tint %d pixels" % (ref, tinted))
        # the hatch's grey lines, softened at their edges (the curves' lines
        # and nodes give a few hundred such pixels on a page without holes)
        hatch = sum(1 for r, g, b in pixels if r == g == b and 120 <= r <= 200)
        if holes != "0" and hatch < 500:
            fail("the holes show %d pixels of hatch" % hatch)
        mark = sum(1 for p in pixels if all(abs(a - b) <= 30 for a, b in zip(p, (216, 27, 96))))
        if asked and asked.group(1) != "0" and mark < 20:
            fail("the sizes not as asked are marked by %d pixels" % mark)
    print("page of %s: counts %s, %d problems placed, %d edge pixels"
          % (os.path.basename(example.rstrip("/")), expected, len(listed), edge_pixels))


if __name__ == "__main__":
    main()
