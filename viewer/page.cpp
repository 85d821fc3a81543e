// The page: one self-contained HTML file whose data are binary arrays
// (float32 offsets from the lower corner of the bounding box, in a unit
// that keeps them below 1, base64) and whose script draws them on a canvas.
// The HTML, style and script around the data are the files of page/.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "box.h"
#include "mesh_quality.h"
#include "page_text.h"
#include "text.h"
#include "view.h"

namespace {
//  log2(ratio) bins of 1/4, centred on 1 (bin kRatioBins / 2)
const char* const kPalette[kRatioBins + 1] = {"#2c3e9e", "#3a62c9", "#4a8fe0", "#5fb8d6",
                                              "#7fd1a8", "#2fa84f", "#b5d334", "#f2c21b",
                                              "#f28e1b", "#e0531f", "#b31b1b", "#9a9a9a"};
constexpr double kBinWidth = 0.25;  // in log2(ratio)
// Colours of references (faces, curves) and of curve numbers, in turn
const char* const kCategorical[kReferenceColours] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728",
                                                     "#9467bd", "#8c564b", "#e377c2", "#7f7f7f",
                                                     "#bcbd22", "#17becf", "#393b79", "#637939"};

// The page's JSON text, written piece by piece to the page's stream. Every
// value takes its key (nullptr inside an array); the commas come by
// themselves.
struct json {
  FILE* f;
  bool comma = false;  // a value came before in the object or array at hand

  void raw(const char* s) { std::fputs(s, f); }
  void text(const std::string& s) {
    const std::string t = tqs_json_text(s);
    std::fwrite(t.data(), 1, t.size(), f);
  }
  // Starts a value: the comma before it and its key.
  void start(const char* key) {
    if (comma) raw(",");
    comma = true;
    if (key) {
      text(key);
      raw(":");
    }
  }
  void open(const char* key, const char* bracket) {
    start(key);
    raw(bracket);
    comma = false;
  }
  void close(const char* bracket) {
    raw(bracket);
    comma = true;
  }
  void real(const char* key, double v) {
    start(key);
    if (!std::isfinite(v)) {
      raw("null");
      return;
    }
    char b[48];
    std::fwrite(b, 1, static_cast<size_t>(tqs_format_real(b, v, 9)), f);
  }
  void integer(const char* key, long long v) {
    start(key);
    char b[TQS_INT_CHARS];
    std::fwrite(b, 1, static_cast<size_t>(tqs_format_int(b, v)), f);
  }
  void string(const char* key, const std::string& v) {
    start(key);
    text(v);
  }
  void literal(const char* key, const char* v) {
    start(key);
    raw(v);
  }
  // A binary array as a base64 string, its values given one at a time by
  // fill(put) and encoded in slices of whole groups of 3 bytes as they come:
  // the text of the whole array, never held whole.
  template <class T, class Fill>
  void stream(const char* key, Fill fill) {
    constexpr size_t slice = 3 << 14;  // bytes
    static_assert(slice % sizeof(T) == 0, "a slice of whole values");
    start(key);
    raw("\"");
    T held[slice / sizeof(T)];
    size_t n = 0;
    char t[slice / 3 * 4];
    const auto encode = [&] {
      const char* end = base64_to(t, held, n * sizeof(T));
      std::fwrite(t, 1, static_cast<size_t>(end - t), f);
      n = 0;
    };
    fill([&](T x) {
      held[n++] = x;
      if (n == slice / sizeof(T)) encode();
    });
    if (n > 0) encode();
    raw("\"");
  }
  // A binary array held whole, encoded in the same slices.
  template <class T>
  void array(const char* key, const std::vector<T>& v) {
    start(key);
    raw("\"");
    const unsigned char* b = reinterpret_cast<const unsigned char*>(v.data());
    const size_t bytes = v.size() * sizeof(T), slice = 3 << 14;
    char t[slice / 3 * 4];
    for (size_t at = 0; at < bytes; at += slice) {
      const char* end = base64_to(t, b + at, std::min(slice, bytes - at));
      std::fwrite(t, 1, static_cast<size_t>(end - t), f);
    }
    raw("\"");
  }
  template <class T>
  void numbers(const char* key, const std::vector<T>& v) {
    open(key, "[");
    for (T x : v) integer(nullptr, x);
    close("]");
  }
};

// The page's unit of length, 2^exponent, and the lower corner of the box in
// that unit. The exponent makes the box's larger side less than 1: float32
// offsets stay finite however large the domain, and a power of two changes
// no digit of a mantissa.
struct page_frame {
  int exponent = 0;
  double unit = 1;  // 2^-exponent when it is a normal real (a product by it is then exact
                    // scaling, as ldexp), else 0
  double x0 = 0, y0 = 0;

  explicit page_frame(const double box[4]) {
    // halves: the side of a box near the largest reals is no real
    const double half = std::fmax(box[2] / 2 - box[0] / 2, box[3] / 2 - box[1] / 2);
    exponent = half > 0 ? std::ilogb(half) + 2 : 0;
    unit = exponent >= -1023 && exponent <= 1022 ? std::ldexp(1.0, -exponent) : 0;
    x0 = length(box[0]);
    y0 = length(box[1]);
  }
  double length(double v) const { return unit != 0 ? v * unit : std::ldexp(v, -exponent); }
  double x(double v) const { return length(v) - x0; }
  double y(double v) const { return length(v) - y0; }
};

// Float32 offsets of a point from the lower corner of the box.
inline void push_offset(std::vector<float>& out, const double* xy, const page_frame& fr) {
  out.push_back(static_cast<float>(fr.x(xy[0])));
  out.push_back(static_cast<float>(fr.y(xy[1])));
}
template <class Put>
inline void put_offset(const Put& put, const double* xy, const page_frame& fr) {
  put(static_cast<float>(fr.x(xy[0])));
  put(static_cast<float>(fr.y(xy[1])));
}

// A size or a ratio as float32; -1 (shown as none) when it has none or
// float32 cannot hold it.
float page_float(double v) {
  return std::isfinite(v) && std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : -1.0f;
}

void geometry_layer(json& j, const view_layers& v, const page_frame& fr) {
  const g_data& g = v.g;
  std::vector<unsigned char> type(g.np, 0);  // 0 inside a curve, 1 imposed, 2 end, 3 outer control
  std::vector<int> start(1, 0);
  tqs_room(start, static_cast<size_t>(g.nsplines) + 1);
  int points = 0;
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& s = g.splines[i];
    for (int k = 1; k <= s.count; ++k) {
      const int p = s.points[k];
      if (p < 1 || p > g.np) continue;
      if ((k == 1 || k == s.count) && type[p - 1] == 0) type[p - 1] = 3;
      ++points;
    }
    start.push_back(points);
  }
  for (int i = 1; i <= g.nextremites; ++i) type[g.extremites[i].point - 1] = 2;
  for (int i = 1; i <= g.nimposes; ++i) type[g.imposes[i].point - 1] = 1;
  j.open("g", "{");
  j.stream<float>("xy", [&](const auto& put) {
    for (int k = 1; k <= g.np; ++k) put_offset(put, &g.coor[2 * (k - 1)], fr);
  });
  j.array("type", type);
  j.array("start", start);
  j.stream<float>("poly", [&](const auto& put) {
    for (int i = 1; i <= g.nsplines; ++i) {
      const g_spline& s = g.splines[i];
      for (int k = 1; k <= s.count; ++k) {
        const int p = s.points[k];
        if (p >= 1 && p <= g.np) put_offset(put, &g.coor[2 * (p - 1)], fr);
      }
    }
  });
  j.close("}");
}

// SMO is the densest layer and only a backdrop: each curve is stored as
// 16-bit steps of its own box (finer than the sampling tolerance).
void smo_layer(json& j, const mc_data& smo, const double box[4], const page_frame& fr) {
  std::vector<double> curve_box;  // x0, y0, x1, y1 of each curve
  std::vector<float> boxes;
  std::vector<int> start(1, 0);
  tqs_room(curve_box, 4 * static_cast<size_t>(smo.nsplines));
  tqs_room(boxes, 4 * static_cast<size_t>(smo.nsplines));
  tqs_room(start, static_cast<size_t>(smo.nsplines) + 1);
  int nodes = 0;
  for (int i = 1; i <= smo.nsplines; ++i) {
    const mc_spline& s = smo.splines[i];
    tq_box curve;
    for (int k = 1; k <= s.count; ++k) curve.extend(node_xy(smo, s.points[k]));
    double b[4] = {curve.x0, curve.y0, curve.x1, curve.y1};
    if (s.count == 0) {  // an empty box at the corner
      b[0] = b[2] = box[0];
      b[1] = b[3] = box[1];
    }
    curve_box.insert(curve_box.end(), b, b + 4);
    boxes.insert(boxes.end(), {static_cast<float>(fr.x(b[0])), static_cast<float>(fr.y(b[1])),
                               static_cast<float>(fr.x(b[2])), static_cast<float>(fr.y(b[3]))});
    nodes += std::max(0, s.count);
    start.push_back(nodes);
  }
  j.open("smo", "{");
  j.array("start", start);
  j.array("box", boxes);
  j.stream<unsigned short>("q", [&](const auto& put) {
    for (int i = 1; i <= smo.nsplines; ++i) {
      const mc_spline& s = smo.splines[i];
      const double* b = &curve_box[4 * static_cast<size_t>(i - 1)];
      const double sx = b[2] > b[0] ? 65535 / (b[2] - b[0]) : 0;
      const double sy = b[3] > b[1] ? 65535 / (b[3] - b[1]) : 0;
      for (int k = 1; k <= s.count; ++k) {
        const double* p = node_xy(smo, s.points[k]);
        put(static_cast<unsigned short>(round_half_away((p[0] - b[0]) * sx)));
        put(static_cast<unsigned short>(round_half_away((p[1] - b[1]) * sy)));
      }
    }
  });
  j.close("}");
}

void mesh_layer(json& j, const view_layers& v, const view_quality& q, const page_frame& fr) {
  const mc_data& c = v.mc;
  std::vector<float> worst, loose;
  std::vector<int> start(1, 0), unit, ref, loose_node;
  std::vector<bool> on_curve(c.np + 1, false);
  int units = 0, nodes = 0;
  // the node numbers: each curve's ends and first inside node, when the
  // inside nodes are numbered along the curve (as tqmc writes them), else
  // every number
  std::vector<int> seq;
  bool sequential = true;
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    for (int k = 3; k < s.count && sequential; ++k) sequential = s.points[k] == s.points[2] + k - 2;
    seq.insert(seq.end(), {s.count >= 1 ? s.points[1] : 0, s.count >= 1 ? s.points[s.count] : 0,
                           s.count >= 3 ? s.points[2] : 0});
  }
  const size_t curves = static_cast<size_t>(c.nsplines);
  tqs_room(start, curves + 1);
  tqs_room(unit, curves);
  tqs_room(ref, curves);
  tqs_room(worst, curves);
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    for (int k = 1; k <= s.count; ++k) on_curve[s.points[k]] = true;
    nodes += std::max(0, s.count);
    start.push_back(nodes);
    unit.push_back(units);
    units += s.count >= 2 ? (s.count - 1) / q.step : 0;
    const bool named = v.has_g && i <= v.g.nsplines;
    ref.push_back(named ? v.g.splines[i].reference : -1);
    worst.push_back(page_float(q.curve_worst[i]));
  }
  for (int p = 1; p <= c.np; ++p) {
    if (on_curve[p]) continue;  // imposed nodes on no curve are drawn apart
    push_offset(loose, node_xy(c, p), fr);
    loose_node.push_back(p);
  }
  // each node of each curve, curve after curve
  const auto curve_nodes = [&](const auto& each) {
    for (int i = 1; i <= c.nsplines; ++i) {
      const mc_spline& s = c.splines[i];
      for (int k = 1; k <= s.count; ++k) each(s.points[k]);
    }
  };
  j.open("mc", "{");
  j.array("start", start);
  j.stream<float>("xy", [&](const auto& put) {
    curve_nodes([&](int p) { put_offset(put, node_xy(c, p), fr); });
  });
  if (sequential)
    j.array("seq", seq);
  else
    j.stream<int>("node", [&](const auto& put) { curve_nodes(put); });
  j.stream<float>("size", [&](const auto& put) {
    curve_nodes([&](int p) { put(page_float(fr.length(q.node_size ? q.node_size[p] : 0.0))); });
  });
  j.array("bin", q.bin);
  j.array("unit", unit);
  j.array("ref", ref);
  j.array("worst", worst);
  j.array("loose", loose);
  j.array("looseNode", loose_node);
  j.close("}");
}

// The sizes asked: what was compared and the fixed nodes off, or the points
// without a size that made tqmc set HG aside.
void sizes_data(json& j, const view_layers& v, const view_quality& q, const page_frame& fr) {
  const view_sizes& s = q.sizes;
  j.open("sizes", "{");
  j.integer("state", s.state);
  j.string("map", s.map);
  j.real("factor", s.factor);
  j.real("tolerance", kAskedTolerance);
  j.integer("compared", s.compared);
  j.integer("largest", s.largest);
  j.integer("imposed", s.imposed);
  j.integer("ends", s.ends);
  j.open("off", "[");  // node, point, where, asked, given, ratio, label
  for (const asked_node& n : s.off) {
    const double* xy = node_xy(v.mc, n.node);
    j.open(nullptr, "[");
    j.integer(nullptr, n.node);
    j.integer(nullptr, n.point);
    j.real(nullptr, fr.x(xy[0]));
    j.real(nullptr, fr.y(xy[1]));
    j.real(nullptr, n.asked);
    j.real(nullptr, n.given);
    j.real(nullptr, n.ratio);
    j.string(nullptr, n.label);
    j.close("]");
  }
  j.close("]");
  j.open("lacking", "[");  // point, where, label
  for (size_t i = 0; i < s.lacking.size(); ++i) {
    const int p = s.lacking[i];
    const bool known = v.has_g && p >= 1 && p <= v.g.np;
    j.open(nullptr, "[");
    j.integer(nullptr, p);
    j.real(nullptr, known ? fr.x(v.g.coor[2 * (p - 1)]) : 0.0);
    j.real(nullptr, known ? fr.y(v.g.coor[2 * (p - 1) + 1]) : 0.0);
    j.string(nullptr, s.lacking_labels[i]);
    j.close("]");
  }
  j.close("]");
  j.close("}");
}

// The data file's names of the curves and of the curve mesh's fixed nodes,
// as labels ("3 (AB, line 12)"), when the names file is there.
void labels_data(json& j, const view_layers& v, const view_quality& q) {
  if (!v.has_g || !v.names.present) {
    j.literal("labels", "null");
    return;
  }
  j.open("labels", "{");
  j.open("curves", "[");  // per curve of MC (else G)
  const int curves = v.has_mc ? v.mc.nsplines : v.g.nsplines;
  for (int i = 1; i <= curves; ++i) j.string(nullptr, curve_label(v, i));
  j.close("]");
  j.open("nodes", "[");  // node, label: the fixed nodes of MC that have a name
  if (v.has_mc) {
    // the nodes whose size is not the one asked have their labels already
    // (q.sizes.off, by node)
    const std::vector<asked_node>& off = q.sizes.off;
    size_t at = 0;
    for (int k = 1; k <= v.mc.nimposes + v.mc.nextremites && k <= v.mc.np; ++k) {
      while (at < off.size() && off[at].node < k) ++at;
      const std::string shown =
          at < off.size() && off[at].node == k ? off[at].label : node_label(v, v.mc, k);
      if (shown == std::to_string(k)) continue;
      j.open(nullptr, "[");
      j.integer(nullptr, k);
      j.string(nullptr, shown);
      j.close("]");
    }
  }
  j.close("]");
  j.close("}");
}

// The faces: each one's rings (its outer loop, then its holes) as offsets.
void faces_layer(json& j, const view_layers& v, const view_quality& q, const page_frame& fr) {
  const domain_faces& d = q.faces;
  const face_index& x = d.index;
  std::vector<int> ref, entry, curve, rings(1, 0), ring_start(1, 0);
  int nodes = 0;
  for (const domain_face& f : d.faces) {
    ref.push_back(f.reference);
    entry.push_back(f.entry);
    curve.push_back(v.g.domaines[f.entry].curve);
    for (size_t r = 0; r <= f.holes.size(); ++r) {
      const int l = r == 0 ? f.outer : f.holes[r - 1];
      nodes += std::max(0, x.ring_start[l + 1] - x.ring_start[l]);
      ring_start.push_back(nodes);
    }
    rings.push_back(static_cast<int>(ring_start.size()) - 1);
  }
  j.open("faces", "{");
  j.array("ref", ref);
  j.array("entry", entry);
  j.array("curve", curve);
  j.array("rings", rings);
  j.array("ringStart", ring_start);
  j.stream<float>("xy", [&](const auto& put) {
    const auto ring = [&](int l) {
      for (int k = x.ring_start[l]; k < x.ring_start[l + 1]; ++k)
        put_offset(put, node_xy(*q.face_mesh, x.ring[k]), fr);
    };
    for (const domain_face& f : d.faces) {
      ring(f.outer);
      for (int h : f.holes) ring(h);
    }
  });
  j.close("}");
}
}  // namespace

const char* reference_colour(int reference) {
  const int n = kReferenceColours;
  return kCategorical[((reference % n) + n) % n];
}

// The bounding box of every layer that is there.
void layers_box(const view_layers& v, double box[4]) {
  tq_box b;
  const auto add = [&](const std::vector<double>& coor, int n) {
    for (int k = 0; k < n; ++k) b.extend(&coor[2 * k]);
  };
  if (v.has_g) add(v.g.coor, v.g.np);
  if (v.has_smo) add(v.smo.coor, v.smo.np);
  if (v.has_mc) add(v.mc.coor, v.mc.np);
  b = b.or_origin();
  box[0] = b.x0;
  box[1] = b.y0;
  box[2] = b.x1;
  box[3] = b.y1;
}

double bin_edge(int b) { return std::exp2((b + 1 - kRatioBins / 2.0) * kBinWidth); }

int ratio_bin(double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) return kRatioBins;
  return ratio_bin_of_log2(std::log2(ratio));
}

int ratio_bin_of_log2(double log2_ratio) {
  const double t = log2_ratio / kBinWidth + kRatioBins / 2.0;
  if (!(t >= 0)) return 0;  // below 0, or not a number
  if (!(t < kRatioBins)) return kRatioBins - 1;
  return static_cast<int>(t);  // the floor of t in [0, kRatioBins)
}

const char* ratio_colour(int bin) {
  return kPalette[bin < 0 || bin > kRatioBins ? kRatioBins : bin];
}

char* base64_to(char* out, const void* data, size_t bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // the two digits of every 12 bits
  static const std::vector<char> kPairs = [] {
    std::vector<char> pairs(2 << 12);
    for (unsigned v = 0; v < (1u << 12); ++v) {
      pairs[2 * v] = kDigits[v >> 6];
      pairs[2 * v + 1] = kDigits[v & 63];
    }
    return pairs;
  }();
  const char* pairs = kPairs.data();  // held here: the stores below cannot change it
  const unsigned char* b = static_cast<const unsigned char*>(data);
  size_t i = 0;
  // six bytes at a time: the first 48 bits of a word of eight read in byte order
  for (; i + 8 <= bytes; i += 6) {
    uint64_t v;
    std::memcpy(&v, b + i, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    std::memcpy(out, pairs + 2 * (v >> 52), 2);
    std::memcpy(out + 2, pairs + 2 * (v >> 40 & 4095), 2);
    std::memcpy(out + 4, pairs + 2 * (v >> 28 & 4095), 2);
    std::memcpy(out + 6, pairs + 2 * (v >> 16 & 4095), 2);
    out += 8;
  }
  for (; i + 2 < bytes; i += 3) {
    const unsigned v = b[i] << 16 | b[i + 1] << 8 | b[i + 2];
    std::memcpy(out, pairs + 2 * (v >> 12), 2);
    std::memcpy(out + 2, pairs + 2 * (v & 4095), 2);
    out += 4;
  }
  if (i < bytes) {
    const unsigned v = b[i] << 16 | (i + 1 < bytes ? b[i + 1] << 8 : 0);
    out[0] = kDigits[v >> 18];
    out[1] = kDigits[v >> 12 & 63];
    out[2] = i + 1 < bytes ? kDigits[v >> 6 & 63] : '=';
    out[3] = '=';
    out += 4;
  }
  return out;
}

std::string base64(const void* data, size_t bytes) {
  std::string out((bytes + 2) / 3 * 4, '\0');
  base64_to(&out[0], data, bytes);
  return out;
}

void write_page(tqw& w, FILE* f, const view_layers& v, const view_quality& q) {
  const double* box = q.box;
  const page_frame fr(box);
  std::fputs(kPageHead, f);
  json j = {f};
  j.open(nullptr, "{");
  char name[TQ_TEXT_CAP + 32];
  std::snprintf(name, sizeof name, "%s.%d.%d", w.env.prefix, w.env.geom, w.env.adapt);
  j.string("name", name);
  j.open("box", "[");
  for (int k = 0; k < 4; ++k) j.real(nullptr, box[k]);
  j.close("]");
  j.integer("unitExponent", fr.exponent);
  j.integer("step", q.step);
  j.literal("middle", q.kind && q.kind->middle_nodes ? "true" : "false");
  j.open("counts", "{");
  j.integer("curves", q.curves);
  j.integer("nodes", q.nodes);
  j.integer("edges", q.edges);
  j.string("kind", q.kind ? q.kind->name : "");
  j.close("}");
  if (q.sized && q.max > 0) {
    j.open("stats", "{");
    j.real("min", q.min);
    j.real("median", q.median);
    j.real("max", q.max);
    j.close("}");
  } else {
    j.literal("stats", "null");
  }
  j.numbers("histogram", q.histogram);
  std::vector<int> histogram_bin;  // the colour bin of each bar's middle ratio
  const double bars = static_cast<double>(q.histogram.size());
  for (size_t i = 0; i < q.histogram.size(); ++i)
    histogram_bin.push_back(
        ratio_bin(std::exp2(-kHistogramRange + (i + 0.5) * 2 * kHistogramRange / bars)));
  j.numbers("histogramBin", histogram_bin);
  j.real("hrange", kHistogramRange);
  j.open("palette", "[");
  for (const char* colour : kPalette) j.string(nullptr, colour);
  j.close("]");
  j.open("categorical", "[");
  for (const char* colour : kCategorical) j.string(nullptr, colour);
  j.close("]");
  j.open("binText", "[");
  for (int b = 0; b <= kRatioBins; ++b) {
    char t[64];
    if (b == kRatioBins)
      std::snprintf(t, sizeof t, "no size");
    else if (b == 0)
      std::snprintf(t, sizeof t, "below %.3f", bin_edge(0));
    else if (b == kRatioBins - 1)
      std::snprintf(t, sizeof t, "%.3f and above", bin_edge(b - 1));
    else
      std::snprintf(t, sizeof t, "%.3f to %.3f", bin_edge(b - 1), bin_edge(b));
    j.string(nullptr, t);
  }
  j.close("]");
  j.open("worst", "[");  // curve, position, ratio, then the edge's box
  for (const view_edge& we : q.worst) {
    const mc_spline& s = v.mc.splines[we.curve];
    const double* a = node_xy(v.mc, s.points[we.position]);
    const double* b = node_xy(v.mc, s.points[we.position + q.step]);
    j.open(nullptr, "[");
    j.integer(nullptr, we.curve);
    j.integer(nullptr, we.position);
    j.real(nullptr, we.ratio);
    for (double x : {fr.x(std::fmin(a[0], b[0])), fr.y(std::fmin(a[1], b[1])),
                     fr.x(std::fmax(a[0], b[0])), fr.y(std::fmax(a[1], b[1]))})
      j.real(nullptr, x);
    j.close("]");
  }
  j.close("]");
  j.open("problemNames", "[");
  for (int k = 0; k < PROBLEM_KINDS; ++k) j.string(nullptr, problem_name(k));
  j.close("]");
  j.open("problemCounts", "[");
  for (int count : q.problem_count) j.integer(nullptr, count);
  j.close("]");
  j.open("problems", "[");  // kind, where, text
  for (const view_problem& p : q.problems) {
    j.open(nullptr, "[");
    j.integer(nullptr, p.kind);
    j.real(nullptr, fr.x(p.x));
    j.real(nullptr, fr.y(p.y));
    j.string(nullptr, p.text);
    j.close("]");
  }
  j.close("]");
  sizes_data(j, v, q, fr);
  labels_data(j, v, q);
  if (q.face_mesh != nullptr)
    faces_layer(j, v, q, fr);
  else
    j.literal("faces", "null");
  if (v.has_g)
    geometry_layer(j, v, fr);
  else
    j.literal("g", "null");
  if (v.has_smo)
    smo_layer(j, v.smo, box, fr);
  else
    j.literal("smo", "null");
  if (v.has_mc)
    mesh_layer(j, v, q, fr);
  else
    j.literal("mc", "null");
  j.close("}");
  std::fputs(kPageTail, f);
}
