// The page: one self-contained HTML file whose data are binary arrays
// (float32 offsets from the lower corner of the bounding box, base64) and
// whose script draws them on a canvas.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "page_script.h"
#include "tqview.h"

namespace {
//  log2(ratio) bins of 1/4, centred on 1 (bin kRatioBins / 2)
const char* const kPalette[kRatioBins + 1] = {
    "#2c3e9e", "#3a62c9", "#4a8fe0", "#5fb8d6", "#7fd1a8", "#2fa84f",
    "#b5d334", "#f2c21b", "#f28e1b", "#e0531f", "#b31b1b", "#9a9a9a"};
constexpr double kBinWidth = 0.25;  // in log2(ratio)


// The page's JSON text, written piece by piece to the page's stream.
struct json {
  FILE* f;
  void raw(const char* s) { std::fputs(s, f); }
  void real(double v) {
    if (!std::isfinite(v)) {
      raw("null");
      return;
    }
    char b[48];
    std::fwrite(b, 1, static_cast<size_t>(tqs_format_real(b, v, 9)), f);
  }
  void integer(long long v) { std::fprintf(f, "%lld", v); }
  void string(const std::string& s) {
    std::string t = "\"";
    for (char ch : s) {
      const unsigned char u = static_cast<unsigned char>(ch);
      if (ch == '"' || ch == '\\') {
        t += '\\';
        t += ch;
      } else if (u < 0x20 || ch == '<') {  // '<' keeps "</script>" out of the data
        char b[8];
        std::snprintf(b, sizeof b, "\\u%04x", u);
        t += b;
      } else {
        t += ch;
      }
    }
    t += '"';
    raw(t.c_str());
  }
  void key(const char* k) {
    string(k);
    raw(":");
  }
  // A binary array as a base64 string, encoded in slices.
  template <class T>
  void array(const std::vector<T>& v) {
    raw("\"");
    const unsigned char* b = reinterpret_cast<const unsigned char*>(v.data());
    const size_t bytes = v.size() * sizeof(T), slice = 3 << 14;
    for (size_t at = 0; at < bytes; at += slice) {
      const std::string text = base64(b + at, std::min(slice, bytes - at));
      std::fwrite(text.data(), 1, text.size(), f);
    }
    raw("\"");
  }
};

// Float32 offsets of points from the lower corner of the box.
void push_offset(std::vector<float>& out, const double* xy, const double box[4]) {
  out.push_back(static_cast<float>(xy[0] - box[0]));
  out.push_back(static_cast<float>(xy[1] - box[1]));
}

void geometry_layer(json& j, const view_layers& v, const double box[4]) {
  const g_data& g = v.g;
  std::vector<float> xy, poly;
  std::vector<unsigned char> type(g.np, 0);  // 0 inside a curve, 1 imposed, 2 end, 3 outer control
  std::vector<int> start(1, 0);
  for (int k = 1; k <= g.np; ++k) push_offset(xy, &g.coor[2 * (k - 1)], box);
  for (int i = 1; i <= g.nsplines; ++i) {
    const g_spline& s = g.splines[i];
    for (int k = 1; k <= s.count; ++k) {
      const int p = s.points[k];
      if (p < 1 || p > g.np) continue;
      if ((k == 1 || k == s.count) && type[p - 1] == 0) type[p - 1] = 3;
      push_offset(poly, &g.coor[2 * (p - 1)], box);
    }
    start.push_back(static_cast<int>(poly.size() / 2));
  }
  for (int i = 1; i <= g.nextremites; ++i) type[g.extremites[i].point - 1] = 2;
  for (int i = 1; i <= g.nimposes; ++i) type[g.imposes[i].point - 1] = 1;
  j.key("g");
  j.raw("{");
  j.key("xy");
  j.array(xy);
  j.raw(",");
  j.key("type");
  j.array(type);
  j.raw(",");
  j.key("start");
  j.array(start);
  j.raw(",");
  j.key("poly");
  j.array(poly);
  j.raw("}");
}

// SMO is the densest layer and only a backdrop: each curve is stored as
// 16-bit steps of its own box (finer than the sampling tolerance).
void smo_layer(json& j, const mc_data& smo, const double box[4]) {
  std::vector<float> boxes;
  std::vector<unsigned short> q;
  std::vector<int> start(1, 0);
  q.reserve(2 * static_cast<size_t>(smo.np + 2 * smo.nsplines));
  for (int i = 1; i <= smo.nsplines; ++i) {
    const mc_spline& s = smo.splines[i];
    double b[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int k = 1; k <= s.count; ++k) {
      const double* p = node_xy(smo, s.points[k]);
      b[0] = std::fmin(b[0], p[0]);
      b[1] = std::fmin(b[1], p[1]);
      b[2] = std::fmax(b[2], p[0]);
      b[3] = std::fmax(b[3], p[1]);
    }
    if (s.count == 0) b[0] = b[1] = b[2] = b[3] = box[0];
    boxes.insert(boxes.end(), {static_cast<float>(b[0] - box[0]), static_cast<float>(b[1] - box[1]),
                               static_cast<float>(b[2] - box[0]), static_cast<float>(b[3] - box[1])});
    const double sx = b[2] > b[0] ? 65535 / (b[2] - b[0]) : 0;
    const double sy = b[3] > b[1] ? 65535 / (b[3] - b[1]) : 0;
    for (int k = 1; k <= s.count; ++k) {
      const double* p = node_xy(smo, s.points[k]);
      q.push_back(static_cast<unsigned short>(std::lround((p[0] - b[0]) * sx)));
      q.push_back(static_cast<unsigned short>(std::lround((p[1] - b[1]) * sy)));
    }
    start.push_back(static_cast<int>(q.size() / 2));
  }
  j.key("smo");
  j.raw("{");
  j.key("start");
  j.array(start);
  j.raw(",");
  j.key("box");
  j.array(boxes);
  j.raw(",");
  j.key("q");
  j.array(q);
  j.raw("}");
}

void mesh_layer(json& j, const view_layers& v, const view_quality& q, const double box[4]) {
  const mc_data& c = v.mc;
  std::vector<float> xy, size, worst, loose;
  std::vector<int> start(1, 0), node, unit, ref, loose_node;
  std::vector<unsigned char> bin;
  bin.reserve(q.ratio.size());
  for (double r : q.ratio) bin.push_back(static_cast<unsigned char>(ratio_bin(r)));
  std::vector<bool> on_curve(c.np + 1, false);
  int units = 0;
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
  xy.reserve(2 * static_cast<size_t>(c.np + 2 * c.nsplines));
  size.reserve(static_cast<size_t>(c.np + 2 * c.nsplines));
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    for (int k = 1; k <= s.count; ++k) {
      const int p = s.points[k];
      on_curve[p] = true;
      push_offset(xy, node_xy(c, p), box);
      if (!sequential) node.push_back(p);
      size.push_back(static_cast<float>(q.node_size[p]));
    }
    start.push_back(static_cast<int>(size.size()));
    unit.push_back(units);
    units += s.count >= 2 ? (s.count - 1) / q.step : 0;
    const bool named = v.has_g && i <= v.g.nsplines;
    ref.push_back(named ? v.g.splines[i].reference : -1);
    worst.push_back(static_cast<float>(q.curve_worst[i]));
  }
  for (int p = 1; p <= c.np; ++p) {
    if (on_curve[p]) continue;  // imposed nodes on no curve are drawn apart
    push_offset(loose, node_xy(c, p), box);
    loose_node.push_back(p);
  }
  j.key("mc");
  j.raw("{");
  const auto field = [&](const char* name, const auto& values, bool last = false) {
    j.key(name);
    j.array(values);
    if (!last) j.raw(",");
  };
  field("start", start);
  field("xy", xy);
  if (sequential)
    field("seq", seq);
  else
    field("node", node);
  field("size", size);
  field("bin", bin);
  field("unit", unit);
  field("ref", ref);
  field("worst", worst);
  field("loose", loose);
  field("looseNode", loose_node, true);
  j.raw("}");
}
}  // namespace

// The bounding box of every layer that is there.
void layers_box(const view_layers& v, double box[4]) {
  box[0] = box[1] = HUGE_VAL;
  box[2] = box[3] = -HUGE_VAL;
  const auto add = [&](const std::vector<double>& coor, int n) {
    for (int k = 0; k < n; ++k) {
      box[0] = std::fmin(box[0], coor[2 * k]);
      box[1] = std::fmin(box[1], coor[2 * k + 1]);
      box[2] = std::fmax(box[2], coor[2 * k]);
      box[3] = std::fmax(box[3], coor[2 * k + 1]);
    }
  };
  if (v.has_g) add(v.g.coor, v.g.np);
  if (v.has_smo) add(v.smo.coor, v.smo.np);
  if (v.has_mc) add(v.mc.coor, v.mc.np);
  if (!(box[0] <= box[2])) box[0] = box[1] = box[2] = box[3] = 0;
}

double bin_edge(int b) { return std::exp2((b + 1 - kRatioBins / 2.0) * kBinWidth); }

int ratio_bin(double ratio) {
  if (!(ratio > 0) || !std::isfinite(ratio)) return kRatioBins;
  const double t = std::log2(ratio) / kBinWidth + kRatioBins / 2.0;
  const int b = static_cast<int>(std::floor(t));
  return b < 0 ? 0 : b >= kRatioBins ? kRatioBins - 1 : b;
}

const char* ratio_colour(int bin) { return kPalette[bin < 0 || bin > kRatioBins ? kRatioBins : bin]; }

std::string base64(const void* data, size_t bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const unsigned char* b = static_cast<const unsigned char*>(data);
  std::string out;
  out.reserve((bytes + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes; i += 3) {
    const unsigned v = b[i] << 16 | b[i + 1] << 8 | b[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes) {
    const unsigned v = b[i] << 16 | (i + 1 < bytes ? b[i + 1] << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

void write_page(tqw& w, FILE* f, const view_layers& v, const view_quality& q) {
  double box[4];
  layers_box(v, box);
  std::fputs(kPageHead, f);
  json j = {f};
  j.raw("{");
  char name[TQ_TEXT_CAP + 32];
  std::snprintf(name, sizeof name, "%s.%d.%d", w.env.prefix, w.env.geom, w.env.adapt);
  j.key("name");
  j.string(name);
  j.raw(",");
  j.key("box");
  j.raw("[");
  for (int k = 0; k < 4; ++k) {
    if (k) j.raw(",");
    j.real(box[k]);
  }
  j.raw("],");
  j.key("step");
  j.integer(q.step);
  j.raw(",");
  const tq_element* kind = tqs_find_element(q.kind);
  j.key("middle");
  j.raw(kind && kind->middle_nodes ? "true," : "false,");
  j.key("counts");
  j.raw("{");
  j.key("curves");
  j.integer(q.curves);
  j.raw(",");
  j.key("nodes");
  j.integer(q.nodes);
  j.raw(",");
  j.key("edges");
  j.integer(q.edges);
  j.raw(",");
  j.key("kind");
  j.string(q.kind);
  j.raw("},");
  j.key("stats");
  if (q.sized && q.max > 0) {
    j.raw("{");
    j.key("min");
    j.real(q.min);
    j.raw(",");
    j.key("median");
    j.real(q.median);
    j.raw(",");
    j.key("max");
    j.real(q.max);
    j.raw("},");
  } else {
    j.raw("null,");
  }
  j.key("histogram");
  j.raw("[");
  for (size_t b = 0; b < q.histogram.size(); ++b) {
    if (b) j.raw(",");
    j.integer(q.histogram[b]);
  }
  j.raw("],");
  j.key("hrange");
  j.real(kHistogramRange);
  j.raw(",");
  j.key("palette");
  j.raw("[");
  for (int b = 0; b <= kRatioBins; ++b) {
    if (b) j.raw(",");
    j.string(kPalette[b]);
  }
  j.raw("],");
  j.key("binEdges");
  j.raw("[");
  for (int b = 0; b < kRatioBins - 1; ++b) {
    if (b) j.raw(",");
    j.real(bin_edge(b));
  }
  j.raw("],");
  j.key("binText");
  j.raw("[");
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
    if (b) j.raw(",");
    j.string(t);
  }
  j.raw("],");
  j.key("worst");
  j.raw("[");
  for (size_t e = 0; e < q.worst.size(); ++e) {
    const view_edge& we = q.worst[e];
    const mc_spline& s = v.mc.splines[we.curve];
    const double* a = node_xy(v.mc, s.points[we.position]);
    const double* b = node_xy(v.mc, s.points[we.position + q.step]);
    if (e) j.raw(",");
    j.raw("[");
    j.integer(we.curve);
    j.raw(",");
    j.integer(we.position);
    j.raw(",");
    j.real(we.ratio);
    for (double x : {std::fmin(a[0], b[0]) - box[0], std::fmin(a[1], b[1]) - box[1],
                     std::fmax(a[0], b[0]) - box[0], std::fmax(a[1], b[1]) - box[1]}) {
      j.raw(",");
      j.real(x);
    }
    j.raw("]");
  }
  j.raw("],");
  j.key("problemNames");
  j.raw("[");
  for (int k = 0; k < PROBLEM_KINDS; ++k) {
    if (k) j.raw(",");
    j.string(problem_name(k));
  }
  j.raw("],");
  j.key("problemCounts");
  j.raw("[");
  for (int k = 0; k < PROBLEM_KINDS; ++k) {
    if (k) j.raw(",");
    j.integer(q.problem_count[k]);
  }
  j.raw("],");
  j.key("problems");
  j.raw("[");
  for (size_t k = 0; k < q.problems.size(); ++k) {
    const view_problem& p = q.problems[k];
    if (k) j.raw(",");
    j.raw("[");
    j.integer(p.kind);
    j.raw(",");
    j.real(p.x - box[0]);
    j.raw(",");
    j.real(p.y - box[1]);
    j.raw(",");
    j.string(p.text);
    j.raw("]");
  }
  j.raw("],");
  if (v.has_g)
    geometry_layer(j, v, box);
  else
    j.raw("\"g\":null");
  j.raw(",");
  if (v.has_smo)
    smo_layer(j, v.smo, box);
  else
    j.raw("\"smo\":null");
  j.raw(",");
  if (v.has_mc)
    mesh_layer(j, v, q, box);
  else
    j.raw("\"mc\":null");
  j.raw("}");
  std::fputs(kPageTail, f);
}
