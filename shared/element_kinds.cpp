// The element kinds of the curve meshes: one row per kind, and the counts
// that the files and the spacing read from it.
#include <cstring>
#include <string>

#include "context.h"
#include "element_kinds.h"
#include "text.h"

namespace {
constexpr const char* kModule = "tqshare";
constexpr int kSite = 110000;

// The exports cut every curve into lines of nodes_edge nodes: a paired
// element edge is two of them.
//  name    nodes  face  step  middle quad   paired middle-point check  Gmsh  VTK
const tq_element kElements[] = {
    {"p1", 2, 3, 1, false, false, false, false, 1, 3},
    {"p2", 3, 6, 2, true, false, false, false, 8, 21},
    {"q1.0", 2, 4, 1, false, true, false, false, 1, 3},
    {"q1.1", 2, 4, 2, false, true, true, true, 1, 3},
    {"q2.0", 3, 8, 2, true, true, false, false, 8, 21},
    {"q2.1", 3, 8, 4, true, true, true, false, 8, 21},
};
}  // namespace

const tq_element* tqs_find_element(const char* name) {
  for (const tq_element& e : kElements)
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

const tq_element* tqs_element_row(tqw& w, const char* kind) {
  const tq_element* e = tqs_find_element(kind);
  if (e == nullptr)
    TQ_RAISE(w, TQ_DATA, "set_element_numbers: unknown element '%s'\n", tqs_shown(kind).c_str());
  return e;
}

const tq_element* tqs_first_element() { return &kElements[0]; }

double edge_size_factor(const tq_element* kind) { return kind && kind->paired ? 2 : 1; }

const char* tqs_element_names() {
  static const std::string names = [] {
    std::string s;
    for (const tq_element& e : kElements) s += (s.empty() ? "" : ", ") + std::string(e.name);
    return s;
  }();
  return names.c_str();
}

void set_element_numbers(tqw& w, const char* kind, int numbers[3]) {
  numbers[0] = numbers[1] = numbers[2] = 0;
  const tq_element* e = tqs_element_row(w, kind);
  if (e == nullptr) return;
  numbers[0] = e->nodes_edge;
  numbers[1] = e->nodes_face;  // the third count is read by no program here
}

int nodes_edge(tqw& w, const char* kind) {
  const tq_element* e = tqs_element_row(w, kind);
  return e ? e->nodes_edge : 0;
}

int nodes_face(tqw& w, const char* kind) {
  const tq_element* e = tqs_element_row(w, kind);
  return e ? e->nodes_face : 0;
}

int edge_step(tqw& w, const char* kind) {
  const tq_element* e = tqs_element_row(w, kind);
  return e ? e->step : 0;
}
