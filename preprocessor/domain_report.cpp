// What tqg says of the domain it wrote, in the data file's words: the faces
// that the subdomain entries name, the entries and imposed points that are
// surely mistakes, and curve end points left without a size.
#include <string>
#include <vector>

#include "data_record.h"
#include "faces.h"

namespace {
// Names shown in a list before "...".
constexpr size_t kListed = 5;

// "<count> <word>" with the word's plural when count is not 1.
std::string counted(size_t count, const char* word, const char* plural) {
  // Only a count of 1 takes the singular, so an empty list reads "0 holes".
  return std::to_string(count) + " " + (count == 1 ? word : plural);
}

// A list as a message shows it: its first words, made only for those
// shown, and how many there are.
struct listing {
  // The word after the first kListed is kept only as a sign that the list goes on; listed never
  // prints its text.
  std::vector<std::string> first;  // at most kListed + 1
  size_t count = 0;
  template <class Word>
  void add(Word word) {
    // The test lets in one word more than kListed: of 8 words, 6 are made and stored, while count
    // still reaches 8. Beyond that word() is not called, so a long list costs no further strings.
    if (first.size() <= kListed) first.push_back(word());
    ++count;
  }
};

// The words of a list, ", " between them, the first kListed and "..." after.
std::string listed(const listing& names) {
  std::string out;
  // With 8 names a to h, first holds a to f and the result is "a, b, c, d, e, ...": index 5 is
  // replaced by the dots. Exactly 5 names print without dots.
  for (size_t k = 0; k < names.first.size(); ++k)
    out += (k ? ", " : "") + (k < kListed ? names.first[k] : std::string("..."));
  return out;
}

// A subdomain entry in the user's words: its segment's name and its line.
struct entry_words {
  std::string name;
  int line;
};
// The same number e indexes both records: G gives the segment's curve and the data record gives
// the line, so the entries of both must stay in the same order.
entry_words entry_of(const data_rec& p, const g_data& g, const run_names& names, int e) {
  return {tqs_shown(names.curve_name(g.domaines[e].curve)), p.domaines[e].line};
}

// Prints one message for one problem. Which of q.points, q.curves and q.other_entry are read
// depends on q.kind, so a new kind needs its case here to agree with what check_subdomains fills
// in.
void warn(const tqw& w, const data_rec& p, const g_data& g, const run_names& names,
          const subdomain_problem& q) {
  const entry_words e = q.entry ? entry_of(p, g, names, q.entry) : entry_words{"", 0};
  switch (q.kind) {
    case SUBDOMAIN_FLIP_FLAG:
      tqs_log(w,
              "Warning: subdomain entry %s (line %d) names no face: the boundary on its left runs "
              "clockwise with nothing around it; flip the flag of entry %s on line %d\n",
              e.name.c_str(), e.line, e.name.c_str(), e.line);
      break;
    case SUBDOMAIN_OPEN_WALK: {
      listing ends;
      // points and curves run in parallel: curves[k] is the curve named beside points[k], so
      // curves must be at least as long as points.
      for (size_t k = 0; k < q.points.size(); ++k)
        ends.add([&] {
          return shown_point(names, q.points[k]) + " on " + shown_curve(names, q.curves[k]);
        });
      tqs_log(w,
              "Warning: subdomain entry %s (line %d): the boundary on its left does not close, it "
              "turns back at the free curve ends %s; join the curves there (is a segment "
              "missing?)\n",
              e.name.c_str(), e.line, listed(ends).c_str());
      break;
    }
    // The other entry comes first in the message because its reference is the one the face takes.
    // If it has reference 3 and q.entry has 7, the text says the face takes 3 and asks for the
    // flag of q.entry to be flipped.
    case SUBDOMAIN_OTHER_REFERENCE: {
      const entry_words first = entry_of(p, g, names, q.other_entry);
      tqs_log(w,
              "Warning: subdomain entries %s (line %d, reference %d) and %s (line %d, reference "
              "%d) name the same face, which takes reference %d; to name the face on the other "
              "side, flip the flag of entry %s on line %d\n",
              first.name.c_str(), first.line, g.domaines[q.other_entry].reference, e.name.c_str(),
              e.line, g.domaines[q.entry].reference, g.domaines[q.other_entry].reference,
              e.name.c_str(), e.line);
      break;
    }
    case SUBDOMAIN_INSIDE_UNNAMED:
      tqs_log(w,
              "Warning: subdomain entry %s (line %d) names the inside of %s only; the part around "
              "it, bounded by %s, has no entry and stays empty; to mesh that part with a hole "
              "there, flip the flag of entry %s on line %d\n",
              e.name.c_str(), e.line, tqs_shown(names.curve_name(q.curves[0])).c_str(),
              shown_curve(names, q.curves[1]).c_str(), e.name.c_str(), e.line);
      break;
    case POINT_OUTSIDE_FACES:
      tqs_log(w,
              "Warning: imposed point %s lies outside every named face: the 2-D mesh will not "
              "hold it\n",
              shown_point(names, q.points[0]).c_str());
      break;
    case POINT_ON_CURVE:
      tqs_log(w,
              "Warning: imposed point %s lies on curve %s without being one of its points: the "
              "2-D mesh will not hold it; put it in the curve's list or move it off the curve\n",
              shown_point(names, q.points[0]).c_str(), shown_curve(names, q.curves[0]).c_str());
      break;
    case SUBDOMAIN_PROBLEM_KINDS: break;
  }
}
}  // namespace

// The driver has emptied p.points by the time it calls this, so only p.domaines may be read from p
// here and in warn.
void report_faces(const tqw& w, const data_rec& p, const g_data& g, const run_names& names) {
  domain_faces d;
  // Without subdomain entries nothing is traced or checked, and the summary line below is still
  // printed from the untouched d.
  if (g.ndomaines > 0) {
    const face_curves c = g_curves(g);
    trace_faces(g, c, d);
    std::vector<subdomain_problem> problems;
    // Needs d as trace_faces filled it, so the two calls cannot change places.
    check_subdomains(g, c, d, problems);
    for (const subdomain_problem& q : problems) warn(w, p, g, names, q);
  }
  listing references, holes;
  for (const domain_face& f : d.faces) {
    // References are not merged: two faces that share one reference list it twice.
    references.add([&] { return std::to_string(f.reference); });
    for (int h : f.holes) {
      holes.add([&] {
        // A hole is named after the first curve of its loop. Steps are signed curve numbers, so
        // step -4 gives the name of curve 4; front() requires a loop with at least one step.
        const int step = loop_steps(d, d.loops[h]).front();
        return tqs_shown(names.curve_name(step > 0 ? step : -step));
      });
    }
  }
  // Two faces with references 1 and 2 and one hole at curve C give "faces: 2 named (references 1,
  // 2), 1 hole (inside C)".
  std::string line = "faces: " + std::to_string(d.faces.size()) + " named";
  if (references.count > 0)
    line += std::string(" (") + (references.count == 1 ? "reference " : "references ") +
            listed(references) + ")";
  line += ", " + counted(holes.count, "hole", "holes");
  if (holes.count > 0) line += " (inside " + listed(holes) + ")";
  // The line holds names from the data file, so it is passed as an argument: a percent sign in a
  // name would be read as a conversion if the line were the format.
  tqs_log(w, "%s\n", line.c_str());
}

// Must run before the driver resets h and empties p.points, since both are read here.
void warn_end_points_without_size(const tqw& w, const data_rec& p, const h_data& h,
                                  const run_names& names) {
  bool sized = false;
  listing bare;
  for (int i = 1; i <= p.np; ++i) {
    const data_point& q = p.points[i];
    // A zero size, or a zero first metric entry, means the point has none. A sized point of
    // whatever category sets sized, but only end points are collected as bare.
    if ((h.isotropic() ? h.size(i) : h.metric(i)[0]) != 0)
      sized = true;
    else if (q.category == CAT_END)
      bare.add([&] { return shown_point(names, i); });
  }
  // A map with no sizes at all gives no warning; it takes at least one sized point and one bare
  // end point.
  if (!sized || bare.count == 0) return;
  tqs_log(w,
          "Warning: %s without a size in the size map while other points have one: %s; tqmc "
          "will set the size map aside and take the sizes from the curvature of the curves for "
          "the whole map (give each curve end point a size)\n",
          counted(bare.count, "curve end point", "curve end points").c_str(), listed(bare).c_str());
}
