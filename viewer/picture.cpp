// The static picture: the layers of the page as an SVG drawing, coordinates
// in whole units of a 10000-unit box, each curve of the mesh as polylines
// of one colour bin.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text.h"
#include "view.h"

namespace {
constexpr double kPictureUnits = 10000;  // the larger side of the drawing
constexpr int kLegendHeight = 700;       // room above the drawing for the title and legend
constexpr int kEntryHeight = 220;        // and for each row of legend entries under it
constexpr int kEntriesPerRow = 4;
constexpr int kEntryWidth = 2500;
static_assert(kRatioBins == 11, "a class for each bin");
// The style class of each colour bin's lines.
const char* const kBinClass[kRatioBins + 1] = {"b0", "b1", "b2", "b3", "b4",  "b5",
                                               "b6", "b7", "b8", "b9", "b10", "b11"};

// The picture's text, through the suite's output buffer: written to its
// stream as the buffer fills, the drawing never held whole.
struct svg_text {
  tqs_out o;

  svg_text(tqw& w, FILE* f) : o(tqs_out_open(w, f)) {}
  svg_text& operator+=(const char* s) {
    tqs_out_str(o, s);
    return *this;
  }
  svg_text& operator+=(const std::string& s) {
    tqs_out_write(o, s.data(), s.size());
    return *this;
  }
  svg_text& operator+=(char c) {
    tqs_put_char(o, c);
    tqs_out_check(o);
    return *this;
  }
};

struct picture {
  svg_text out;
  double x0 = 0, y0 = 0, scale = 1, height = 0;
  long long lx = 0, ly = 0;       // the last point written
  long long top = kLegendHeight;  // the drawing's upper edge, below the legend
  int thin = 0;                   // points closer than this (in units) to the last are skipped
  long long dropped = 0;          // points skipped

  long long X(double x) const { return round_half_away((x - x0) * scale); }
  long long Y(double y) const { return round_half_away(height - (y - y0) * scale) + top; }
  picture(tqw& w, FILE* f) : out(w, f) {}
  void number(long long v) { tqs_out_int(out.o, v); }
  // Adds a point of a polyline; first starts one.
  void point(const double* xy, bool first, bool last) {
    const long long x = X(xy[0]), y = Y(xy[1]);
    if (!first && !last && std::llabs(x - lx) <= thin && std::llabs(y - ly) <= thin) {
      ++dropped;
      return;
    }
    static_assert(2 * TQS_INT_CHARS + 2 <= TQS_OUT_SLACK, "a point fits the buffer's slack");
    char* e = out.o.at;  // a blank, x, a comma, y
    if (!first) *e++ = ' ';
    e += tqs_format_int(e, x);
    *e++ = ',';
    e += tqs_format_int(e, y);
    out.o.at = e;
    tqs_out_check(out.o);
    lx = x;
    ly = y;
  }
  void polyline(const char* cls, const mc_data& c, const mc_spline& s, int k0, int k1) {
    out += "<polyline class=\"";
    out += cls;
    out += "\" points=\"";
    for (int k = k0; k <= k1; ++k) point(node_xy(c, s.points[k]), k == k0, k == k1);
    out += "\"/>\n";
  }
  // A loop of the faces as a closed subpath of a path's d attribute.
  void ring(const mc_data& c, const face_index& x, int l) {
    out += 'M';
    for (int k = x.ring_start[l]; k < x.ring_start[l + 1]; ++k)
      point(node_xy(c, x.ring[k]), k == x.ring_start[l], k + 1 == x.ring_start[l + 1]);
    out += 'Z';
  }
};

// One entry of the legend under the colour bins.
struct legend_entry {
  std::string swatch;  // the attributes of its swatch
  std::string text;
};

// The faces' colours by reference (in the order they first come, with
// their face counts), the hatch of the holes, the rings of the fixed nodes
// whose size is not the one asked or of the points without a size.
std::vector<legend_entry> legend_entries(const view_quality& q) {
  std::vector<legend_entry> out;
  std::vector<std::pair<int, int>> refs;
  std::unordered_map<int, size_t> place;  // of each reference in refs
  int holes = 0;
  for (const domain_face& f : q.faces.faces) {
    holes += static_cast<int>(f.holes.size());
    const auto at = place.emplace(f.reference, refs.size());
    if (at.second)
      refs.push_back({f.reference, 1});
    else
      ++refs[at.first->second].second;
  }
  char text[120];
  for (const auto& r : refs) {
    std::snprintf(text, sizeof text, "reference %d: %d face%s", r.first, r.second,
                  r.second == 1 ? "" : "s");
    out.push_back({std::string("class=\"face\" fill=\"") + reference_colour(r.first) + "\"", text});
  }
  if (holes > 0) {
    std::snprintf(text, sizeof text, "%d hole%s: left out", holes, holes == 1 ? "" : "s");
    out.push_back({"class=\"hole\"", text});
  }
  const int off = static_cast<int>(q.sizes.off.size());
  const int lacking = static_cast<int>(q.sizes.lacking.size());
  if (off > 0) {
    std::snprintf(text, sizeof text, "%d size%s not as asked", off, off == 1 ? "" : "s");
    out.push_back({"class=\"asked\"", text});
  }
  if (lacking > 0) {
    std::snprintf(text, sizeof text, "%d point%s without a size", lacking, lacking == 1 ? "" : "s");
    out.push_back({"class=\"asked\"", text});
  }
  return out;
}

void draw_legend(picture& p, const std::vector<legend_entry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const long long x = static_cast<long long>(i % kEntriesPerRow) * kEntryWidth;
    const long long y = kLegendHeight + static_cast<long long>(i / kEntriesPerRow) * kEntryHeight;
    char swatch[200];
    std::snprintf(swatch, sizeof swatch,
                  "<rect x=\"%lld\" y=\"%lld\" width=\"300\" height=\"140\" stroke=\"#bbb\" "
                  "stroke-width=\"6\" ",
                  x, y);
    p.out += swatch;
    p.out += entries[i].swatch;
    std::snprintf(swatch, sizeof swatch, "/>\n<text x=\"%lld\" y=\"%lld\">", x + 360, y + 125);
    p.out += swatch;
    p.out += tqs_xml_text(entries[i].text);
    p.out += "</text>\n";
  }
}

// Each face filled lightly in the colour of its reference, its holes hatched.
void draw_faces(picture& p, const view_quality& q) {
  const domain_faces& d = q.faces;
  for (const domain_face& f : d.faces) {
    p.out += "<path class=\"face\" fill=\"";
    p.out += reference_colour(f.reference);
    p.out += "\" d=\"";
    p.ring(*q.face_mesh, d.index, f.outer);
    for (int h : f.holes) p.ring(*q.face_mesh, d.index, h);
    p.out += "\"/>\n";
    for (int h : f.holes) {
      p.out += "<path class=\"hole\" d=\"";
      p.ring(*q.face_mesh, d.index, h);
      p.out += "\"/>\n";
    }
  }
}

// A ring around each fixed node whose size is not the one asked, and each
// point without a size for which tqmc set the size map aside.
void draw_size_marks(picture& p, const view_layers& v, const view_quality& q) {
  const auto ring = [&](const double* xy) {
    char mark[120];
    std::snprintf(mark, sizeof mark,
                  "<circle class=\"asked\" cx=\"%lld\" cy=\"%lld\" r=\"110\"/>\n", p.X(xy[0]),
                  p.Y(xy[1]));
    p.out += mark;
  };
  for (const asked_node& n : q.sizes.off) ring(node_xy(v.mc, n.node));
  for (int point : q.sizes.lacking)
    if (v.has_g && point >= 1 && point <= v.g.np) ring(&v.g.coor[2 * (point - 1)]);
}
}  // namespace

void write_picture(tqw& w, FILE* f, const view_layers& v, const view_quality& q) {
  picture p(w, f);
  const double* box = q.box;
  const double side = std::fmax(box[2] - box[0], box[3] - box[1]);
  p.x0 = box[0];
  p.y0 = box[1];
  p.scale = side > 0 ? kPictureUnits / side : 1;
  p.height = (box[3] - box[1]) * p.scale;
  const long long width = std::llround((box[2] - box[0]) * p.scale) + 1;
  const std::vector<legend_entry> entries = legend_entries(q);
  p.top =
      kLegendHeight +
      static_cast<long long>((entries.size() + kEntriesPerRow - 1) / kEntriesPerRow) * kEntryHeight;
  const long long height = std::llround(p.height) + 1 + p.top;
  const bool thinned = q.segments > kSvgFullEdges;
  if (thinned) p.thin = 3;

  p.out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
  p.number(-100);
  p.out += ' ';
  p.number(-100);
  p.out += ' ';
  p.number(width + 200);
  p.out += ' ';
  p.number(height + 200);
  p.out += "\" width=\"1200\" height=\"";
  p.number(std::llround(1200.0 * (height + 200) / (width + 200)));
  p.out +=
      "\">\n<style>\npolyline { fill: none; stroke-linejoin: round; stroke-width: 14; }\n"
      ".smo { stroke: #9ecae1; stroke-width: 24; }\n"
      ".g { stroke: #999; stroke-width: 6; stroke-dasharray: 30 20; }\n"
      "text { font: 160px sans-serif; fill: #222; }\n"
      ".face { fill-opacity: 0.2; fill-rule: evenodd; }\n"
      ".hole { fill: url(#hatch); }\n"
      ".asked { fill: none; stroke: #d81b60; stroke-width: 24; }\n";
  for (int b = 0; b <= kRatioBins; ++b) {
    char rule[64];
    std::snprintf(rule, sizeof rule, ".b%d { stroke: %s; }\n", b, ratio_colour(b));
    p.out += rule;
  }
  p.out +=
      "</style>\n<defs><pattern id=\"hatch\" width=\"70\" height=\"70\" "
      "patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\"><rect width=\"70\" "
      "height=\"70\" fill=\"#fff\"/><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"70\" stroke=\"#8a8a8a\" "
      "stroke-width=\"12\"/></pattern></defs>\n"
      "<rect x=\"-100\" y=\"-100\" width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
  char title[TQ_TEXT_CAP + 200];
  std::snprintf(title, sizeof title, "%s.%d.%d: %d curves, %d nodes, %d element edges %s",
                w.env.prefix, w.env.geom, w.env.adapt, q.curves, q.nodes, q.edges,
                q.kind ? q.kind->name : "");
  p.out += "<text x=\"0\" y=\"160\">" + tqs_xml_text(title) + "</text>\n";
  if (q.sized) {  // the legend: one swatch per colour bin
    for (int b = 0; b < kRatioBins; ++b) {
      char swatch[160];
      std::snprintf(swatch, sizeof swatch,
                    "<rect x=\"%d\" y=\"260\" width=\"600\" height=\"120\" fill=\"%s\"/>\n",
                    b * 620, ratio_colour(b));
      p.out += swatch;
    }
    char caption[200];
    std::snprintf(caption, sizeof caption,
                  "<text x=\"0\" y=\"560\">edge length / size: below %.2f (left) to %.2f and "
                  "above (right), 1 in the middle</text>\n",
                  bin_edge(0), bin_edge(kRatioBins - 2));
    p.out += caption;
  }

  draw_legend(p, entries);
  if (q.face_mesh != nullptr) draw_faces(p, q);
  if (v.has_smo) {
    for (int i = 1; i <= v.smo.nsplines; ++i)
      if (v.smo.splines[i].count >= 2)
        p.polyline("smo", v.smo, v.smo.splines[i], 1, v.smo.splines[i].count);
  }
  if (v.has_g) {
    for (int i = 1; i <= v.g.nsplines; ++i) {
      const g_spline& s = v.g.splines[i];
      p.out += "<polyline class=\"g\" points=\"";
      bool first = true;
      for (int k = 1; k <= s.count; ++k) {
        if (s.points[k] < 1 || s.points[k] > v.g.np) continue;
        p.point(&v.g.coor[2 * (s.points[k] - 1)], first, true);
        first = false;
      }
      p.out += "\"/>\n";
    }
  }
  if (v.has_mc) {
    const mc_data& c = v.mc;
    size_t unit = 0;
    for (int i = 1; i <= c.nsplines; ++i) {
      const mc_spline& s = c.splines[i];
      const int units = s.count >= 2 ? (s.count - 1) / q.step : 0;
      for (int u = 0; u < units;) {  // runs of units of one colour
        const int b = q.bin[unit + u];
        int e = u + 1;
        while (e < units && q.bin[unit + e] == b) ++e;
        p.polyline(kBinClass[q.sized ? b : kRatioBins], c, s, 1 + u * q.step, 1 + e * q.step);
        u = e;
      }
      unit += units;
    }
  }
  if (v.has_g) {  // end points as squares, imposed points in red
    for (int i = 1; i <= v.g.nextremites; ++i) {
      const double* xy = &v.g.coor[2 * (v.g.extremites[i].point - 1)];
      char mark[120];
      std::snprintf(mark, sizeof mark,
                    "<rect x=\"%lld\" y=\"%lld\" width=\"60\" height=\"60\" fill=\"#222\"/>\n",
                    p.X(xy[0]) - 30, p.Y(xy[1]) - 30);
      p.out += mark;
    }
    for (int i = 1; i <= v.g.nimposes; ++i) {
      const double* xy = &v.g.coor[2 * (v.g.imposes[i].point - 1)];
      char mark[120];
      std::snprintf(mark, sizeof mark,
                    "<circle cx=\"%lld\" cy=\"%lld\" r=\"45\" fill=\"#d62728\"/>\n", p.X(xy[0]),
                    p.Y(xy[1]));
      p.out += mark;
    }
  }
  draw_size_marks(p, v, q);
  if (thinned) {
    char note[200];
    std::snprintf(note, sizeof note,
                  "<text x=\"0\" y=\"%lld\">thinned: %d segments, %lld points closer than 0.03%% "
                  "of the picture to the last drawn are left out</text>\n",
                  height + 60, q.segments, p.dropped);
    p.out += note;
  }
  p.out += "</svg>\n";
  tqs_out_spill(p.out.o);  // a failed write shows when the stream is closed
}
