"use strict";
window.tqErrors = [];
window.addEventListener("error", function(e) {
  window.tqErrors.push(String(e.message));
});
(function() {
const D = JSON.parse(document.getElementById("data").textContent);
function bytes(b64) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(b64).buffer;  // current browsers
  const s = atob(b64), u = new Uint8Array(s.length);
  for (let i = 0; i < s.length; i++) u[i] = s.charCodeAt(i);
  return u.buffer;
}
const f32 = (b) => (b ? new Float32Array(bytes(b)) : new Float32Array(0));
const i32 = (b) => (b ? new Int32Array(bytes(b)) : new Int32Array(0));
const u8 = (b) => (b ? new Uint8Array(bytes(b)) : new Uint8Array(0));
const $ = (id) => document.getElementById(id);

// layers: coordinates are offsets from the lower corner of the box, in units
// of 2^D.unitExponent (the box's larger side is below 1); sizes in that unit
// too, and -1 for a size or ratio that is none
const G = D.g && {xy: f32(D.g.xy), type: u8(D.g.type), start: i32(D.g.start), poly: f32(D.g.poly)};
// SMO's points, 16-bit steps of each curve's box
function decodeSmo() {
  const start = i32(D.smo.start), box = f32(D.smo.box), q = new Uint16Array(bytes(D.smo.q));
  const xy = new Float32Array(q.length);
  for (let c = 0; c + 1 < start.length; c++) {
    const x0 = box[4 * c], y0 = box[4 * c + 1];
    const fx = (box[4 * c + 2] - x0) / 65535, fy = (box[4 * c + 3] - y0) / 65535;
    for (let p = start[c]; p < start[c + 1]; p++) {
      xy[2 * p] = x0 + q[2 * p] * fx;
      xy[2 * p + 1] = y0 + q[2 * p + 1] * fy;
    }
  }
  return {start, xy};
}
const S = D.smo && decodeSmo();
// the faces: face f's rings are rings[f] .. rings[f + 1] - 1, its outer loop
// first, then its holes; ring r's points are ringStart[r] .. ringStart[r + 1] - 1
const F = D.faces && {
  ref: i32(D.faces.ref),
  entry: i32(D.faces.entry),
  curve: i32(D.faces.curve),
  rings: i32(D.faces.rings),
  ringStart: i32(D.faces.ringStart),
  xy: f32(D.faces.xy)
};
const M = D.mc && {
  start: i32(D.mc.start),
  xy: f32(D.mc.xy),
  node: i32(D.mc.node),
  seq: i32(D.mc.seq),
  size: f32(D.mc.size),
  bin: u8(D.mc.bin),
  unit: i32(D.mc.unit),
  ref: i32(D.mc.ref),
  worst: f32(D.mc.worst),
  loose: f32(D.mc.loose),
  looseNode: i32(D.mc.looseNode)
};
document.body.dataset.decodedMs = String(Math.round(performance.now()));  // read by the benchmark
const [bx0, by0, bx1, by1] = D.box;
const unit = Math.pow(2, D.unitExponent);
const W0 = Math.max(bx1 / unit - bx0 / unit, 1e-300);
const H0 = Math.max(by1 / unit - by0 / unit, 1e-300);
const categorical = (key) =>
    D.categorical[((key % D.categorical.length) + D.categorical.length) % D.categorical.length];
// a colour as rgba with alpha a
function tint(colour, a) {
  const v = parseInt(colour.slice(1), 16);
  return "rgba(" + (v >> 16) + "," + ((v >> 8) & 255) + "," + (v & 255) + "," + a + ")";
}
const FACE_ALPHA = 0.2, HATCH = "#8a8a8a", MARK = "#d81b60";
const SIZES_LISTED = 500;  // the sizes not as asked listed in the side panel
// curves and nodes by number, with the data file's names when they are known
const nodeLabels = new Map(D.labels ? D.labels.nodes : []);
const curveLabel = (c) => (D.labels && D.labels.curves[c] ? D.labels.curves[c] : String(c + 1));
const nodeLabel = (n) => nodeLabels.get(n) || String(n);
// the fixed nodes whose size is not the one asked, by node number
const offByNode = new Map(D.sizes.off.map((o) => [o[0], o]));
const pct = (ratio) => (ratio >= 1 ? "+" : "") + (100 * (ratio - 1)).toFixed(1) + "%";

function curveBoxes(start, xy) {
  const n = start.length - 1, box = new Float32Array(4 * n);
  for (let c = 0; c < n; c++) {
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (let p = start[c]; p < start[c + 1]; p++) {
      const x = xy[2 * p], y = xy[2 * p + 1];
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
    box.set([x0, y0, x1, y1], 4 * c);
  }
  return box;
}
if (S) S.box = curveBoxes(S.start, S.xy);
if (M) M.box = curveBoxes(M.start, M.xy);
if (F) F.box = curveBoxes(F.ringStart, F.xy);

const canvas = $("view"), ctx = canvas.getContext("2d");
let scale = 1, tx = 0, ty = 0, width = 1, height = 1;
function resize() {
  const r = canvas.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
  width = Math.max(1, r.width);
  height = Math.max(1, r.height);
  canvas.width = Math.round(width * dpr);
  canvas.height = Math.round(height * dpr);
  ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
}
function zoomTo(x0, y0, x1, y1) {  // offsets
  const w = Math.max(x1 - x0, W0 * 1e-9), h = Math.max(y1 - y0, H0 * 1e-9);
  scale = 0.9 * Math.min(width / w, height / h);
  tx = width / 2 - scale * (x0 + x1) / 2;
  ty = height / 2 - scale * (y0 + y1) / 2;
  draw();
}
function fit() {
  zoomTo(0, 0, W0, H0);
}
const sx = (x) => x * scale + tx, sy = (y) => height - (y * scale + ty);
const wx = (px) => (px - tx) / scale, wy = (py) => (height - py - ty) / scale;
function inView(box, c) {
  return !(
      sx(box[4 * c + 2]) < -2 || sx(box[4 * c]) > width + 2 || sy(box[4 * c + 1]) < -2 ||
      sy(box[4 * c + 3]) > height + 2);
}
function colourOf(curve, unit) {
  const mode = $("colour").value;
  if (mode === "ratio") return D.palette[M.bin[unit]];
  return categorical(mode === "ref" ? M.ref[curve] : curve + 1);
}
// a polyline thinned to what shows: points under 0.7 pixel from the last kept one are skipped
function polyline(path, xy, p0, p1) {
  let lx = sx(xy[2 * p0]), ly = sy(xy[2 * p0 + 1]);
  path.moveTo(lx, ly);
  for (let p = p0 + 1; p <= p1; p++) {
    const x = sx(xy[2 * p]), y = sy(xy[2 * p + 1]);
    if (p < p1 && Math.abs(x - lx) < 0.7 && Math.abs(y - ly) < 0.7) continue;
    path.lineTo(x, y);
    lx = x;
    ly = y;
  }
}
function ringPath(path, r) {
  const p0 = F.ringStart[r], p1 = F.ringStart[r + 1] - 1;
  if (p1 <= p0) return;
  polyline(path, F.xy, p0, p1);
  path.closePath();
}
// each face filled lightly in the colour of its reference, its holes hatched
function drawFaces() {
  let faces = 0, holes = 0;
  for (let f = 0; f + 1 < F.rings.length; f++) {
    const r0 = F.rings[f], r1 = F.rings[f + 1];
    if (!inView(F.box, r0)) continue;
    const path = new Path2D();
    for (let r = r0; r < r1; r++) ringPath(path, r);
    ctx.fillStyle = tint(categorical(F.ref[f]), FACE_ALPHA);
    ctx.fill(path, "evenodd");
    faces++;
    for (let r = r0 + 1; r < r1; r++) {
      if (!inView(F.box, r)) continue;
      holes++;  // left white by the face's fill; hatched when it shows
      if ((F.box[4 * r + 2] - F.box[4 * r]) * scale < 4 &&
          (F.box[4 * r + 3] - F.box[4 * r + 1]) * scale < 4)
        continue;
      const hole = new Path2D();
      ringPath(hole, r);
      // 45-degree lines over the hole's box, as far as it is in view
      const top = Math.max(-10, sy(F.box[4 * r + 3])),
            bottom = Math.min(height + 10, sy(F.box[4 * r + 1]));
      const h = bottom - top, right = Math.min(width + 10, sx(F.box[4 * r + 2]));
      const lines = new Path2D();
      for (let x = Math.max(-10, sx(F.box[4 * r])) - h; x < right; x += 7) {
        lines.moveTo(x, bottom);
        lines.lineTo(x + h, top);
      }
      ctx.save();
      ctx.clip(hole);
      ctx.strokeStyle = HATCH;
      ctx.lineWidth = 1;
      ctx.stroke(lines);
      ctx.restore();
    }
  }
  document.body.dataset.facesDrawn = String(faces);
  document.body.dataset.holesDrawn = String(holes);
}
// a ring around each fixed node whose size is not the one asked, and each
// point without a size that set the size map aside
function drawSizeMarks() {
  const shown = [];
  const add = (x, y) => {
    const px = sx(x), py = sy(y);
    if (px >= -8 && py >= -8 && px <= width + 8 && py <= height + 8) shown.push(px, py);
  };
  for (const o of D.sizes.off) add(o[2], o[3]);
  for (const l of D.sizes.lacking) add(l[1], l[2]);
  // many rings in view would hide the drawing: they shrink
  const many = shown.length / 2 > 300, r = many ? 3 : 8;
  const rings = new Path2D();
  for (let i = 0; i < shown.length; i += 2) {
    rings.moveTo(shown[i] + r, shown[i + 1]);
    rings.arc(shown[i], shown[i + 1], r, 0, 7);
  }
  ctx.strokeStyle = MARK;
  ctx.lineWidth = many ? 1.5 : 2.5;
  ctx.stroke(rings);
  document.body.dataset.sizeMarks = String(shown.length / 2);
}
function draw() {
  ctx.clearRect(0, 0, width, height);
  let drawn = 0, total = 0;
  if (F && $("layer-faces").checked) drawFaces();
  if (S && $("layer-smo").checked) {
    const path = new Path2D();
    for (let c = 0; c + 1 < S.start.length; c++)
      if (inView(S.box, c) && S.start[c + 1] > S.start[c])
        polyline(path, S.xy, S.start[c], S.start[c + 1] - 1);
    ctx.strokeStyle = "#9ecae1";
    ctx.lineWidth = 3;
    ctx.stroke(path);
  }
  if (G && $("layer-g").checked) {
    const path = new Path2D();
    for (let c = 0; c + 1 < G.start.length; c++)
      if (G.start[c + 1] - G.start[c] >= 2) polyline(path, G.poly, G.start[c], G.start[c + 1] - 1);
    ctx.setLineDash([4, 3]);
    ctx.strokeStyle = "#999";
    ctx.lineWidth = 1;
    ctx.stroke(path);
    ctx.setLineDash([]);
  }
  let visibleNodes = 0;
  if (M && $("layer-mc").checked) {
    const paths = new Map();
    const step = D.step;
    for (let c = 0; c + 1 < M.start.length; c++) {
      const p0 = M.start[c], p1 = M.start[c + 1] - 1;
      total += Math.max(0, p1 - p0);
      if (p1 <= p0 || !inView(M.box, c)) continue;
      const tiny = (M.box[4 * c + 2] - M.box[4 * c]) * scale < 1.5 &&
          (M.box[4 * c + 3] - M.box[4 * c + 1]) * scale < 1.5;
      visibleNodes += p1 - p0 + 1;
      const units = Math.floor((p1 - p0) / step);
      for (let u = 0; u < units;) {  // runs of units of one colour
        const colour = colourOf(c, M.unit[c] + u);
        let e = u + 1;
        while (e < units && colourOf(c, M.unit[c] + e) === colour) e++;
        let path = paths.get(colour);
        if (!path) {
          path = new Path2D();
          paths.set(colour, path);
        }
        const q0 = p0 + u * step;
        if (tiny) {
          path.rect(sx(M.xy[2 * q0]), sy(M.xy[2 * q0 + 1]), 0.5, 0.5);
          break;
        }
        polyline(path, M.xy, q0, p0 + e * step);
        drawn += (e - u) * step;
        u = e;
      }
    }
    ctx.lineWidth = 2;
    ctx.lineJoin = "round";
    for (const [colour, path] of paths) {
      ctx.strokeStyle = colour;
      ctx.stroke(path);
    }
  }
  if ($("layer-nodes").checked) drawNodes(visibleNodes);
  if ($("layer-sizes").checked) drawSizeMarks();
  $("note").textContent = drawn < total ? "thinned: curves under a pixel drawn as dots" : "";
}
function drawNodes(visibleNodes) {
  if (G && $("layer-g").checked) {
    const shown = [];  // the points in view; too many would hide the curves
    for (let i = 0; i < G.type.length && shown.length <= 4000; i++) {
      const x = sx(G.xy[2 * i]), y = sy(G.xy[2 * i + 1]);
      if (x >= -5 && y >= -5 && x <= width + 5 && y <= height + 5) shown.push(i);
    }
    for (const i of shown.length > 4000 ? [] : shown) {
      const x = sx(G.xy[2 * i]), y = sy(G.xy[2 * i + 1]);
      const t = G.type[i];
      if (t === 1) {
        ctx.fillStyle = "#d62728";
        ctx.beginPath();
        ctx.moveTo(x, y - 6);
        ctx.lineTo(x + 6, y);
        ctx.lineTo(x, y + 6);
        ctx.lineTo(x - 6, y);
        ctx.fill();
      } else if (t === 2) {
        ctx.fillStyle = "#222";
        ctx.fillRect(x - 4, y - 4, 8, 8);
      } else if (t === 3) {
        ctx.strokeStyle = "#777";
        ctx.lineWidth = 1;
        ctx.beginPath();
        ctx.arc(x, y, 4, 0, 7);
        ctx.stroke();
      } else {
        ctx.fillStyle = "#777";
        ctx.fillRect(x - 1.5, y - 1.5, 3, 3);
      }
    }
  }
  if (!M || !$("layer-mc").checked) return;
  for (let i = 0; i < M.looseNode.length; i++) {
    ctx.fillStyle = "#d62728";
    ctx.fillRect(sx(M.loose[2 * i]) - 3, sy(M.loose[2 * i + 1]) - 3, 6, 6);
  }
  if (visibleNodes > 40000) return;
  const step = D.step;
  ctx.lineWidth = 1;
  for (let c = 0; c + 1 < M.start.length; c++) {
    if (!inView(M.box, c)) continue;
    for (let p = M.start[c]; p < M.start[c + 1]; p++) {
      const x = sx(M.xy[2 * p]), y = sy(M.xy[2 * p + 1]), k = p - M.start[c];
      if (D.middle && k % step !== 0 && (k % step) % 2 === 1) {
        ctx.strokeStyle = "#222";
        ctx.beginPath();
        ctx.arc(x, y, 2.5, 0, 7);
        ctx.stroke();
      } else {
        ctx.fillStyle = "#222";
        ctx.fillRect(x - 2, y - 2, 4, 4);
      }
    }
  }
}

// nearest curve-mesh position to a screen point, through a grid of positions
let grid = null;
function buildGrid() {
  const n = M.xy.length / 2, cells = Math.max(1, Math.min(1024, Math.ceil(Math.sqrt(n / 4))));
  const cw = W0 / cells || 1, ch = H0 / cells || 1, count = new Int32Array(cells * cells + 1);
  const cell = (p) => Math.min(cells - 1, Math.max(0, Math.floor(M.xy[2 * p] / cw))) +
      cells * Math.min(cells - 1, Math.max(0, Math.floor(M.xy[2 * p + 1] / ch)));
  for (let p = 0; p < n; p++) count[cell(p) + 1]++;
  for (let i = 0; i < cells * cells; i++) count[i + 1] += count[i];
  const fill = count.slice(), items = new Int32Array(n);
  for (let p = 0; p < n; p++) items[fill[cell(p)]++] = p;
  grid = {cells, cw, ch, count, items};
}
function nearest(px, py, radius) {
  if (!M || M.xy.length === 0) return -1;
  if (!grid) buildGrid();
  const x = wx(px), y = wy(py), r = radius / scale;
  const i0 = Math.max(0, Math.floor((x - r) / grid.cw)),
        i1 = Math.min(grid.cells - 1, Math.floor((x + r) / grid.cw));
  const j0 = Math.max(0, Math.floor((y - r) / grid.ch)),
        j1 = Math.min(grid.cells - 1, Math.floor((y + r) / grid.ch));
  let best = -1, bestD = r * r;
  for (let j = j0; j <= j1; j++)
    for (let i = i0; i <= i1; i++) {
      const c = i + grid.cells * j;
      for (let k = grid.count[c]; k < grid.count[c + 1]; k++) {
        const p = grid.items[k], dx = M.xy[2 * p] - x, dy = M.xy[2 * p + 1] - y,
              d = dx * dx + dy * dy;
        if (d <= bestD) {
          bestD = d;
          best = p;
        }
      }
    }
  return best;
}
// the node number at position p of the mesh's curves
function nodeAt(p) {
  if (M.node.length) return M.node[p];
  const c = curveOf(p), k = p - M.start[c], n = M.start[c + 1] - M.start[c];
  return k === 0 ? M.seq[3 * c] : k === n - 1 ? M.seq[3 * c + 1] : M.seq[3 * c + 2] + k - 1;
}
function curveOf(p) {
  let lo = 0, hi = M.start.length - 1;
  while (hi - lo > 1) {
    const mid = (lo + hi) >> 1;
    if (M.start[mid] <= p)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}
const fmt = (v) =>
    (v === null || v === undefined || !isFinite(v) || v < 0 ? "-" : Number(v).toPrecision(4));
const world = (x, y) =>
    "(" + (x * unit + bx0).toPrecision(7) + ", " + (y * unit + by0).toPrecision(7) + ")";

let dragging = null;
canvas.addEventListener("mousedown", (e) => {
  dragging = {x: e.clientX, y: e.clientY, moved: false};
  canvas.style.cursor = "grabbing";
});
window.addEventListener("mouseup", (e) => {
  if (dragging && !dragging.moved) pick(e);
  dragging = null;
  canvas.style.cursor = "grab";
});
canvas.addEventListener("mousemove", (e) => {
  const r = canvas.getBoundingClientRect(), px = e.clientX - r.left, py = e.clientY - r.top;
  if (dragging) {
    const dx = e.clientX - dragging.x, dy = e.clientY - dragging.y;
    if (Math.abs(dx) + Math.abs(dy) > 2) dragging.moved = true;
    tx += dx;
    ty -= dy;
    dragging.x = e.clientX;
    dragging.y = e.clientY;
    requestDraw();
    return;
  }
  const p = nearest(px, py, 8), tip = $("tip");
  if (p < 0) {
    tip.style.display = "none";
    return;
  }
  const node = nodeAt(p), off = offByNode.get(node);
  tip.textContent = "node " + nodeLabel(node) + " " + world(M.xy[2 * p], M.xy[2 * p + 1]) +
      " size " + fmt(M.size[p] * unit) +
      (off ? ", asked " + fmt(off[4]) + " (" + pct(off[6]) + ")" : "");
  tip.style.left = px + 12 + "px";
  tip.style.top = py + 12 + "px";
  tip.style.display = "block";
});
canvas.addEventListener("wheel", (e) => {
  e.preventDefault();
  const r = canvas.getBoundingClientRect(), px = e.clientX - r.left, py = e.clientY - r.top;
  const x = wx(px), y = wy(py), f = Math.exp(-e.deltaY * 0.0015);
  scale *= f;
  tx = px - x * scale;
  ty = height - py - y * scale;
  requestDraw();
}, {passive: false});
let pending = false;
function requestDraw() {
  if (!pending) {
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      draw();
    });
  }
}
function pick(e) {
  const r = canvas.getBoundingClientRect(), p = nearest(e.clientX - r.left, e.clientY - r.top, 8);
  if (p < 0) return;
  const c = curveOf(p), n = M.start[c + 1] - M.start[c];
  $("info").textContent = "curve " + curveLabel(c) + ": reference " +
      (M.ref[c] < 0 ? "-" : M.ref[c]) + ", " + n + " nodes, " +
      Math.floor(Math.max(0, n - 1) / D.step) + " element edges, worst ratio " + fmt(M.worst[c]);
}
for (const id
         of ["layer-faces", "layer-g", "layer-smo", "layer-mc", "layer-nodes", "layer-sizes",
             "colour"])
  $(id).addEventListener("change", () => {
    legend();
    draw();
  });
$("fit").addEventListener("click", fit);
window.addEventListener("resize", () => {
  resize();
  draw();
});

function legend() {
  const el = $("legend");
  el.innerHTML = "";
  if (!M || $("colour").value !== "ratio") return;
  for (let b = 0; b < D.palette.length; b++) {
    const row = document.createElement("div");
    row.innerHTML =
        '<span class="swatch" style="background:' + D.palette[b] + '"></span>' + D.binText[b];
    el.appendChild(row);
  }
}
// which colour is which face, and the hatch of the holes
function faceLegend() {
  const el = $("faces");
  let holes = 0;
  const byRef = new Map();
  if (F)
    for (let f = 0; f + 1 < F.rings.length; f++) {
      holes += F.rings[f + 1] - F.rings[f] - 1;
      if (!byRef.has(F.ref[f])) byRef.set(F.ref[f], []);
      byRef.get(F.ref[f]).push(F.entry[f] + " on curve " + curveLabel(F.curve[f] - 1));
    }
  $("count-faces").textContent = F ? F.rings.length - 1 : 0;
  $("count-holes").textContent = holes;
  const row = (swatch, text) => {
    const div = document.createElement("div");
    div.className = "face-row";
    const span = document.createElement("span");
    span.className = "swatch";
    span.style.background = swatch;
    span.style.border = "1px solid #bbb";
    div.appendChild(span);
    div.appendChild(document.createTextNode(text));
    el.appendChild(div);
  };
  for (const [ref, entries] of byRef)
    row(tint(categorical(ref), FACE_ALPHA),
        "reference " + ref + ": " + entries.length + (entries.length === 1 ? " face" : " faces") +
            " (subdomain " + (entries.length === 1 ? "entry " : "entries ") + entries.join(", ") +
            ")");
  if (holes > 0)
    row("repeating-linear-gradient(-45deg, " + HATCH + " 0 1px, #fff 1px 5px)",
        holes + (holes === 1 ? " hole" : " holes") + " inside the faces: left out");
  if (F && byRef.size > 0) row("#fff", "white: outside every face");
  if (!F)
    el.textContent = "no faces: they need G and its curves (SMO or MC)";
  else if (byRef.size === 0)
    el.textContent = "no subdomain entry names a face";
}
// the fixed nodes whose size is not the one asked, or the points without a
// size for which tqmc set the size map aside
function sizesPanel() {
  const s = D.sizes, el = $("sizes-note"), list = $("sizes-off"), span = Math.max(W0, H0) * 0.02;
  $("count-sizes-off").textContent = s.state === 1 ? s.off.length : "-";
  const item = (x, y, text) => {
    const li = document.createElement("li");
    li.className = "link";
    li.textContent = world(x, y) + ": " + text;
    li.addEventListener("click", () => zoomTo(x - span, y - span, x + span, y + span));
    list.appendChild(li);
  };
  if (s.state === 0) {
    el.textContent = "no size map asked to compare with";
  } else if (s.state === 3) {
    el.textContent = "not compared with " + s.map + ": the curve mesh's fixed nodes are not the " +
        "run's " + s.imposed + " imposed and " + s.ends + " end points";
  } else if (s.state === 2) {
    el.textContent = "tqmc set " + s.map + " aside: " +
        (s.lacking.length === 1 ? "a point of G that stays a node has" :
                                  s.lacking.length + " points of G that stay nodes have") +
        " no size, so the sizes are the curvature's";
    for (const [point, x, y, label] of s.lacking) item(x, y, "point " + label + " has no size");
  } else {
    el.textContent = s.off.length + " of " + s.compared + " fixed nodes differ from " + s.map +
        (s.factor !== 1 ? " (its sizes times " + s.factor + " for " + D.counts.kind + ")" : "") +
        " by more than " + 100 * s.tolerance + "%" +
        (s.largest >= 0 ? "; the largest: " + pct(s.off[s.largest][6]) : "");
    // the largest departures first, as many as the problems of a kind
    const far = (o) => Math.abs(Math.log(o[6]));
    const listed = s.off.slice().sort((a, b) => far(b) - far(a)).slice(0, SIZES_LISTED);
    for (const [node, point, x, y, asked, given, ratio, label] of listed)
      item(
          x, y,
          "node " + label + ": size " + fmt(given) + " where " + fmt(asked) + " was asked (" +
              pct(ratio) + ")");
    if (s.off.length > listed.length) {
      const more = document.createElement("li");
      more.textContent = "... and " + (s.off.length - listed.length) + " more (all are ringed)";
      list.appendChild(more);
    }
  }
}
function panel() {
  const c = D.counts;
  $("title").textContent = "tqview: " + D.name;
  document.title = "tqview: " + D.name;
  $("count-curves").textContent = c.curves;
  $("count-nodes").textContent = c.nodes;
  $("count-edges").textContent = c.edges;
  $("count-kind").textContent = c.kind || "-";
  $("ratio-min").textContent = fmt(D.stats && D.stats.min);
  $("ratio-median").textContent = fmt(D.stats && D.stats.median);
  $("ratio-max").textContent = fmt(D.stats && D.stats.max);
  const h = $("histogram"), hc = h.getContext("2d"), most = Math.max(1, ...D.histogram);
  const bw = h.width / D.histogram.length;
  D.histogram.forEach((v, i) => {
    hc.fillStyle = D.palette[D.histogramBin[i]] || "#888";
    const bh = (h.height - 14) * v / most;
    hc.fillRect(i * bw + 1, h.height - 14 - bh, bw - 2, bh);
  });
  hc.fillStyle = "#444";
  hc.font = "10px sans-serif";
  hc.fillText("1/" + Math.pow(2, D.hrange), 0, h.height - 2);
  hc.fillText("1", h.width / 2 - 3, h.height - 2);
  hc.fillText(String(Math.pow(2, D.hrange)), h.width - 10, h.height - 2);
  const worst = $("worst");
  for (const [curve, position, ratio, x0, y0, x1, y1] of D.worst) {
    const li = document.createElement("li");
    li.className = "link";
    li.textContent =
        "curve " + curveLabel(curve - 1) + ", position " + position + ": " + fmt(ratio);
    li.addEventListener(
        "click",
        () =>
            zoomTo(x0 - (x1 - x0) * 4, y0 - (y1 - y0) * 4, x1 + (x1 - x0) * 4, y1 + (y1 - y0) * 4));
    worst.appendChild(li);
  }
  $("count-problems").textContent = D.problemCounts.reduce((a, b) => a + b, 0);
  const box = $("problems"), span = Math.max(W0, H0) * 0.02;
  D.problemNames.forEach((name, k) => {
    const head = document.createElement("div");
    head.innerHTML = name + ": <span id='problems-" + k + "'>" + D.problemCounts[k] + "</span>";
    box.appendChild(head);
    const ul = document.createElement("ul");
    for (const [kind, x, y, text] of D.problems) {
      if (kind !== k) continue;
      const li = document.createElement("li");
      li.className = "link";
      li.textContent = world(x, y) + ": " + text;
      li.addEventListener("click", () => zoomTo(x - span, y - span, x + span, y + span));
      ul.appendChild(li);
    }
    box.appendChild(ul);
  });
}
panel();
faceLegend();
sizesPanel();
legend();
resize();
fit();
document.body.dataset.ready = "1";
document.body.dataset.drawnMs = String(Math.round(performance.now()));  // read by the benchmark
})();
