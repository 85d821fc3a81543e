/*
 * Checks how sizes for the next mesh are derived from a solution on a 2-D mesh. The first tests
 * feed meshes from grid_mesh and fields from sampled to the numeric steps: recovering Hessians,
 * bounding metrics, counting segments. Whole runs follow in the test's folder: square_run makes
 * the curve mesh of iteration 0 and writes solution.msh through msh_text, metric_run derives
 * x.0.0.h from both, and read_h_file loads it for checking; one test goes on to let tqmc_run build
 * iteration 1. The last two tests cover the command line and the keywords.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "metric_work.h"
#include "run_folder.h"
#include "test_support.h"
#include "tqmc.h"
#include "tqmetric.h"

namespace {

using field_fn = std::function<double(double, double)>;

// An n x n grid of the square [x0, x0 + 1] x [y0, y0 + 1]; inner nodes are
// moved by up to a third of a cell (by a fixed rule), and each cell is two
// triangles, alternately split, or a quadrilateral. With quadratic, every
// element edge gets a middle node, moved too.
msh_mesh grid_mesh(int n, bool distorted, bool quads = false, bool quadratic = false, double x0 = 0,
                   double y0 = 0) {
  msh_mesh m;
  const double h = 1.0 / n;
  auto move = [&](double& x, double& y, int i, int j) {
    // i and j count half cells, so the border lies at 0 and 2n. Its nodes stay put, which keeps
    // the outline an exact square.
    if (!distorted || i == 0 || j == 0 || i == 2 * n || j == 2 * n) return;
    x += h / 3 * std::sin(12.9898 * i + 78.233 * j);
    y += h / 3 * std::cos(39.3468 * i + 11.135 * j);
  };
  // nodes on the grid of half cells; the corners of the cells at even (i, j)
  std::vector<int> id((2 * n + 1) * (2 * n + 1), -1);
  // A node is made when first asked for and shared afterwards: its slot in id holds -1 until then
  // and its index from 0 after. With n = 1, node(0, 2) uses slot 0 + 3 * 2 = 6. Half-cell
  // positions of a linear mesh are not asked for and never enter m.
  auto node = [&](int i, int j) {
    int& k = id[i + (2 * n + 1) * j];
    if (k < 0) {
      double x = i * h / 2, y = j * h / 2;
      move(x, y, i, j);
      // The index is taken before the coordinates are added, so it is that of the new node. k
      // refers to the slot in id, which is filled by the same assignment.
      k = m.nodes();
      m.xy.push_back(x0 + x);
      m.xy.push_back(y0 + y);
      m.tags.push_back(k + 1);
    }
    return k;
  };
  // The nodes of element e run from element_start[e] up to but not including element_start[e + 1].
  // The list therefore has one item more than there are elements, and this 0 opens the first.
  m.element_start.push_back(0);
  auto element = [&](std::vector<int> corners, std::vector<int> middles) {
    m.element_corners.push_back(static_cast<int>(corners.size()));
    m.element_nodes.insert(m.element_nodes.end(), corners.begin(), corners.end());
    if (quadratic) m.element_nodes.insert(m.element_nodes.end(), middles.begin(), middles.end());
    m.element_start.push_back(static_cast<int>(m.element_nodes.size()));
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int I = 2 * i, J = 2 * j;
      // a, b, c, d go round the cell counter-clockwise from its lower left corner, and the
      // elements below keep that sense.
      const int a = node(I, J), b = node(I + 2, J), c = node(I + 2, J + 2), d = node(I, J + 2);
      // For a linear mesh, calling node() would add a node that no element uses. The -1 passed
      // instead is dropped by element().
      auto mid = [&](int p, int q) { return quadratic ? node(p, q) : -1; };
      if (quads) {
        // Middle k lies between corner k and the next corner, the order Gmsh uses for its
        // quadratic elements. There is no centre node, so a quadratic quadrilateral has 8 nodes.
        element({a, b, c, d}, {mid(I + 1, J), mid(I + 2, J + 1), mid(I + 1, J + 2), mid(I, J + 1)});
      } else if ((i + j) % 2 == 0) {
        // The diagonal is a-c here and b-d in the other branch. Both triangles ask for its middle
        // (I + 1, J + 1) and get the same node.
        element({a, b, c}, {mid(I + 1, J), mid(I + 2, J + 1), mid(I + 1, J + 1)});
        element({a, c, d}, {mid(I + 1, J + 1), mid(I + 1, J + 2), mid(I, J + 1)});
      } else {
        element({a, b, d}, {mid(I + 1, J), mid(I + 1, J + 1), mid(I, J + 1)});
        element({b, c, d}, {mid(I + 2, J + 1), mid(I + 1, J + 2), mid(I + 1, J + 1)});
      }
    }
  return m;
}

std::vector<double> sampled(const msh_mesh& m, const field_fn& f) {
  std::vector<double> v(m.nodes());
  for (int k = 0; k < m.nodes(); ++k) v[k] = f(m.xy[2 * k], m.xy[2 * k + 1]);
  return v;
}

// A view of a mesh file: its name and its values (none: an empty view).
struct view {
  std::string name;
  std::vector<double> values;
};

// The mesh as a Gmsh MSH 4.1 file, ASCII or binary, with its views.
std::string msh_text(const msh_mesh& m, const std::vector<view>& views, bool binary) {
  std::string s = binary ? "$MeshFormat\n4.1 1 8\n" : "$MeshFormat\n4.1 0 8\n";
  // Binary items are raw bytes in the machine's order with nothing between them. ASCII items end
  // in a space, so they can be strung together until line() ends the row.
  auto put_int = [&](int v) {
    if (binary)
      s.append(reinterpret_cast<const char*>(&v), 4);
    else
      s += std::to_string(v) + " ";
  };
  auto put_size = [&](uint64_t v) {
    if (binary)
      s.append(reinterpret_cast<const char*>(&v), 8);
    else
      s += std::to_string(v) + " ";
  };
  auto put_real = [&](double v) {
    if (binary) {
      s.append(reinterpret_cast<const char*>(&v), 8);
    } else {
      char buf[40];
      // 17 significant digits bring a finite double back unchanged, so both forms of the file
      // carry the same values.
      std::snprintf(buf, sizeof buf, "%.17g ", v);
      s += buf;
    }
  };
  auto line = [&]() {
    if (!binary) s += "\n";
  };
  if (binary) {
    // In a binary file, this integer 1 is what lets a reader detect the byte order.
    put_int(1);
    s += "\n";
  }
  s += "$EndMeshFormat\n$Nodes\n";
  // One block holds all nodes: number of blocks, number of nodes, lowest tag, highest tag. The
  // next row describes the block: dimension 2, entity 1, not parametric, number of nodes. MSH 4.1
  // then wants the tags of the whole block before its coordinates, hence two loops.
  put_size(1), put_size(m.nodes()), put_size(1), put_size(m.nodes()), line();
  put_int(2), put_int(1), put_int(0), put_size(m.nodes()), line();
  for (int k = 0; k < m.nodes(); ++k) put_size(k + 1), line();
  for (int k = 0; k < m.nodes(); ++k)
    put_real(m.xy[2 * k]), put_real(m.xy[2 * k + 1]), put_real(0), line();
  s += binary ? "\n$EndNodes\n$Elements\n" : "$EndNodes\n$Elements\n";
  put_size(1), put_size(m.elements()), put_size(1), put_size(m.elements()), line();
  // Element 0 speaks for the whole mesh, so m needs at least one element and must not mix kinds.
  // Triangles of 3 and 6 nodes are Gmsh types 2 and 9, quadrilaterals of 4 and 8 nodes are types 3
  // and 16.
  const int count = m.element_start[1] - m.element_start[0];
  const int corners = m.element_corners[0];
  const int type = corners == 3 ? (count == 3 ? 2 : 9) : (count == 4 ? 3 : 16);
  put_int(2), put_int(1), put_int(type), put_size(m.elements()), line();
  for (int e = 0; e < m.elements(); ++e) {
    put_size(e + 1);
    // Indices in m count from 0, the tags written above from 1.
    for (int k = m.element_start[e]; k < m.element_start[e + 1]; ++k)
      put_size(m.element_nodes[k] + 1);
    line();
  }
  s += binary ? "\n$EndElements\n" : "$EndElements\n";
  for (const view& v : views) {
    // This header is text in a binary file too: one string (the name), one real (the time), then
    // three integers for step, components and number of values. An empty view still gets its
    // header, with a count of 0.
    s += "$NodeData\n1\n\"" + v.name + "\"\n1\n0.0\n3\n0\n1\n" + std::to_string(v.values.size()) +
         "\n";
    // The tag of a value is a 4-byte integer, unlike the 8-byte tags of the nodes section.
    for (size_t k = 0; k < v.values.size(); ++k)
      put_int(static_cast<int>(k + 1)), put_real(v.values[k]), line();
    s += binary ? "\n$EndNodeData\n" : "$EndNodeData\n";
  }
  return s;
}

double hessian_gap(const sym2& a, const sym2& b) {
  return std::max(std::fabs(a.a11 - b.a11),
                  std::max(std::fabs(a.a12 - b.a12), std::fabs(a.a22 - b.a22)));
}

using tqmetric_test = workspace_test;

TEST_F(tqmetric_test, the_hessian_of_a_quadratic_field_is_exact_on_a_distorted_mesh) {
  struct row {
    const char* name;
    bool quads, quadratic;
  };
  const row meshes[] = {{"linear triangles", false, false},
                        {"quadratic triangles", false, true},
                        {"linear quadrilaterals", true, false},
                        {"quadratic quadrilaterals", true, true}};
  // Coefficients of 1, x, y, xx, xy, yy. The first row has the Hessian 6, -2, 1 (twice 3, -2,
  // twice 0.5), the same at each node; the last row is a constant field, whose Hessian is zero.
  const double q[][6] = {{7, 1, -1, 3, -2, 0.5}, {0, 0, 0, -40, 25, 1e-3}, {2, 0, 0, 0, 0, 0}};
  for (const row& r : meshes) {
    SCOPED_TRACE(r.name);
    const msh_mesh m = grid_mesh(5, true, r.quads, r.quadratic);
    for (const double* c : q) {
      const std::vector<double> v = sampled(m, [&](double x, double y) {
        return c[0] + c[1] * x + c[2] * y + c[3] * x * x + c[4] * x * y + c[5] * y * y;
      });
      std::vector<sym2> h;
      recover_hessians(w, m, v, h);
      ASSERT_EQ(0, w.status) << w.text;
      const sym2 exact = {2 * c[3], c[4], 2 * c[5]};
      double worst = 0;
      for (const sym2& a : h) worst = std::max(worst, hessian_gap(a, exact));
      // The 1 keeps the bound above zero for the constant field; for the first row the bound is
      // 6e-9.
      EXPECT_LT(worst, 1e-9 * (1 + std::fabs(c[3]) + std::fabs(c[4])));  // corners included
    }
  }
}

TEST_F(tqmetric_test, the_hessian_of_a_smooth_field_converges) {
  const field_fn f = [](double x, double y) { return std::sin(3 * x) * std::cos(2 * y); };
  // Infinity lets the first grid pass with whatever finite error it has; that error is the mark
  // for the next grid.
  double previous = HUGE_VAL;
  for (int n : {8, 16, 32}) {
    const msh_mesh m = grid_mesh(n, true);
    std::vector<sym2> h;
    recover_hessians(w, m, sampled(m, f), h);
    ASSERT_EQ(0, w.status) << w.text;
    double worst = 0;
    for (int k = 0; k < m.nodes(); ++k) {
      const double x = m.xy[2 * k], y = m.xy[2 * k + 1];
      // Second derivatives by xx, xy and yy; the mixed one takes 3 from the sine and -2 from the
      // cosine.
      const sym2 exact = {-9 * std::sin(3 * x) * std::cos(2 * y),
                          -6 * std::cos(3 * x) * std::sin(2 * y),
                          -4 * std::sin(3 * x) * std::cos(2 * y)};
      worst = std::max(worst, hessian_gap(h[k], exact));
    }
    // Halving the cells must cut the worst error by more than 1.6. An error proportional to the
    // cell size would fall by 2, so some slack is left for the distorted nodes.
    EXPECT_LT(worst, previous / 1.6) << n << " cells a side";  // the boundary included
    previous = worst;
  }
}

TEST_F(tqmetric_test, a_patch_too_small_for_a_fit_is_an_error) {
  const msh_mesh m = grid_mesh(1, false);  // two triangles, four nodes
  std::vector<sym2> h;
  recover_hessians(w, m, sampled(m, [](double x, double) { return x * x; }), h);
  // A quadratic in x and y has six coefficients, which four nodes cannot fix. The failure is
  // reported through the status and text of w.
  EXPECT_EQ(TQ_NUMERIC, w.status);
  EXPECT_NE(nullptr, std::strstr(w.text, "too few nodes for a quadratic fit"));
}

// The sizes of a metric: the smaller, then the larger.
void sizes_of(const sym2& m, double s[2]) {
  // An eigenvalue is 1 / size^2, and sym_eigen puts the larger one first, hence the smaller size
  // first. An eigenvalue of 4 means a size of 0.5; an eigenvalue of 0 would give an infinite size.
  double lambda[2], v[2];
  sym_eigen(m, lambda, v);
  s[0] = 1 / std::sqrt(lambda[0]);
  s[1] = 1 / std::sqrt(lambda[1]);
}

TEST_F(tqmetric_test, bounds_clamp_the_sizes_and_their_ratio) {
  size_bounds b;
  b.hmin = 0.01;
  b.hmax = 1;
  b.amax = 10;
  struct row {
    double h1, h2, theta;  // the sizes and the direction of the first
    double want1, want2;   // the smaller and the larger size after the bounds
  };
  // The order of the bounds shows in the second row: 0.001 is first raised to hmin 0.01, then 0.5
  // is cut to 10 * 0.01 = 0.1. Cutting by the ratio first would have left 0.01 for both. In the
  // last row 3 drops to hmax 1, then to 10 * 0.05 = 0.5.
  const row rows[] = {
      {0.1, 0.5, 0.3, 0.1, 0.5},     // within every bound
      {0.001, 0.5, 1.0, 0.01, 0.1},  // clamped to hmin, then the ratio
      {5, 20, -0.4, 1, 1},           // both above hmax
      {0.05, 3, 2.0, 0.05, 0.5},     // hmax, then the ratio
  };
  for (const row& r : rows) {
    const double v[2] = {std::cos(r.theta), std::sin(r.theta)};
    const double lambda[2] = {1 / (r.h1 * r.h1), 1 / (r.h2 * r.h2)};
    double s[2];
    sizes_of(bound_metric(sym_from_eigen(lambda, v), b), s);
    EXPECT_NEAR(r.want1, s[0], 1e-12 * r.want1) << r.h1 << " " << r.h2;
    EXPECT_NEAR(r.want2, s[1], 1e-12 * r.want2) << r.h1 << " " << r.h2;
  }
  // a Hessian that vanishes in a direction or everywhere still gives a definite shape
  for (const sym2& h : {sym2{0, 0, 0}, sym2{4, 0, 0}, sym2{1, 1, 1}}) {
    double s[2];
    // These Hessians have an eigenvalue of 0, which taken as it stands would mean an infinite
    // size. The shape has to limit the larger size to 100 times the smaller instead.
    sizes_of(lp_shape(h, 2, 100, 1e-30), s);
    EXPECT_TRUE(std::isfinite(s[0]) && std::isfinite(s[1]) && s[0] > 0 &&
                s[1] <= 100 * s[0] * (1 + 1e-12));
  }
}

TEST_F(tqmetric_test, one_size_of_h_spans_the_segments_of_an_element_edge) {
  // tqmc doubles the sizes of the paired kinds itself: H keeps a segment's size
  const struct {
    // The quadratic kinds have a middle node on an element edge, so one size spans two segments.
    // Pairing changes nothing: q1.1 counts like q1.0 and q2.1 like q2.0.
    const char* kind;
    int segments;
  } rows[] = {{"p1", 1}, {"q1.0", 1}, {"q1.1", 1}, {"p2", 2}, {"q2.0", 2}, {"q2.1", 2}};
  for (const auto& r : rows)
    EXPECT_EQ(r.segments, segments_per_size(*tqs_find_element(r.kind))) << r.kind;
}

// ---------------------------------------------------------------------------
// Whole runs on the unit square
// ---------------------------------------------------------------------------

const char* const kSquare =
    "5 4 1\nA 0. 0.\nB 1. 0.\nC 1. 1.\nD 0. 1.\n;\n;\n"
    "AB NULL A B NULL ; BC NULL B C NULL ; CD NULL C D NULL ; DA NULL D A NULL ;\n;\n;\n;\n"
    "AB 1 1 ;\nisotropic A 0.05 B 0.05 C 0.05 D 0.05 ;\n";

// The layer of the worked example, and two fields that vary along x or y only.
double layer(double x, double y) { return std::tanh(40 * (y - 0.5 - 0.2 * std::sin(2 * kPi * x))); }

// Iteration 0 of the square with the settings, and a 40 x 40 mesh of the
// square (not made from MC: its nodes are located) with the views.
void square_run(const std::string& settings,
                const std::vector<std::pair<std::string, field_fn>>& fields, bool binary = false) {
  write_file("x.0.0.data", kSquare);
  write_file("tq2d.env", "imposed_flag 1\n" + settings);
  // A failure here leaves this function, not the test that called it. ASSERT_TRUE also requires
  // the function to return void.
  ASSERT_TRUE(run_pipeline_through(tqmc_run));
  const msh_mesh m = grid_mesh(40, false);
  std::vector<view> views;
  for (const auto& f : fields) views.push_back({f.first, sampled(m, f.second)});
  write_file("solution.msh", msh_text(m, views, binary));
}

// Runs tqmetric on solution.msh with the arguments; its exit code, the log in *log.
int metric_run(const std::vector<std::string>& args, std::string* log) {
  metric_options o;
  o.mesh = "solution.msh";
  tqs_overrides overrides;
  for (const std::string& a : args) {
    // The split is at the first '=', so each argument needs one: field=a,b becomes the key field
    // with the value a,b.
    const size_t eq = a.find('=');
    overrides.emplace_back(a.substr(0, eq), a.substr(eq + 1));
  }
  tqw run;
  log_capture capture;
  const int code = tqmetric_run(run, capture.stream(), o, overrides);
  *log = capture.text();
  return code;
}

h_data read_h_file(const std::string& name) {
  tqw r;
  h_data h;
  FILE* f = std::fopen(name.c_str(), "r");
  EXPECT_NE(nullptr, f) << name;
  // EXPECT does not stop the function, so a missing file has to be caught here before read_h gets
  // a null stream. The caller then receives an empty map.
  if (f == nullptr) return h;
  read_h(r, f, h);
  std::fclose(f);
  EXPECT_EQ(0, r.status) << r.text;
  return h;
}

int mc_nodes(const std::string& name) {
  // The node count is the first number on the second line of the file; atoi stops at whatever
  // follows it.
  const std::string text = read_file(name);
  const size_t line = text.find('\n');
  return std::atoi(text.c_str() + line + 1);
}

TEST_F(tqmetric_test, the_next_boundary_gets_the_node_budget_within_ten_percent) {
  struct row {
    const char* kind;
    int nodes;
    bool iso, binary;
  };
  const row rows[] = {{"p1", 120, false, false},
                      {"p1", 300, true, true},
                      {"q1.1", 200, false, false},
                      {"p2", 241, false, true},
                      {"q2.1", 160, true, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.kind) + " " + std::to_string(r.nodes) +
                 (r.iso ? " iso" : " metric"));
    // Each row is a full cycle: tqmc makes iteration 0, tqmetric turns the solution into x.0.0.h
    // for the given budget, and tqmc reads that map to make iteration 1, whose nodes are counted.
    square_run(std::string("element ") + r.kind + "\nhmin 1e-4\n", {{"f", layer}}, r.binary);
    std::string log;
    ASSERT_EQ(0,
              metric_run({"adapt=1", "nodes=" + std::to_string(r.nodes), r.iso ? "iso=1" : "iso=0"},
                         &log))
        << log;
    EXPECT_NE(std::string::npos, log.find("tqmetric: fields f")) << log;
    const h_data h = read_h_file("x.0.0.h");
    // H carries one entry for each node of the curve mesh it belongs to: a single size when
    // isotropic, three numbers when it is a metric.
    EXPECT_EQ(mc_nodes("x.0.0.mc"), h.np);
    EXPECT_EQ(r.iso ? 1 : 3, h.imax_carte);
    // The settings are written anew for iteration 1. The budget and iso went to metric_run as
    // arguments and must not appear here, since tqmc does not know those keywords.
    write_file("tq2d.env",
               std::string("imposed_flag 1\nadapt 1\nhmin 1e-4\nelement ") + r.kind + "\n");
    tqw mc;
    log_capture capture;
    ASSERT_EQ(0, tqmc_run(mc, capture.stream())) << capture.text();
    const int got = mc_nodes("x.0.1.mc");
    // Ten percent in whole numbers: for a budget of 241 a gap of 24 passes (240 <= 241) and one of
    // 25 does not.
    EXPECT_LE(std::abs(got - r.nodes) * 10, r.nodes) << got << " nodes";
  }
}

TEST_F(tqmetric_test, an_error_target_intersects_the_fields_and_keeps_the_bounds) {
  // a x^2 and b y^2 ask for sizes across x and across y: both fields take both
  square_run("hmin 0.001\nhmax 0.5\namax 1000\n",
             {{"a", [](double x, double) { return x * x; }},
              {"b", [](double, double y) { return 4 * y * y; }}});
  std::vector<h_data> maps;
  // Each run overwrites x.0.0.h, so the map is read before the next one. The last two runs name
  // the same fields in opposite order.
  for (const char* fields : {"a", "b", "a,b", "b,a"}) {
    std::string log;
    ASSERT_EQ(0, metric_run({"adapt=1", "error=0.001", std::string("field=") + fields}, &log))
        << log;
    maps.push_back(read_h_file("x.0.0.h"));
  }
  // each range is 1 (a) and 4 (b): relative errors ask for the same Hessian 2
  const double want = kLinearErrorConstant * 2 / 0.001;
  for (int k = 1; k <= maps[0].np; ++k) {
    // The three numbers are the xx, xy and yy entries of the metric. x^2 has the second derivative
    // 2 over a range of 1, 4y^2 has 8 over a range of 4, so both ask for the same entry, a along x
    // and b along y.
    const double* a = maps[0].metric(k);
    const double* b = maps[1].metric(k);
    const double* ab = maps[2].metric(k);
    const double* ba = maps[3].metric(k);
    EXPECT_NEAR(want, a[0], 1e-6 * want);
    EXPECT_NEAR(want, b[2], 1e-6 * want);
    // hmax 0.5 gives 1 / 0.25 = 4. The wide amax of 1000 keeps the ratio from cutting this size
    // further.
    EXPECT_NEAR(1 / (0.5 * 0.5), a[2], 1e-9);  // the other direction at hmax
    EXPECT_NEAR(want, ab[0], 1e-6 * want);
    EXPECT_NEAR(want, ab[2], 1e-6 * want);
    EXPECT_NEAR(0, ab[1], 1e-6 * want);
    // Intersecting the fields must not depend on the order in which they are named.
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(ab[j], ba[j], 1e-9 * want);
  }
  // a target no size can reach: every size at hmin
  std::string log;
  ASSERT_EQ(0, metric_run({"adapt=1", "error=1e-12", "iso=1"}, &log)) << log;
  const h_data tiny = read_h_file("x.0.0.h");
  for (int k = 1; k <= tiny.np; ++k) EXPECT_DOUBLE_EQ(0.001, tiny.size(k));
}

TEST_F(tqmetric_test, gradation_lowers_the_sizes_next_to_small_ones) {
  square_run("hmin 1e-4\n", {{"f", layer}});
  std::string log;
  ASSERT_EQ(0, metric_run({"adapt=1", "error=0.01", "iso=1"}, &log)) << log;
  const h_data free = read_h_file("x.0.0.h");
  // The second run differs by gradation alone and replaces the file, which is why the first map
  // was read before it.
  ASSERT_EQ(0, metric_run({"adapt=1", "error=0.01", "iso=1", "gradation=1.3"}, &log)) << log;
  const h_data graded = read_h_file("x.0.0.h");
  int lowered = 0;
  for (int k = 1; k <= free.np; ++k) {
    // No size may grow, apart from rounding, and at least one must shrink; without the count, a
    // gradation without effect would pass.
    EXPECT_LE(graded.size(k), free.size(k) * (1 + 1e-12));
    lowered += graded.size(k) < free.size(k);
  }
  EXPECT_GT(lowered, 0);
}

TEST_F(tqmetric_test, bad_inputs_are_errors_that_write_nothing) {
  const field_fn plain = [](double x, double y) { return x * y; };
  struct row {
    const char* name;
    std::function<void()> make;  // after the square's iteration 0
    std::vector<std::string> args;
    const char* message;
  };
  // Shifted by 5 along x, this mesh covers x from 5 to 6 and so misses the unit square completely.
  const msh_mesh away = grid_mesh(10, false, false, false, 5, 0);
  const msh_mesh square = grid_mesh(10, false);
  std::vector<double> with_nan = sampled(square, plain);
  // A single bad value among the 121 nodes must be enough to refuse the field.
  with_nan[17] = NAN;
  // The rows change either solution.msh or the arguments. The cut at 3000 characters falls among
  // the node tags of the ASCII file, well before its first coordinate.
  const row rows[] = {
      {"a mesh that does not hold MC's nodes",
       [&] {
         write_file("solution.msh", msh_text(away, {{"f", sampled(away, plain)}}, false));
       },
       {"adapt=1", "nodes=100"},
       "lies in no element of"},
      {"a field with NaN",
       [&] {
         write_file("solution.msh", msh_text(square, {{"f", with_nan}}, false));
       },
       {"adapt=1", "nodes=100"},
       "is not a finite number"},
      {"a field with NaN, binary",
       [&] {
         write_file("solution.msh", msh_text(square, {{"f", with_nan}}, true));
       },
       {"adapt=1", "nodes=100"},
       "is not a finite number"},
      {"an empty view",
       [&] {
         write_file("solution.msh", msh_text(square, {{"f", {}}}, false));
       },
       {"adapt=1", "nodes=100"},
       "(the view is empty)"},
      {"no view",
       [&] { write_file("solution.msh", msh_text(square, {}, true)); },
       {"adapt=1", "nodes=100"},
       "has no scalar $NodeData view"},
      {"a view not there",
       [] {},
       {"adapt=1", "nodes=100", "field=g"},
       "has no scalar view 'g' (it has 'f')"},
      {"a file cut short",
       [] { write_file("solution.msh", read_file("solution.msh").substr(0, 3000)); },
       {"adapt=1", "nodes=100"},
       "read_msh:"},
      {"not a mesh file",
       [] { write_file("solution.msh", "hello\n"); },
       {"adapt=1", "nodes=100"},
       "where a section ($Name) is expected"},
      {"an older format",
       [] { write_file("solution.msh", "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"); },
       {"adapt=1", "nodes=100"},
       "is not a Gmsh MSH 4.1 file"},
      {"no mesh file",
       [] { std::remove("solution.msh"); },
       {"adapt=1", "nodes=100"},
       "fopen failed: filename solution.msh"},
      {"no previous iteration",
       [] {},
       {"adapt=2", "nodes=100"},
       "fopen failed: filename ./x.0.1.mc"},
      {"iteration 0", [] {}, {"nodes=100"}, "adapt 0: give the iteration to come"},
      {"neither error nor nodes", [] {}, {"adapt=1"}, "give one of error=E"},
      {"both error and nodes", [] {}, {"adapt=1", "nodes=10", "error=0.1"}, "give one of error=E"},
      {"a norm of 0", [] {}, {"adapt=1", "nodes=10", "norm=0"}, "the norm must be positive"},
      {"hmax below hmin", [] {}, {"adapt=1", "nodes=10", "hmin=0.1", "hmax=0.01"}, "no size fits"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    square_run("", {{"f", plain}});
    // The change comes after square_run, which writes a good solution.msh and would otherwise
    // replace the bad one.
    r.make();
    std::string log;
    EXPECT_EQ(1, metric_run(r.args, &log));
    EXPECT_NE(std::string::npos, log.find(r.message)) << log;
    // Iteration N reads the mesh of N - 1 and writes its map under that number, so adapt=1 could
    // leave x.0.0.h and adapt=2 could leave x.0.1.h. Neither may exist after an error.
    EXPECT_FALSE(file_exists("x.0.0.h"));
    EXPECT_FALSE(file_exists("x.0.1.h"));
  }
}

TEST_F(tqmetric_test, the_command_line_names_one_mesh) {
  struct row {
    std::vector<const char*> args;
    int code;
    const char* mesh;
    const char* err;
  };
  // The mesh is stored as the arguments are read, so it is set even when the call fails: the
  // second name has replaced the first in the third row, and s.msh was taken before --iso was
  // refused.
  const row rows[] = {
      {{"tqmetric", "s.msh", "nodes=10"}, -1, "s.msh", ""},
      {{"tqmetric", "nodes=10"}, 1, "", "name the 2-D mesh"},
      {{"tqmetric", "a.msh", "b.msh"}, 1, "b.msh", "name one 2-D mesh only"},
      {{"tqmetric", "--help"}, 0, "", ""},
      {{"tqmetric", "s.msh", "--iso"}, 1, "s.msh", "unknown argument '--iso'"},
  };
  for (const row& r : rows) {
    metric_options o;
    tqs_overrides overrides;
    std::vector<char*> argv;
    for (const char* a : r.args) argv.push_back(const_cast<char*>(a));
    // The captures are nested, so that the help sent to f and the errors sent to e can be checked
    // apart.
    const std::string out = captured([&](FILE* f) {
      const std::string err = captured([&](FILE* e) {
        EXPECT_EQ(r.code, tqmetric_arguments(static_cast<int>(argv.size()), argv.data(), o,
                                             overrides, f, e))
            << r.args[1];
      });
      EXPECT_NE(std::string::npos, err.find(r.err)) << err;
    });
    EXPECT_EQ(r.mesh, o.mesh);
    if (r.code == 0) {
      EXPECT_NE(std::string::npos, out.find("usage: tqmetric MESH.msh"));
    }
  }
}

TEST_F(tqmetric_test, its_keywords_are_its_own) {
  // tqmc and tqg do not know the keywords of tqmetric; tqmetric knows tqmc's
  for (tq_dialect d : {TQ_DIALECT_TQMC, TQ_DIALECT_TQG}) {
    use_dialect(d);
    set_from_command_line(w, "nodes", "100");
    EXPECT_EQ(TQ_DATA, w.status) << d;
  }
  use_dialect(TQ_DIALECT_TQMETRIC);
  // The defaults are read before the loop below sets norm and amax to 1.
  EXPECT_EQ(2, w.env.metric_norm);
  EXPECT_EQ(100, w.env.metric_amax);
  EXPECT_EQ(1e30, w.env.gradation);  // no gradation unless asked
  for (const char* k : {"nodes", "norm", "amax", "iso", "error", "hmin", "metric_interpol"}) {
    // The status still holds the error from the dialects above and would fail the check for a
    // keyword that was accepted.
    w.status = 0;
    set_from_command_line(w, k, "1");
    EXPECT_EQ(0, w.status) << k;
  }
  // A list of fields is kept as one string, comma included.
  set_from_command_line(w, "field", "u,v");
  EXPECT_STREQ("u,v", w.env.metric_field);
}

}  // namespace
