// Entry of tqexport: the command line, the inputs and the files asked for.
#include "tqexport.h"

#include <algorithm>
#include <cmath>

#include "box.h"
#include "export.h"

namespace {
constexpr const char* kModule = "tqexport_m";
constexpr int kSite = 40000;

const char* const kUsage =
    "usage: tqexport [--msh] [--msh2] [--vtu] [--geo] [keyword=value ...] [--help] [--version]\n"
    "\n"
    "Writes the curve mesh of a run of the TQ2D front end for other tools.\n"
    "Run it in the run folder. It reads tq2d.env (prefix, geom, adapt, verb,\n"
    "periodic), <prefix>.<geom>.<adapt>.mc and, when they are there, .<adapt>.hc\n"
    "(sizes) and <prefix>.<geom>.0.g (point and curve references, subdomains), and\n"
    "writes\n"
    "  --msh    <prefix>.<geom>.<adapt>.msh    Gmsh MSH 4.1: nodes, lines, entities, physical\n"
    "                                          groups per point and curve reference, the\n"
    "                                          periodic pair, sizes as a view\n"
    "  --msh2   <prefix>.<geom>.<adapt>.v2.msh Gmsh MSH 2.2, for older tools\n"
    "  --vtu    <prefix>.<geom>.<adapt>.vtu    VTK XML unstructured grid (ParaView)\n"
    "  --geo    <prefix>.<geom>.<adapt>.geo    Gmsh script of the 2-D domain of G's\n"
    "                                          subdomains in the kind's elements, its\n"
    "                                          boundary exactly MC's (a quadratic kind's\n"
    "                                          script reads the .msh, written too):\n"
    "                                          gmsh -2 <prefix>.<geom>.<adapt>.geo\n"
    "With no flag it writes all four.\n"
    "Exit code: 0 done, 1 error (a report follows). The README's section\n"
    "\"Using the curve mesh elsewhere\" shows the commands for Gmsh and ParaView.\n"
    "\n";

// The run's steps of reading: the curve mesh, its sizes, the geometry.
const run_step kExportSteps[] = {RUN_MC_REQUIRED, RUN_HC, RUN_G};

// Reads first, then derives what the writers share (pair, faces, groups, lines), and writes last.
// The order matters: the writers only receive references to these results, so each must be
// complete before the writers are run.
void tqexport_s(tqw& w, export_options& o) {
  // The defaults go into the caller's options, so after a run without flags all four read true
  // there.
  if (!o.msh && !o.msh2 && !o.vtu && !o.geo) o.msh = o.msh2 = o.vtu = o.geo = true;
  export_input in;
  const run_reading reading = {"tqexport", kModule, kExportSteps,
                               static_cast<int>(sizeof kExportSteps / sizeof kExportSteps[0])};
  read_run(w, reading, in);
  if (w.status) return;
  // This has to wait for read_run, since the element kind is known only once MC is read. Asking
  // for --geo alone with a quadratic kind therefore yields two files.
  o.msh = o.msh || (o.geo && in.mc.kind->middle_nodes);  // that .geo reads the curves there
  if (o.geo && in.mc.kind->middle_nodes) {
    // the .geo names the MSH file between double quotes, where a quote or a
    // backslash of the prefix would end the name and run the rest as script
    std::string msh_name;
    tqs_part_name(w, w.env.adapt, "msh", msh_name);
    // Stops before any file is written, so a refused prefix leaves no .geo that points at an
    // unusable name.
    if (msh_name.find_first_of("\"\\") != std::string::npos) {
      TQ_RAISE(w, 4,
               "tqexport: the .geo of %s elements reads the curves from %s, and a name between "
               "double quotes cannot hold a quote or a backslash: choose a prefix without them",
               in.mc.kind->name, tqs_shown(msh_name).c_str());
      return;
    }
  }
  if (!in.has_g) tqs_log(w, "Warning: no geometry G: every curve has reference 0, no subdomain\n");
  export_periodic pair;
  const int* periodic = w.env.periodic;
  // Three outcomes: a text means the pair was refused and pair.master stays 0; no text with master
  // 0 means none was asked for; no text with a master means a pair, whose affine flag says whether
  // the transform holds. Neither warning stops the run.
  if (const char* why = periodic_pair(in, periodic, pair))
    tqs_log(w, "Warning: periodic %d %d %d %s: the exports carry no periodic pair\n", periodic[0],
            periodic[1], periodic[2], why);
  else if (pair.master && !pair.affine)
    tqs_log(w,
            "Warning: periodic %d %d %d: no similarity maps curve %d onto curve %d; the pair "
            "goes without its transform\n",
            periodic[0], periodic[1], periodic[2], pair.master, pair.slave);
  domain_faces d;
  std::vector<std::string> reports;
  // Without --geo the faces are not traced: d stays empty, and group_names gets a null pointer and
  // names no subdomain.
  if (o.geo) {
    trace_export_faces(in, d, reports);
    for (const std::string& r : reports) tqs_log(w, "%s\n", r.c_str());
  }
  const export_groups groups = group_names(in, o.geo ? &d : nullptr);
  std::vector<export_line> lines;  // made once for every file
  export_lines(in, lines);
  // the four files written two at a time, the longest first (their usual
  // sizes: the .geo, the MSH 2.2, the MSH 4.1, the VTU)
  tqs_part_writer writers[4];
  // Each flag adds at most one writer, so n never passes the 4 slots. The last field ranks the
  // usual size, from 4 for the .geo down to 1 for the VTU. The lambdas hold references to this
  // function's locals, so they must not be kept beyond it.
  int n = 0;
  if (o.msh)
    writers[n++] = {
        "msh", [&](tqw& run, FILE* f) { write_msh(run, f, in, lines, groups, pair, false); }, 2};
  if (o.msh2)
    writers[n++] = {
        "v2.msh", [&](tqw& run, FILE* f) { write_msh(run, f, in, lines, groups, pair, true); }, 3};
  if (o.vtu)
    writers[n++] = {"vtu", [&](tqw& run, FILE* f) { write_vtu(run, f, in, lines, groups); }, 1};
  if (o.geo)
    writers[n++] = {"geo",
                    [&](tqw& run, FILE* f) { write_geo(run, f, in, lines, d, groups, pair); }, 4};
  if (!TQ_WRITE_PARTS(w, w.env.adapt, writers, n)) return;
  if (o.geo) {
    // the loops a reader counts: the boundaries that close around a region
    // (counter-clockwise walks), not each curve's walk on both sides
    long long loops = 0;
    // Adds 1 for each loop with at least one step and a positive signed area; a clockwise walk has
    // a negative area and adds nothing.
    for (const face_loop& l : d.loops) loops += l.nsteps > 0 && l.area > 0;
    tqs_log(w, "tqexport: %s of %s\n",
            tqs_count(static_cast<long long>(d.faces.size()), "surface", "surfaces").c_str(),
            tqs_count(loops, "loop", "loops").c_str());
  }
}
}  // namespace

// Cuts each curve into segments of span + 1 nodes, neighbours sharing an end node. The vector is
// cleared first, so a reused one keeps no old lines.
void export_lines(const export_input& in, std::vector<export_line>& lines) {
  const mc_data& c = in.mc;
  const int span = in.mc.kind->nodes_edge - 1;  // segments of one line
  lines.clear();
  // A curve of 5 nodes has 3 interior ones; with the 1 for the curve itself that makes 4 steps,
  // hence 4 linear segments or 2 quadratic ones. The extra 1 covers the rounding down.
  lines.reserve((static_cast<size_t>(c.ninterior) + c.nsplines) / span + 1);
  for (int i = 1; i <= c.nsplines; ++i) {
    const mc_spline& s = c.splines[i];
    // With 5 nodes and span 2, j = 1 gives ends 1 and 3 with middle 2, j = 3 gives ends 3 and 5
    // with middle 4, and j = 5 stops. Nodes left over that do not fill a segment make no line.
    for (int j = 1; j + span <= s.count; j += span) {
      export_line l = {i, {s.points[j], s.points[j + span], span == 2 ? s.points[j + 1] : 0}};
      lines.push_back(l);
    }
  }
}

// A curve beyond G's own count also gets 0, which keeps the index within G's list.
int curve_reference(const export_input& in, int i) {
  return in.has_g && i <= in.g.nsplines ? in.g.splines[i].reference : 0;
}

reference_tags curve_references(const export_input& in) {
  reference_tags t;
  // Reference 0 is collected like any other, so curves without a reference get a tag too.
  for (int i = 1; i <= in.mc.nsplines; ++i) t.refs.push_back(curve_reference(in, i));
  // reference_tags::tag needs this order: it searches refs by halving and takes refs.back() as the
  // largest. Sorting must come before unique, which only drops equal neighbours.
  std::sort(t.refs.begin(), t.refs.end());
  t.refs.erase(std::unique(t.refs.begin(), t.refs.end()), t.refs.end());
  return t;
}

// Finds G's record of mesh node k. The mesh numbers imposed points first, then curve ends, then
// interior nodes; the last have no record and give null.
const g_point_ref* g_point_of(const export_input& in, int k) {
  const mc_data& c = in.mc;
  if (!in.has_g || k < 1) return nullptr;
  // Equal counts are the condition for matching by position: if MC and G disagree on how many
  // imposed points there are, none of them is matched.
  if (k <= c.nimposes) return c.nimposes == in.g.nimposes ? &in.g.imposes[k] : nullptr;
  // With 2 imposed points and 4 ends, node 5 is end 3.
  const int end = k - c.nimposes;
  if (end <= c.nextremites && c.nextremites == in.g.nextremites) return &in.g.extremites[end];
  return nullptr;
}

int point_reference(const export_input& in, int k) {
  const g_point_ref* p = g_point_of(in, k);
  return p ? p->reference : 0;
}

// Covers imposed points and curve ends only, numbered 1 to their sum; interior nodes carry no
// reference.
reference_tags point_references(const export_input& in) {
  reference_tags t;
  for (int k = 1; k <= in.mc.nimposes + in.mc.nextremites; ++k)
    t.refs.push_back(point_reference(in, k));
  std::sort(t.refs.begin(), t.refs.end());
  t.refs.erase(std::unique(t.refs.begin(), t.refs.end()), t.refs.end());
  return t;
}

// Curve reference 3 with members A and B gives the head "curve reference 3" and the list "A, B".
// dim must be 0, 1 or 2, as it picks the word.
std::string group_name(int dim, int ref, const std::vector<std::string>& members) {
  static const char* const kGroupKinds[3] = {"point reference", "curve reference", "subdomain"};
  char head[64];
  std::snprintf(head, sizeof head, "%s %d", kGroupKinds[dim], ref);
  std::string name = head, list;
  for (const std::string& m : members) {
    // Tested before a name is added, so the list may pass the width by its last name but no name
    // is cut here.
    if (list.size() > kShownWidth) break;
    list += (list.empty() ? "" : ", ") + m;
  }
  return members.empty() ? name : name + ": " + tqs_gmsh_text(list);
}

// Collects the members of each reference per dimension, then turns each set into one name. Only
// references that occur get a name.
export_groups group_names(const export_input& in, const domain_faces* d) {
  std::map<int, std::vector<std::string>> members[3];
  const mc_data& c = in.mc;
  for (int k = 1; k <= c.nimposes + c.nextremites; ++k) {
    const g_point_ref* p = g_point_of(in, k);
    // A node without a record in G is listed by its number under reference 0.
    members[0][p ? p->reference : 0].push_back(p ? in.names.point_name(p->point)
                                                 : std::to_string(k));
  }
  for (int i = 1; i <= c.nsplines; ++i)
    members[1][curve_reference(in, i)].push_back(in.names.curve_name(i));
  // A null d ends the loop at once. Each face's entry is an index into G's subdomain list, whose
  // curve supplies the member's name.
  for (size_t s = 0; d && s < d->faces.size(); ++s)
    members[2][d->faces[s].reference].push_back(
        in.names.curve_name(in.g.domaines[d->faces[s].entry].curve));
  export_groups groups;
  for (int dim = 0; dim < 3; ++dim)
    for (const auto& m : members[dim])
      groups.names[dim][m.first] = group_name(dim, m.first, m.second);
  return groups;
}

// Checks the pair before filling p: each refusal returns its reason while p is still at its
// defaults. A missing similarity is no refusal; it only leaves affine false.
const char* periodic_pair(const export_input& in, const int periodic[3], export_periodic& p) {
  p = export_periodic();
  // Both must be 0 to mean no pair; a single 0 goes on to the next test and is refused.
  if (periodic[0] == 0 && periodic[1] == 0) return nullptr;
  const mc_data& c = in.mc;
  if (periodic[0] < 1 || periodic[0] > c.nsplines || periodic[1] < 1 || periodic[1] > c.nsplines ||
      periodic[0] == periodic[1])
    return "does not name two distinct curves of the mesh";
  if (in.has_hc && !in.hc.isotropic()) return "is ignored with a metric size map";
  const mc_spline& m = c.splines[periodic[0]];
  const mc_spline& s = c.splines[periodic[1]];
  // Nodes are matched one to one, so the counts must agree, and the transform needs two ends.
  if (m.count != s.count || m.count < 2) return "names curves of different node counts";
  // Only 1 means the same direction; any other value pairs the nodes in reverse.
  const bool same = periodic[2] == 1;
  p.same_direction = same;
  for (int k = 1; k <= s.count; ++k) {
    p.slave_nodes.push_back(s.points[k]);
    // Reversed with 5 nodes, slave node 1 takes master node 5 and slave node 2 takes master node
    // 4.
    p.master_nodes.push_back(m.points[same ? k : m.count + 1 - k]);
  }
  p.master = periodic[0];
  p.slave = periodic[1];
  // the similarity z -> alpha z + beta (complex numbers) that takes the
  // master's nodes at the slave's ends onto them; a translation for a closed curve
  const double* p0 = node_xy(c, p.master_nodes.front());
  const double* p1 = node_xy(c, p.master_nodes.back());
  const double* q0 = node_xy(c, p.slave_nodes.front());
  const double* q1 = node_xy(c, p.slave_nodes.back());
  const double dx = p1[0] - p0[0], dy = p1[1] - p0[1];
  const double ex = q1[0] - q0[0], ey = q1[1] - q0[1];
  const double d2 = dx * dx + dy * dy;
  // Coinciding master ends give no direction to compare, so a closed curve keeps the identity here
  // and only its shift is computed.
  double a = 1, b = 0;
  if (d2 > 0) {
    // Complex division of the slave's end-to-end vector by the master's. Master (1, 0) and slave
    // (0, 2) give a = 0, b = 2: a quarter turn with scale 2.
    a = (ex * dx + ey * dy) / d2;
    b = (ey * dx - ex * dy) / d2;
  }
  // The shift is what remains once the first master node is turned and scaled. In that example, p0
  // = (1, 0) and q0 = (5, 0) give tx = 5 and ty = -2.
  const double tx = q0[0] - (a * p0[0] - b * p0[1]);
  const double ty = q0[1] - (b * p0[0] + a * p0[1]);
  // (0 - b: no rotation writes 0, not -0)
  const double matrix[16] = {a, 0 - b, 0, tx, b, a, 0, ty, 0, 0, 1, 0, 0, 0, 0, 1};
  std::copy(matrix, matrix + 16, p.matrix);
  // it holds when every slave node is its master node's image, to a
  // billionth of the two curves' extent
  tq_box extent;
  for (size_t k = 0; k < p.slave_nodes.size(); ++k) {
    extent.extend(node_xy(c, p.slave_nodes[k]));
    extent.extend(node_xy(c, p.master_nodes[k]));
  }
  // The extent spans both curves, so the tolerance follows the size and distance of the pair: a
  // diagonal of 2 allows 2e-9.
  const double tolerance = 1e-9 * extent.diagonal();
  p.affine = std::isfinite(a) && std::isfinite(b) && std::isfinite(tx) && std::isfinite(ty);
  // The flag in the loop condition stops at the first node that misses, so a later match cannot
  // set it back to true. The ends alone would not do: they fit by construction, while inner nodes
  // may not.
  for (size_t k = 0; p.affine && k < p.slave_nodes.size(); ++k) {
    const double* u = node_xy(c, p.master_nodes[k]);
    const double* v = node_xy(c, p.slave_nodes[k]);
    const double x = a * u[0] - b * u[1] + tx, y = b * u[0] + a * u[1] + ty;
    p.affine = std::hypot(x - v[0], y - v[1]) <= tolerance;
  }
  return nullptr;
}

// With refs -1, 0, 2, 5 the top is 5, so -1 becomes 6 and 0 becomes 7, while 2 and 5 keep their
// values. ref must be among refs: an absent one would share the tag of its successor.
int reference_tags::tag(int ref) const {
  if (ref > 0) return ref;
  const int top = refs.empty() ? 0 : std::max(0, refs.back());
  // 0 and the negative ones above the largest positive reference, in order
  const int rank = static_cast<int>(std::lower_bound(refs.begin(), refs.end(), ref) - refs.begin());
  return top + 1 + rank;
}

int tqexport_arguments(int argc, char** argv, export_options& options, tqs_overrides& overrides,
                       FILE* out, FILE* err) {
  const tqs_flag flags[] = {{"--msh", &options.msh},
                            {"--msh2", &options.msh2},
                            {"--vtu", &options.vtu},
                            {"--geo", &options.geo}};
  // The 4 is the length of flags and must change with it.
  return tqs_command_line(argc, argv, "tqexport", kUsage, flags, 4, overrides, out, err);
}

int tqexport_run(tqw& w, FILE* log, export_options& options, const tqs_overrides& overrides) {
  // The lambda holds options by reference, so the flags that tqexport_s turns on reach the caller.
  const tqs_program program = {
      TQ_DIALECT_TQEXPORT, "########## tqexport (begin) - Gmsh, VTK and .geo files ##########\n",
      "########## tqexport (end) ##########\n", [&options](tqw& run) { tqexport_s(run, options); }};
  return tqs_run_program(w, log, program, overrides);
}

int tqexport_main(int argc, char** argv) {
  export_options options;
  tqs_overrides overrides;
  const int code = tqexport_arguments(argc, argv, options, overrides, stdout, stderr);
  // Only -1 goes on to the run; 0 is an exit code too, so the test must include it.
  if (code >= 0) return code;
  tqw w;
  return tqexport_run(w, stdout, options, overrides);
}
