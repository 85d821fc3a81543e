// The 2-D mesh reader of tqmetric (Gmsh MSH 4.1, ASCII and binary): an
// accepted mesh has elements on its own nodes only, finite coordinates and
// a finite value wherever a view gives one; the Hessian recovery on it
// either succeeds or finds the mesh too coarse.
#include <cmath>

#include "fuzz_support.h"
#include "metric_work.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqw w;
  fuzz_workspace(w, TQ_DIALECT_TQMETRIC);
  msh_mesh m;
  if (!fuzz_accepts(w, data, size, read_msh, m)) return 0;
  const size_t nodes = static_cast<size_t>(m.nodes());
  FUZZ_CHECK(w, m.elements() > 0, "an accepted mesh has triangles or quadrilaterals");
  FUZZ_CHECK(w, m.xy.size() == 2 * nodes, "two coordinates a node");
  for (double v : m.xy) FUZZ_CHECK(w, std::isfinite(v), "the coordinates are finite");
  FUZZ_CHECK(w,
             m.element_start.size() == static_cast<size_t>(m.elements()) + 1 &&
                 m.element_start.front() == 0 &&
                 static_cast<size_t>(m.element_start.back()) == m.element_nodes.size(),
             "the element lists cover the node lists");
  for (int e = 0; e < m.elements(); ++e) {
    const int corners = m.element_corners[e];
    FUZZ_CHECK(w, corners == 3 || corners == 4, "triangles and quadrilaterals only");
    FUZZ_CHECK(w, m.element_start[e + 1] - m.element_start[e] >= corners,
               "an element holds its corners");
  }
  for (int k : m.element_nodes)
    FUZZ_CHECK(w, k >= 0 && static_cast<size_t>(k) < nodes, "elements name nodes of the mesh");
  for (const msh_field& f : m.fields) {
    FUZZ_CHECK(w, f.values.size() == nodes && f.given.size() == nodes, "a value slot a node");
    for (size_t k = 0; k < nodes; ++k)
      FUZZ_CHECK(w, !f.given[k] || std::isfinite(f.values[k]), "the values given are finite");
  }
  if (!m.fields.empty() && nodes <= 5000) {
    std::vector<sym2> h;
    recover_hessians(w, m, m.fields[0].values, h);
    FUZZ_CHECK(w, w.status == 0 || w.status == TQ_NUMERIC,
               "a fit succeeds or the mesh is too coarse");
    if (w.status == 0) FUZZ_CHECK(w, h.size() == nodes, "a Hessian a node");
  }
  return 0;
}
