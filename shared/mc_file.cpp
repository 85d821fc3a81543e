// Curve-mesh file (MC, SMO).
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "context.h"
#include "element_kinds.h"
#include "mc_file.h"
#include "numbers.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 60000;

// The reals of a record about to be written are all finite.
bool mc_reals_finite(tqw& w, const mc_data& c) {
  const double box[4] = {c.xmin, c.ymin, c.xmax, c.ymax};
  if (tqs_first_not_finite(box, 4) >= 0) {
    TQ_RAISE(w, TQ_NUMERIC, "write_mc: bounding box is not finite\n");
    return false;
  }
  const long long k = tqs_first_not_finite(c.coor.data(), 2LL * c.np);
  if (k >= 0) {
    TQ_RAISE(w, TQ_NUMERIC, "write_mc: coordinate of node %lld is not finite\n", k / 2 + 1);
    return false;
  }
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& sp = c.splines[i];
    const long long j = sp.count > 0 ? tqs_first_not_finite(sp.abscisses.data() + 1, sp.count) : -1;
    if (j >= 0) {
      TQ_RAISE(w, TQ_NUMERIC, "write_mc: abscissa %lld of curve %d is not finite\n", j + 1, i);
      return false;
    }
  }
  const long long t = tqs_first_not_finite(c.tgvectors.data(), 4LL * c.ntgvectors);
  if (t >= 0) {
    TQ_RAISE(w, TQ_NUMERIC, "write_mc: tangent vector %lld is not finite\n", t / 4 + 1);
    return false;
  }
  return true;
}

// The arrays hold what the counts say and every node number names a node,
// so the writer never leaves them.
bool mc_consistent(tqw& w, const mc_data& c, int s) {
  if (c.np < 0 || c.nsplines < 0 || c.ntgvectors < 0 ||
      c.coor.size() < 2 * static_cast<size_t>(c.np) ||
      (c.nsplines > 0 && c.splines.size() < static_cast<size_t>(c.nsplines) + 1) ||
      c.tgvectors.size() < 4 * static_cast<size_t>(c.ntgvectors)) {
    TQ_RAISE(w, TQ_DATA, "write_mc: the arrays of x_c do not match its counts\n");
    return false;
  }
  if (s < 0 || s > c.nimposes) {
    TQ_RAISE(w, TQ_DATA, "write_mc: skip %d outside 0..%d\n", s, c.nimposes);
    return false;
  }
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& sp = c.splines[i];
    if (sp.count < 0 || sp.points.size() < static_cast<size_t>(sp.count) + 1 ||
        sp.abscisses.size() < static_cast<size_t>(sp.count) + 1) {
      TQ_RAISE(w, TQ_DATA, "write_mc: curve %d holds fewer nodes than its count %d\n", i, sp.count);
      return false;
    }
    for (int j = 1; j <= sp.count; ++j) {
      if (sp.points[j] <= s || sp.points[j] > c.np) {
        TQ_RAISE(w, TQ_DATA, "write_mc: curve %d: node %d at position %d outside %d..%d\n", i,
                 sp.points[j], j, s + 1, c.np);
        return false;
      }
    }
  }
  return true;
}

bool read_nodes(tqw& w, tqs_scanner& sc, int* list, int n, int np, const char* what, int which) {
  for (int j = 0; j < n; ++j) {
    if (!tqs_scan_int(sc, &list[j])) {
      TQ_SCAN_FAIL(w, sc, "read_mc: %s where node %d of %s %d is expected\n", j + 1, what, which);
      return false;
    }
    if (list[j] < 1 || list[j] > np) {
      TQ_RAISE(w, TQ_DATA, "read_mc: %s %d: node %d outside 1..%d\n", what, which, list[j], np);
      return false;
    }
  }
  return true;
}

// The E edge lines of a mesh whose element kind has step: each a line
// number and step + 1 nodes of 1..np; the nodes are appended to kept when
// it is given.
bool read_edges(tqw& w, tqs_scanner& sc, int step, int E, int np, std::vector<int>* kept) {
  std::vector<int> nodes(static_cast<size_t>(step) + 1);
  for (int e = 1; e <= E; ++e) {
    int ignored;
    if (!tqs_scan_int(sc, &ignored)) {
      TQ_SCAN_FAIL(w, sc, "read_mc: %s where the line of edge %d is expected\n", e);
      return false;
    }
    if (!read_nodes(w, sc, nodes.data(), step + 1, np, "edge", e)) return false;
    if (kept) kept->insert(kept->end(), nodes.begin(), nodes.end());
  }
  return true;
}

bool read_real(tqw& w, tqs_scanner& sc, double* v, const char* what, int which) {
  if (!tqs_scan_real(sc, v)) {
    TQ_SCAN_FAIL(w, sc, "read_mc: %s where %s %d is expected\n", what, which);
    return false;
  }
  if (!std::isfinite(*v)) {
    TQ_RAISE(w, TQ_DATA, "read_mc: %s %d is not a finite number\n", what, which);
    return false;
  }
  return true;
}

// The supplement's counts and curves, and the tangent vectors after them:
// what follows the word "supplement" (read), into c; P is the header's
// count of nodes.
void read_supplement(tqw& w, tqs_scanner& sc, mc_data& c, int P) {
  const int step = c.kind->step;
  std::string word;
  int counts[5];
  for (int i = 0; i < 5; ++i) {
    if (!tqs_scan_int(sc, &counts[i])) {
      TQ_SCAN_FAIL(w, sc, "read_mc: %s where count %d of the supplement is expected\n", i + 1);
      return;
    }
  }
  const int np = counts[0], ni = counts[1], ne = counts[2], nint = counts[3], ns = counts[4];
  if (static_cast<long long>(np) != static_cast<long long>(ni) + ne + nint || ni < 0 || ne < 0 ||
      nint < 0) {
    std::vector<double>().swap(c.coor);
    TQ_RAISE(w, TQ_DATA, "read_mc: numbers %d %d %d %d\n", np, ni, ne, nint);
    return;
  }
  if (np != P) {
    std::vector<double>().swap(c.coor);
    TQ_RAISE(w, TQ_DATA, "read_mc: the supplement counts %d nodes, the header %d\n", np, P);
    return;
  }
  if (ns < 0 || !tqs_scan_can_hold(sc, 2LL * ns)) {
    TQ_RAISE(w, TQ_DATA,
             "read_mc: the supplement announces %d curves, which the file cannot hold\n", ns);
    return;
  }
  c.np = np;
  c.nimposes = ni;
  c.nextremites = ne;
  c.ninterior = nint;
  c.nsplines = ns;
  if (!TQ_ALLOC(w, c.splines, ns + 1LL, "x_c->splines")) return;
  long long inner = 0;  // nodes inside the curves
  for (int i = 1; i <= ns; ++i) {
    mc_spline& sp = c.splines[i];
    int count;
    if (!tqs_scan_int(sc, &count)) {
      TQ_SCAN_FAIL(w, sc, "read_mc: %s where the number of nodes of curve %d is expected\n", i);
      return;
    }
    if (count < 0 || !tqs_scan_can_hold(sc, 2LL * count)) {
      TQ_RAISE(w, TQ_DATA, "read_mc: curve %d announces %d nodes, which the file cannot hold\n", i,
               count);
      return;
    }
    if (!TQ_ALLOC_ROOM(w, sp.points, count + 1LL, "x_c->splines[i].points")) return;
    if (!TQ_ALLOC_ROOM(w, sp.abscisses, count + 1LL, "x_c->splines[i].abscisses")) return;
    sp.count = count;
    sp.points.push_back(0);  // entries from 1
    sp.abscisses.push_back(0);
    for (int j = 1; j <= count; ++j) {
      int node;
      double s;
      if (!read_nodes(w, sc, &node, 1, np, "curve", i)) return;
      if (!read_real(w, sc, &s, "abscissa of a node of curve", i)) return;
      sp.points.push_back(node);
      sp.abscisses.push_back(s);
    }
    // whole element edges between two end nodes, the nodes between them
    // counted as interior nodes
    if (count < 2 || (count - 1) % step != 0) {
      TQ_RAISE(w, TQ_DATA, "read_mc: curve %d has %d nodes, not a whole number of %s edges\n", i,
               count, c.kind->name);
      return;
    }
    const int ends[2] = {sp.points[1], sp.points[count]};
    for (int end : ends) {
      if (end <= ni || end > ni + ne) {
        TQ_RAISE(w, TQ_DATA, "read_mc: curve %d ends at node %d, outside the end nodes %d..%d\n", i,
                 end, ni + 1, ni + ne);
        return;
      }
    }
    inner += count - 2;
  }
  if (inner != nint) {
    TQ_RAISE(w, TQ_DATA, "read_mc: the curves hold %lld interior nodes, the supplement counts %d\n",
             inner, nint);
    return;
  }

  // The tangent vectors are optional too.
  int n;
  const bool have_count = tqs_scan_int(sc, &n);
  if (!tqs_scan_word(sc, &word, 64) || word[0] != 't') {
    tqs_log(w, "read_mc: no tgvectors\n");
    return;
  }
  if (!have_count || n < 0 || !tqs_scan_can_hold(sc, 4LL * n)) {
    TQ_RAISE(w, TQ_DATA, "read_mc: the number of tangent vectors is missing or wrong\n");
    return;
  }
  if (!TQ_ALLOC_ROOM(w, c.tgvectors, 4LL * n, "x_c->tgvectors")) return;
  c.ntgvectors = n;
  for (int k = 0; k < 4 * n; ++k) {
    double v;
    if (!read_real(w, sc, &v, "value of tangent vector", k / 4 + 1)) return;
    c.tgvectors.push_back(v);
  }
}

// The supplement and what follows it, read on a second thread while this
// one reads the nodes and edges: from just after the last word
// "supplement" of the text, into a record and a workspace of their own
// whose messages are kept. The reading here takes that record when the
// word it meets in its turn is that one and the second thread met no
// error; otherwise it reads on itself, so that messages and errors are
// those of one thread.
struct supplement_aside {
  bool started = false;
  size_t from = SIZE_MAX;  // where the second thread read from, just after the word
  tqw w;
  mc_data c;
  bool cut = false;  // the second thread met a cut in the file
  tqs_kept_log messages;
  tqs_beside thread;  // last: ended first
  // A cut met there is this thread's too, however the reading here ends:
  // the pages it zero-filled read as the end of the text here without a
  // fault of this thread's.
  ~supplement_aside() {
    thread.wait();
    if (cut) tqs_note_input_cut();
  }
};

void start_supplement_aside(const tqw& w, const tqs_scanner& sc, int P, supplement_aside& tail,
                            const tq_element* kind) {
  if (!tqs_dialect_rules(w.dialect).second_core || tqs_scan_left(sc) < TQ_READ_ASIDE_FROM) return;
  tail.w.dialect = w.dialect;
  tail.w.log = w.log;
  if (!tail.messages.keep(tail.w)) return;
  tail.c.kind = kind;
  tail.started = tail.thread.start([&tail, sc, P] {
    struct note_cut {  // however the work ends
      bool& cut;
      ~note_cut() { cut = tqs_input_was_cut(); }
    } note{tail.cut};
    tqs_scanner own = sc;
    tail.from = tqs_scan_after_last_word(own, own.pos, "supplement");
    if (tail.from != SIZE_MAX) {
      own.pos = tail.from;
      read_supplement(tail.w, own, tail.c, P);
      // not taken: its memory is given back before the supplement is read again
      if (tail.w.status) tail.c = mc_data();
    }
  });
}

// What the supplement and the tangent vectors set, moved from part into c.
void take_supplement(mc_data& c, mc_data& part) {
  c.np = part.np;
  c.nimposes = part.nimposes;
  c.nextremites = part.nextremites;
  c.ninterior = part.ninterior;
  c.nsplines = part.nsplines;
  c.splines = std::move(part.splines);
  c.tgvectors = std::move(part.tgvectors);
  c.ntgvectors = part.ntgvectors;
}
}  // namespace

void write_mc_noimp(tqw& w, FILE* f, const g_data& g, const mc_data& c, int s) {
  if (c.kind == nullptr) {
    TQ_RAISE(w, TQ_DATA, "write_mc: the curve mesh has no element kind\n");
    return;
  }
  const int step = c.kind->step;
  const long long segments = static_cast<long long>(c.ninterior) + c.nsplines;
  if (segments % step != 0) {
    TQ_RAISE(w, TQ_DATA, "write_mc: the total number of edges %lld should be a multiple of %d\n",
             segments, step);
    return;
  }
  if (!mc_consistent(w, c, s)) return;
  // Every subdomain line is the first element edge of a curve the mesh has.
  for (int d = 1; d <= g.ndomaines; ++d) {
    const int curve = g.domaines[d].curve;
    if (curve < 1 || curve > c.nsplines || c.splines[curve].count < step + 1) {
      TQ_RAISE(w, TQ_DATA, "write_mc: subdomain %d names curve %d, which the mesh lacks\n", d,
               curve);
      return;
    }
  }
  if (!mc_reals_finite(w, c)) return;

  tqs_out o = tqs_out_open(w, f);
  char head[32];
  std::snprintf(head, sizeof head, "%8s\n", c.kind->name);
  tqs_out_str(o, head);
  tqs_out_int(o, c.np - s);
  tqs_out_str(o, " ");
  tqs_out_int(o, segments / step);
  tqs_out_str(o, " ");
  tqs_out_int(o, g.ndomaines);
  tqs_out_str(o, "\n");
  const double box[4] = {c.xmin, c.ymin, c.xmax, c.ymax};
  for (int i = 0; i < 4; ++i) {
    tqs_out_real(o, box[i]);
    tqs_out_str(o, i % 2 == 0 ? " " : "\n");
  }
  tqs_out_str(o, "\n");
  for (int k = s; k < c.np; ++k) {
    tqs_put_real(o, c.coor[2 * k]);
    tqs_put_char(o, ' ');
    tqs_put_real(o, c.coor[2 * k + 1]);
    tqs_put_char(o, '\n');
    tqs_out_check(o);
  }
  tqs_out_str(o, "\n");
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& sp = c.splines[i];
    if ((sp.count - 1) % step != 0) {
      TQ_OUT_FLUSH(w, o);  // what was written stays
      TQ_RAISE(w, TQ_DATA,
               "write_mc: on curve %d, the number of edges %d should be a multiple of %d\n", i,
               sp.count - 1, step);
      return;
    }
    for (int j = 1; j <= sp.count - step; j += step) {
      tqs_put_char(o, '1');
      for (int k = j; k <= j + step; ++k) {
        tqs_put_char(o, ' ');
        tqs_put_int(o, sp.points[k] - s);
        tqs_out_check(o);
      }
      tqs_put_char(o, '\n');
      tqs_out_check(o);
    }
  }
  tqs_out_str(o, "\n");
  for (int d = 1; d <= g.ndomaines; ++d) {
    const mc_spline& sp = c.splines[g.domaines[d].curve];
    const bool along = g.domaines[d].orientation == 1;
    for (int k = 1; k <= step + 1; ++k) {
      tqs_out_str(o, " ");
      tqs_out_int(o, sp.points[along ? k : step + 2 - k] - s);
    }
    tqs_out_str(o, "\n");
  }
  tqs_out_str(o, "\nsupplement\n");
  const int counts[5] = {c.np - s, c.nimposes - s, c.nextremites, c.ninterior, c.nsplines};
  for (int i = 0; i < 5; ++i) {
    tqs_out_int(o, counts[i]);
    tqs_out_str(o, i < 4 ? " " : "\n");
  }
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& sp = c.splines[i];
    tqs_out_int(o, sp.count);
    tqs_out_str(o, "\n");
    for (int j = 1; j <= sp.count; ++j) {
      tqs_put_int(o, sp.points[j] - s);
      tqs_put_char(o, ' ');
      tqs_put_real(o, sp.abscisses[j]);
      tqs_put_char(o, '\n');
      tqs_out_check(o);
    }
  }
  tqs_out_str(o, "\n");
  tqs_out_int(o, c.ntgvectors);
  tqs_out_str(o, " tgvectors\n");
  for (int k = 0; k < c.ntgvectors; ++k) {
    for (int i = 0; i < 4; ++i) {
      tqs_out_real(o, c.tgvectors[4 * k + i]);
      tqs_out_str(o, i < 3 ? " " : "\n");
    }
  }
  TQ_OUT_FLUSH(w, o);
}

void write_mc(tqw& w, FILE* f, const g_data& g, const mc_data& c) { write_mc_noimp(w, f, g, c, 0); }

void read_mc(tqw& w, FILE* f, mc_data& c) {
  c = mc_data();
  tqs_scanner sc;
  if (!tqs_scan_load(w, f, sc)) return;

  std::string word;
  if (!tqs_scan_word(sc, &word, 20)) {  // the message shows 20 characters at most
    TQ_SCAN_FAIL(w, sc, "read_mc: %s where the element kind is expected\n");
    return;
  }
  if (word.size() >= TQ_ELEMENT_CAP) {
    TQ_RAISE(w, TQ_DATA, "read_mc: element kind '%s' is longer than %d characters\n",
             tqs_shown(word, 20).c_str(), TQ_ELEMENT_CAP - 1);
    return;
  }
  const tq_element* kind = tqs_element_row(w, word.c_str());
  if (kind == nullptr) return;
  c.kind = kind;
  const int step = kind->step;

  int P, E, D;
  if (!tqs_scan_int(sc, &P) || !tqs_scan_int(sc, &E) || !tqs_scan_int(sc, &D)) {
    TQ_SCAN_FAIL(w, sc,
                 "read_mc: %s where the counts of nodes, edges and subdomains is expected\n");
    return;
  }
  if (P < 0 || E < 0 || D < 0) {
    TQ_RAISE(w, TQ_DATA, "read_mc: negative count in the header %d %d %d\n", P, E, D);
    return;
  }
  const long long numbers = 4 + 2LL * P + (step + 2LL) * E + (step + 1LL) * D;
  if (2LL * P > INT_MAX || (step + 1LL) * E > INT_MAX || !tqs_scan_can_hold(sc, numbers)) {
    TQ_RAISE(w, TQ_DATA, "read_mc: the header announces %lld numbers, more than the file holds\n",
             numbers);
    return;
  }
  double* box[4] = {&c.xmin, &c.ymin, &c.xmax, &c.ymax};
  for (int i = 0; i < 4; ++i)
    if (!read_real(w, sc, box[i], "bounding box value", i + 1)) return;

  if (!TQ_ALLOC_ROOM(w, c.coor, 2LL * P, "x_c->coor")) return;
  // started once the nodes have their room, as they would before the
  // supplement is read
  supplement_aside tail;
  start_supplement_aside(w, sc, P, tail, kind);
  for (int k = 1; k <= P; ++k) {
    double xy[2];
    if (!read_real(w, sc, &xy[0], "x of node", k)) return;
    if (!read_real(w, sc, &xy[1], "y of node", k)) return;
    c.coor.push_back(xy[0]);
    c.coor.push_back(xy[1]);
  }
  // The edges are checked here and kept only when no supplement follows
  // (read again below): the supplement's curves say the same.
  const size_t edges_at = sc.pos;
  if (!read_edges(w, sc, step, E, P, nullptr)) return;
  for (int d = 1; d <= D; ++d) {
    for (int k = 0; k <= step; ++k) {
      int ignored;
      if (!tqs_scan_int(sc, &ignored)) {
        TQ_SCAN_FAIL(w, sc, "read_mc: %s where node %d of subdomain line %d is expected\n", k + 1,
                     d);
        return;
      }
    }
  }

  // The supplement is optional: without it the mesh has edges but no curves,
  // and whatever follows the edges is not read. A supplement further on
  // means that the header counts fewer edges than the file holds.
  if (!tqs_scan_word(sc, &word, 64) || word[0] != 's') {
    if (memmem(sc.text + sc.pos, sc.size - sc.pos, "supplement", 10) != nullptr) {
      TQ_RAISE(w, TQ_DATA,
               "read_mc: more lines than the %d edges and %d subdomain lines of the header come "
               "before the supplement\n",
               E, D);
      return;
    }
    if (!TQ_ALLOC_ROOM(w, c.edges, (step + 1LL) * E, "x_c->edges")) return;
    sc.pos = edges_at;
    read_edges(w, sc, step, E, P, &c.edges);  // read whole above
    tqs_log(w, "read_mc: no supplement\n");
    c.np = P;
    c.ninterior = P;
    return;
  }
  if (tail.started) {
    // The second thread read on from the same word: its record is what
    // reading on here would give, unless it met something else there.
    tail.thread.wait();
    if (!tail.thread.failure && tail.from == sc.pos && tail.w.status == 0) {
      take_supplement(c, tail.c);
      const std::string messages = tail.messages.give_back();
      if (w.log) std::fwrite(messages.data(), 1, messages.size(), w.log);
      return;
    }
  }
  read_supplement(w, sc, c, P);
}
