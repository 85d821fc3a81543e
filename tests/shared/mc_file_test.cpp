/*
 * Exercises reading and writing of curve meshes through text kept in memory: a string becomes a
 * stream for read_mc, and a captured stream gives back what the writer put out. Records built by
 * hand or read from golden files go through the writer; damaged texts go through the reader, which
 * must refuse them with a status and a reason or return a record whose numbers are in range.
 * Outcomes are taken from the fixture's w and its log. The last test compares a reading on one
 * thread with one on two.
 */
#include <cmath>
#include <string>

#include "test_support.h"

namespace {

using mc_file_test = workspace_test;

mc_data read_mc_text(tqw& w, const std::string& text) {
  mc_data c;
  FILE* f = stream_of(text);
  read_mc(w, f, c);
  std::fclose(f);
  return c;
}

std::string write_mc_text(tqw& w, const g_data& g, const mc_data& c, int skip = 0) {
  return captured([&](FILE* f) { write_mc_noimp(w, f, g, c, skip); });
}

// A G record that carries only subdomains (the writer reads nothing else).
g_data subdomains(std::initializer_list<g_domain> list) {
  g_data g;
  g.ndomaines = static_cast<int>(list.size());
  // Slot 0 is padding: subdomains are numbered from 1, while ndomaines counts the real ones. An
  // empty list gives a count of 0 and one unused slot.
  g.domaines.resize(1);
  g.domaines.insert(g.domaines.end(), list);
  return g;
}

// One curve per entry of node lists; nodes of the record are numbered as
// given, abscissae count the positions.
mc_data mesh(const char* kind, int np, int nimposes, int nextremites,
             std::initializer_list<std::vector<int>> curves) {
  mc_data c;
  c.kind = tqs_find_element(kind);
  c.np = np;
  c.nimposes = nimposes;
  c.nextremites = nextremites;
  c.ninterior = np - nimposes - nextremites;
  c.coor.assign(2 * np, 0.0);
  // Node n lies at (n, 0), as k counts from 0: node 2 has its x in coor[2] and its y in coor[3].
  // Coordinates have no padding slot, unlike the curves.
  for (int k = 0; k < np; ++k) c.coor[2 * k] = k + 1;
  c.splines.resize(1);
  for (const std::vector<int>& nodes : curves) {
    mc_spline s;
    s.count = static_cast<int>(nodes.size());
    // Both arrays of a curve start with an unused slot, so that j runs from 1 to count; position j
    // gets abscissa j.
    s.points.push_back(0);
    s.points.insert(s.points.end(), nodes.begin(), nodes.end());
    for (int j = 0; j <= s.count; ++j) s.abscisses.push_back(j);
    c.splines.push_back(s);
  }
  c.nsplines = static_cast<int>(curves.size());
  return c;
}

// The edge lines of a written mesh: between the second and third empty line.
std::string edge_lines(const std::string& text) {
  size_t a = text.find("\n\n");
  a = text.find("\n\n", a + 2);
  size_t b = text.find("\n\n", a + 2);
  // The length reaches one character past b - 1, so the newline that ends the last edge line is
  // kept and the empty line after it is not.
  return text.substr(a + 2, b - a - 1);
}

// Every node number of a record read with status 0 names one of its nodes.
void expect_usable(const mc_data& c) {
  // A failed ASSERT returns from this helper only and does not end the test that called it. It
  // still protects the loop below, which would otherwise index splines by counts that do not fit.
  ASSERT_EQ(2 * static_cast<size_t>(c.np), c.coor.size());
  ASSERT_EQ(c.np, c.nimposes + c.nextremites + c.ninterior);
  if (c.nsplines > 0) {
    ASSERT_EQ(static_cast<size_t>(c.nsplines) + 1, c.splines.size());
  }
  for (int i = 1; i <= c.nsplines; ++i) {
    for (int j = 1; j <= c.splines[i].count; ++j) {
      ASSERT_GE(c.splines[i].points[j], 1);
      ASSERT_LE(c.splines[i].points[j], c.np);
    }
  }
  ASSERT_EQ(4 * static_cast<size_t>(c.ntgvectors), c.tgvectors.size());
}

TEST_F(mc_file_test, element_kinds_give_their_node_counts_and_edge_steps) {
  struct row {
    const char* kind;
    int edge, face, step;
  };
  // step is the number of curve segments one written edge line covers, which is not always edge -
  // 1: q1.1 has 2 nodes per edge but a step of 2, and q2.1 has 3 nodes but a step of 4.
  const row rows[] = {{"p1", 2, 3, 1},   {"p2", 3, 6, 2},   {"q1.0", 2, 4, 1},
                      {"q1.1", 2, 4, 2}, {"q2.0", 3, 8, 2}, {"q2.1", 3, 8, 4}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.kind);
    int n[3] = {-1, -1, -1};
    set_element_numbers(w, r.kind, n);
    EXPECT_EQ(r.edge, n[0]);
    EXPECT_EQ(r.face, n[1]);
    EXPECT_EQ(0, n[2]);
    EXPECT_EQ(r.edge, nodes_edge(w, r.kind));
    EXPECT_EQ(r.face, nodes_face(w, r.kind));
    EXPECT_EQ(r.step, edge_step(w, r.kind));
    EXPECT_EQ(0, w.status);
  }
  // Set to -1 again, so that the sum of 0 below shows the entries were written even though the
  // kind is unknown.
  int n[3] = {-1, -1, -1};
  set_element_numbers(w, "q3.0", n);
  EXPECT_EQ(4, w.status);
  EXPECT_STREQ("set_element_numbers: unknown element 'q3.0'\n", w.text);
  EXPECT_EQ(0, n[0] + n[1] + n[2]);
  // The refusal above left status at 4; it is cleared so that the next 4 can only come from the
  // capital P, as kinds are matched by case.
  w.status = 0;
  EXPECT_EQ(0, nodes_face(w, "P1"));
  EXPECT_EQ(4, w.status);
}

TEST_F(mc_file_test, golden_mesh_reads_and_writes_back_byte_for_byte) {
  const std::string golden = read_file(data_path("formats/paired_quads.mc"));
  mc_data c = read_mc_text(w, golden);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_EQ("", logged());
  EXPECT_EQ(tqs_find_element("q1.1"), c.kind);
  EXPECT_EQ(1, c.nimposes);
  EXPECT_TRUE(c.edges.empty());  // dropped with the supplement
  ASSERT_EQ(2, c.ntgvectors);
  EXPECT_EQ(0.8, c.tgvectors[3]);
  // The writer takes the subdomain lines from a G record and not from the mesh, so they are
  // supplied again here for the texts to match.
  const g_data g = subdomains({{1, 1, 0}, {2, 0, 0}});
  EXPECT_SAME_TEXT(golden, write_mc_text(w, g, c));
}

TEST_F(mc_file_test, skipping_the_imposed_nodes_renumbers_the_rest) {
  mc_data c = read_mc_text(w, read_file(data_path("formats/paired_quads.mc")));
  const g_data g = subdomains({{1, 1, 0}, {2, 0, 0}});
  const std::string text = write_mc_text(w, g, c, 1);
  ASSERT_EQ(0, w.status) << w.text;
  EXPECT_SAME_TEXT(read_file(data_path("formats/paired_quads_without_imposed.mc")), text);
  mc_data back = read_mc_text(w, text);
  ASSERT_EQ(0, w.status) << w.text;
  // The imposed node was number 1, so 7 nodes become 6 and the later numbers drop by one: curve 1
  // started at node 2 and now starts at 1. Reading the text back shows that the renumbered mesh
  // still passes the reader's checks.
  EXPECT_EQ(0, back.nimposes);
  EXPECT_EQ(6, back.np);
  EXPECT_EQ(1, back.splines[1].points[1]);
}

TEST_F(mc_file_test, the_writer_follows_the_kind_and_refuses_what_it_cannot_write_soundly) {
  mc_data nan_node = mesh("p1", 2, 0, 2, {{1, 2}});
  // Index 3 is the y of node 2, the node the expected message names. A value that is not finite
  // gives status 7, where the other refusals of the table give 4.
  nan_node.coor[3] = 0.0 / 0.0;
  // A null expectation is not checked, so a row states just what it is about. An empty whole means
  // that the writer must refuse before its first byte.
  struct row {
    const char* name;
    mc_data c;
    g_data g;
    int status;
    const char* error;     // the message, when status is not 0
    const char* edges;     // the edge lines written, or nullptr
    const char* whole;     // the whole text written, or nullptr
    const char* starts;    // how the text written starts, or nullptr
    const char* contains;  // a piece of the text written, or nullptr
  };
  // For q1.1 two segments make one line. Curves of 4 and 2 segments give 6 / 2 = 3 lines; 4 + 3 =
  // 7 is refused before anything is written; 3 + 3 = 6 passes that first check, so the header 6 3
  // 0 is already out when curve 1 fails. In the subdomain row, curve 7 runs 7, 15, 8 and a second
  // field of 0 turns it into 8 15 7, while 1 keeps curve 3 as 3 11 4.
  const row rows[] = {
      {"paired quads: one line per two segments",
       mesh("q1.1", 6, 0, 2, {{1, 3, 4, 5, 2}, {2, 6, 1}}), subdomains({}), 0, "",
       "1 1 3 4\n1 4 5 2\n1 2 6 1\n", nullptr, nullptr, nullptr},
      {"paired quads: 4 + 3 segments, the total is not a multiple of 2",
       mesh("q1.1", 7, 0, 2, {{1, 3, 4, 5, 2}, {2, 6, 7, 1}}), subdomains({}), 4,
       "write_mc: the total number of edges 7 should be a multiple of 2\n", nullptr, "", nullptr,
       nullptr},
      {"paired quads: 3 + 3 segments, what was written up to then stays",
       mesh("q1.1", 6, 0, 2, {{1, 3, 4, 2}, {2, 5, 6, 1}}), subdomains({}), 4,
       "write_mc: on curve 1, the number of edges 3 should be a multiple of 2\n", nullptr, nullptr,
       "    q1.1\n6 3 0\n", nullptr},
      {"linear kinds: one line per segment", mesh("p1", 4, 0, 2, {{1, 3, 4, 2}}), subdomains({}), 0,
       "", "1 1 3\n1 3 4\n1 4 2\n", nullptr, nullptr, nullptr},
      {"a subdomain against its curve writes the first edge reversed",
       mesh("p2", 15, 0, 8,
            {{1, 9, 2}, {2, 10, 3}, {3, 11, 4}, {4, 12, 5}, {5, 13, 6}, {6, 14, 7}, {7, 15, 8}}),
       subdomains({{7, 0, 1}, {3, 1, 1}}), 0, "", nullptr, nullptr, nullptr,
       "\n\n 8 15 7\n 3 11 4\n\nsupplement\n"},
      {"a subdomain naming a missing curve", mesh("p1", 2, 0, 2, {{1, 2}}), subdomains({{2, 1, 0}}),
       4, "write_mc: subdomain 1 names curve 2, which the mesh lacks\n", nullptr, "", nullptr,
       nullptr},
      {"a coordinate that is not finite", nan_node, subdomains({}), 7,
       "write_mc: coordinate of node 2 is not finite\n", nullptr, "", nullptr, nullptr},
      {"a curve naming a node the mesh lacks", mesh("p1", 2, 0, 2, {{1, 3}}), subdomains({}), 4,
       nullptr, nullptr, "", nullptr, nullptr},
      {"no kind", mesh("q4", 2, 0, 2, {{1, 2}}), subdomains({}), 4,
       "write_mc: the curve mesh has no element kind\n", nullptr, "", nullptr, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // A refused row leaves its status in w, which would spoil the check of the next one.
    w.status = 0;
    const std::string text = write_mc_text(w, r.g, r.c);
    EXPECT_EQ(r.status, w.status) << w.text;
    if (r.status != 0 && r.error) {
      EXPECT_STREQ(r.error, w.text);
    }
    if (r.edges) {
      EXPECT_EQ(r.edges, edge_lines(text));
    }
    if (r.whole) {
      EXPECT_EQ(r.whole, text);
    }
    if (r.starts) {
      EXPECT_EQ(0u, text.find(r.starts)) << text;
    }
    if (r.contains) {
      EXPECT_NE(std::string::npos, text.find(r.contains)) << text;
    }
  }
}

TEST_F(mc_file_test, a_file_without_supplement_keeps_its_edges_and_has_no_curves) {
  mc_data c = read_mc_text(w, read_file(data_path("formats/no_supplement.mc")));
  EXPECT_EQ(0, w.status) << w.text;
  EXPECT_EQ("read_mc: no supplement\n", logged());
  EXPECT_EQ(3, c.np);
  // Without a supplement nothing tells imposed and end nodes apart from the others, so all 3 nodes
  // count as interior.
  EXPECT_EQ(3, c.ninterior);
  EXPECT_EQ(0, c.nsplines);
  EXPECT_EQ((std::vector<int>{1, 3, 2}), c.edges);
}

TEST_F(mc_file_test, optional_tails_are_accepted_with_their_log_lines) {
  const std::string golden = read_file(data_path("formats/paired_quads.mc"));
  struct row {
    const char* name;
    std::string text;
    const char* log;
    int curves;
  };
  const size_t supplement = golden.find("supplement");
  // The newline before the count belongs to the part cut off, so the rows that want more text
  // after the curves add it back themselves.
  const size_t tangents = golden.find("\n2 tgvectors");
  const row rows[] = {
      {"ends after the subdomain lines", golden.substr(0, supplement), "read_mc: no supplement\n",
       0},
      {"another word instead of the supplement", golden.substr(0, supplement) + "xyz 1 2",
       "read_mc: no supplement\n", 0},
      {"ends after the curves", golden.substr(0, tangents), "read_mc: no tgvectors\n", 2},
      {"count without its word", golden.substr(0, tangents) + "\n2\n", "read_mc: no tgvectors\n",
       2},
      {"another word instead of tgvectors", golden.substr(0, tangents) + "\n2 vectors\n",
       "read_mc: no tgvectors\n", 2},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    use_dialect(TQ_DIALECT_TQMC);
    mc_data c = read_mc_text(w, r.text);
    EXPECT_EQ(0, w.status) << w.text;
    EXPECT_EQ(r.log, logged());
    EXPECT_EQ(r.curves, c.nsplines);
    EXPECT_EQ(0, c.ntgvectors);
    expect_usable(c);
  }
}

TEST_F(mc_file_test, bad_meshes_are_refused_with_status_4_and_a_reason) {
  const std::string golden = read_file(data_path("formats/paired_quads.mc"));
  // Changes the first occurrence only. If the golden file no longer holds the text, replace throws
  // out_of_range, so a row cannot pass by testing an unchanged mesh.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = golden;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct row {
    const char* name;
    std::string text;
    const char* message;
  };
  // The supplement 7 1 2 4 2 counts 1 + 2 + 4 = 7 nodes and 2 curves. With 3 interior nodes the
  // sum is off; 6 1 2 3 2 adds up again and fails only against the header. An edge count of
  // 3000000000 does not fit an int, whereas 2000000000 does and has to be refused by the size of
  // the file. In the three-node mesh the sum 0 + 3 + 0 is right, yet the curve passes through node
  // 2, one interior node too many.
  const row rows[] = {
      {"unknown kind", replaced("q1.1", "q3.0"), "set_element_numbers: unknown element 'q3.0'"},
      {"kind longer than its field", replaced("    q1.1", "q1.1xxxxx"),
       "read_mc: element kind 'q1.1xxxxx' is longer than 7 characters"},
      {"supplement counts inconsistent", replaced("7 1 2 4 2", "7 1 2 3 2"),
       "read_mc: numbers 7 1 2 3\n"},
      {"supplement np differs from the header", replaced("7 1 2 4 2", "6 1 2 3 2"),
       "read_mc: the supplement counts 6 nodes, the header 7"},
      {"curve node out of range", replaced("\n7 1.0000", "\n9 1.0000"),
       "read_mc: curve 2: node 9 outside 1..7"},
      {"edge node out of range", replaced("1 5 6 3", "1 5 0 3"), "read_mc: edge 2: node 0"},
      {"node coordinate not a number", replaced("1.5000000000000000e+00 7.5", "nan 7.5"),
       "read_mc: x of node 6 is not a finite number"},
      {"negative header count", replaced("7 3 2\n", "7 -3 2\n"),
       "read_mc: negative count in the header 7 -3 2"},
      {"edge count past 32 bits", replaced("7 3 2\n", "7 3000000000 2\n"),
       "read_mc: '3000000000' is not a number"},
      {"edge count past the file", replaced("7 3 2\n", "7 2000000000 2\n"),
       "more than the file holds"},
      {"tangent count missing", replaced("2 tgvectors", "tgvectors"),
       "read_mc: the number of tangent vectors is missing or wrong"},
      {"tangent count negative", replaced("2 tgvectors", "-1 tgvectors"),
       "read_mc: the number of tangent vectors is missing or wrong"},
      {"tangent value infinite",
       replaced("-1.0000000000000000e+00 0.0000000000000000e+00 0.0",
                "-1.0000000000000000e+00 inf 0.0"),
       "read_mc: value of tangent vector 2 is not a finite number"},
      {"curve count negative", replaced("5\n2 0.0", "-5\n2 0.0"), "read_mc: curve 1 announces -5"},
      {"curve ending on an interior node", replaced("\n3\n3 0.0000", "\n3\n4 0.0000"),
       "read_mc: curve 2 ends at node 4, outside the end nodes 2..3"},
      {"interior count disagreeing with the curves",
       "p1\n3 2 0\n0. 0. 2. 0.\n\n0. 0.\n1. 0.\n2. 0.\n\n1 1 2\n1 2 3\n\nsupplement\n"
       "3 0 3 0 1\n3\n1 0.\n2 1.\n3 2.\n",
       "read_mc: the curves hold 1 interior nodes, the supplement counts 0"},
      {"edge lines beyond the header's count", replaced("7 3 2\n", "7 2 2\n"),
       "read_mc: more lines than the 2 edges and 2 subdomain lines of the header come before the "
       "supplement"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    w.status = 0;
    mc_data c = read_mc_text(w, r.text);
    EXPECT_EQ(4, w.status);
    EXPECT_NE(std::string::npos, std::string(w.text).find(r.message)) << w.text;
  }
}

TEST_F(mc_file_test, a_mesh_cut_anywhere_is_refused_or_read_as_a_usable_record) {
  for (const char* name : {"paired_quads.mc", "no_supplement.mc"}) {
    const std::string golden = read_file(data_path(std::string("formats/") + name));
    // A cut inside the very last number cannot be told from a shorter number.
    const size_t last_number = golden.find_last_of(" \n", golden.size() - 2) + 1;
    for (size_t cut = 0; cut < golden.size(); ++cut) {
      use_dialect(TQ_DIALECT_TQMC);
      mc_data c = read_mc_text(w, golden.substr(0, cut));
      ASSERT_TRUE(w.status == 0 || w.status == 4) << name << " cut at " << cut;
      if (w.status == 0) {
        SCOPED_TRACE(cut);
        expect_usable(c);
        // Up to this point at least one whole number is gone, so a cut that is accepted must leave
        // a line in the log.
        if (cut <= last_number) {
          ASSERT_NE("", logged()) << "a cut file read without a notice, cut at " << cut;
        }
      }
    }
  }
}
}  // namespace

namespace {
// A mesh of n nodes over 1 MiB written out: one imposed node, two curves
// between the end nodes 2 and 3 sharing the interior nodes, tangent vectors.
std::string large_mesh_text(tqw& w, int n) {
  mc_data c;
  c.kind = tqs_find_element("p1");
  c.np = n;
  c.nimposes = 1;
  c.nextremites = 2;
  c.ninterior = n - 3;
  c.xmax = c.ymax = 1;
  for (int k = 0; k < n; ++k) {
    c.coor.push_back(std::sin(k * 0.001));
    c.coor.push_back(-std::cos(k * 0.002) / 3);
  }
  c.splines.resize(3);
  // With n = 40000 there are 39997 interior nodes: half is 19998, curve 1 takes 4..20001 and curve
  // 2 takes 20002..40000. That makes 19999 + 20000 = 39999 segments, the edge count in the header
  // that a row below replaces.
  const int half = (n - 3) / 2;
  for (int i = 1; i <= 2; ++i) {
    mc_spline& s = c.splines[i];
    // Curve 1 goes from node 2 to 3 and curve 2 back from 3 to 2; the leading 0 is the padding
    // slot.
    s.points = {0, i == 1 ? 2 : 3};
    const int from = i == 1 ? 4 : 4 + half, to = i == 1 ? 4 + half : n + 1;
    for (int k = from; k < to; ++k) s.points.push_back(k);
    s.points.push_back(i == 1 ? 3 : 2);
    s.count = static_cast<int>(s.points.size()) - 1;
    // Position 1 gets 1/7, written as 1.4285714285714285e-01, the line that first_curve looks for.
    for (int j = 0; j <= s.count; ++j) s.abscisses.push_back(j / 7.0);
  }
  c.nsplines = 2;
  c.tgvectors = {1, 0, 0, 1, -1, 0, 0, -1};
  c.ntgvectors = 2;
  return captured([&](FILE* f) { write_mc(w, f, subdomains({{1, 1, 0}}), c); });
}
}  // namespace

TEST_F(mc_file_test, a_large_mesh_read_in_two_parts_at_once_reads_as_in_one) {
  const std::string text = large_mesh_text(w, 40000);
  ASSERT_EQ(0, w.status) << w.text;
  ASSERT_GT(text.size(), TQ_READ_ASIDE_FROM);  // large enough to be split
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const size_t supplement = text.find("supplement");
  const std::string first_curve = "\n2 1.4285714285714285e-01\n";
  struct row {
    const char* name;
    std::string text;
    int status;
  };
  // The rows place faults on either side of the supplement. Where both sides are wrong, the
  // earlier fault has to be reported, as in a reading from front to back. Two rows mislead a
  // search for the word itself: one puts another word in its place, one repeats it after the end.
  // The last row cuts the text at its final space and so drops one tangent value.
  const row rows[] = {
      {"whole", text, 0},
      {"without tangent vectors", text.substr(0, text.find("\n2 tgvectors")), 0},
      {"without supplement", text.substr(0, supplement), 0},
      {"a word of s for the supplement", replaced("supplement", "s"), 0},
      {"a word supplement after the end", text + "supplement\n", 0},
      {"a node not finite before the supplement", replaced("\n8.4", "\nnan"), 4},
      {"a curve node out of range after it", replaced(first_curve, "\n2 x\n"), 4},
      {"both: the first wins", replaced(first_curve, "\n0 1\n").replace(200, 1, "x"), 4},
      {"more edge lines than the header counts", replaced("\n40000 39999 1\n", "\n40000 39998 1\n"),
       4},
      {"supplement counts off", replaced("40000 1 2 39997 2", "40000 1 2 39996 2"), 4},
      {"a tangent value missing", text.substr(0, text.rfind(' ')), 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    use_dialect(TQ_DIALECT_TQMC);  // one thread
    const mc_data one = read_mc_text(w, r.text);
    // Status, message, line and log are kept now, because the second reading reuses w.
    const tqw one_w = w;
    const std::string one_log = logged();
    use_dialect(TQ_DIALECT_TQVIEW);  // two
    const mc_data two = read_mc_text(w, r.text);
    EXPECT_EQ(r.status, one_w.status) << one_w.text;
    EXPECT_EQ(one_w.status, w.status);
    EXPECT_STREQ(one_w.text, w.text);
    EXPECT_EQ(one_w.line, w.line);
    EXPECT_EQ(one_log, logged());
    if (r.status != 0) continue;
    EXPECT_EQ(one.np, two.np);
    EXPECT_EQ(one.nimposes, two.nimposes);
    EXPECT_EQ(one.ninterior, two.ninterior);
    EXPECT_EQ(one.coor, two.coor);
    EXPECT_EQ(one.edges, two.edges);
    ASSERT_EQ(one.nsplines, two.nsplines);
    for (int i = 1; i <= one.nsplines; ++i) {
      EXPECT_EQ(one.splines[i].points, two.splines[i].points);
      EXPECT_EQ(one.splines[i].abscisses, two.splines[i].abscisses);
    }
    EXPECT_EQ(one.tgvectors, two.tgvectors);
    expect_usable(two);
  }
}
