// Reading a Gmsh MSH 4.1 file, ASCII or binary: the nodes, the 2-D
// elements and the scalar node views. The other sections are passed over.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "metric_work.h"

namespace {
// read_msh loads the whole text, then takes one section name at a time and calls the reader of
// that section. The section readers share one reading: the workspace, the mesh being filled, the
// cursor and the index from node tags to node numbers. Nodes must come before Elements and
// NodeData, which look their tags up in that index. Each reader leaves the cursor after its own
// end line, where the next section name is expected. On bad input it raises an error on the
// workspace and returns false, which ends the reading with the mesh partly filled.
constexpr const char* kModule = "tqmetric_m";
constexpr int kSite = 10000;

// The nodes of the element types of MSH 4.1 that a 2-D mesh may hold, and
// the corners of the triangles and quadrilaterals.
struct element_type {
  int type;
  int nodes;
  int corners;  // 3 or 4 for the 2-D elements read, 0 for the ones passed over
};
// The types passed over need their node count too, because read_elements must step over their node
// tags: {1, 2, 0} means two tags to read and drop.
const element_type kElementTypes[] = {
    {1, 2, 0},  {2, 3, 3},  {3, 4, 4},   {4, 4, 0},   {5, 8, 0},   {6, 6, 0},   {7, 5, 0},
    {8, 3, 0},  {9, 6, 3},  {10, 9, 4},  {11, 10, 0}, {12, 27, 0}, {13, 18, 0}, {14, 14, 0},
    {15, 1, 0}, {16, 8, 4}, {17, 20, 0}, {18, 15, 0}, {19, 13, 0}, {20, 9, 0},  {21, 10, 0},
    {26, 4, 0}, {27, 5, 0}, {28, 6, 0},  {29, 20, 0},
};

// Returns nullptr for a type outside the table; its elements cannot be stepped over, as their
// length is unknown.
const element_type* find_type(int type) {
  for (const element_type& t : kElementTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// The text of the file and where the reading is; numbers are ASCII words
// or, in a binary file, the bytes of ints (4), sizes (8) and doubles (8)
// in the machine's order.
struct cursor {
  const char* p;
  const char* end;
  bool binary = false;
};

// For text only: in binary data a byte equal to a blank is part of a number, so the binary
// branches of read_integer and read_real never come here.
void skip_blanks(cursor& c) {
  while (c.p < c.end && (*c.p == ' ' || *c.p == '\t' || *c.p == '\r' || *c.p == '\n')) ++c.p;
}

// The next line, without its end; false at the end of the text.
bool next_line(cursor& c, std::string& line) {
  if (c.p >= c.end) return false;
  const char* e = static_cast<const char*>(std::memchr(c.p, '\n', c.end - c.p));
  if (e == nullptr) e = c.end;
  line.assign(c.p, e);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A last line without a newline leaves p at end, so the next call returns false.
  c.p = e < c.end ? e + 1 : e;
  return true;
}

// Copies with memcpy because p may stand at any alignment. When too few bytes are left, the cursor
// does not move.
template <class T>
bool read_bytes(cursor& c, T* v) {
  if (c.end - c.p < static_cast<long>(sizeof(T))) return false;
  std::memcpy(v, c.p, sizeof(T));
  c.p += sizeof(T);
  return true;
}

// An integer: an ASCII word, or 4 (int) or 8 (size) bytes.
bool read_integer(cursor& c, bool size, long long* v) {
  if (c.binary) {
    if (size) {
      uint64_t u;
      // A size above LLONG_MAX would not fit the signed result, so it is refused.
      if (!read_bytes(c, &u) || u > static_cast<uint64_t>(LLONG_MAX)) return false;
      *v = static_cast<long long>(u);
    } else {
      int32_t i;
      if (!read_bytes(c, &i)) return false;
      *v = i;
    }
    return true;
  }
  skip_blanks(c);
  // a size may pass 32 bits: read as a real and kept when it is whole
  double d;
  const char* e;
  // Up to 9e15, below 2^53, a double holds each whole number exactly: 5000000000 is kept as it is,
  // while 2.5 is refused. NaN fails the comparison with its floor and infinity fails the limit, so
  // the cast stays in range.
  if (c.p >= c.end || !tqs_parse_real_range(c.p, c.end, &d, &e) || d != std::floor(d) ||
      std::fabs(d) > 9e15)
    return false;
  c.p = e;
  *v = static_cast<long long>(d);
  return true;
}

// A binary double may be NaN or infinite and still be read, so the callers test the values they
// keep.
bool read_real(cursor& c, double* v) {
  if (c.binary) return read_bytes(c, v);
  skip_blanks(c);
  const char* e;
  if (c.p >= c.end || !tqs_parse_real_range(c.p, c.end, v, &e)) return false;
  c.p = e;
  return true;
}

// Passes over a section to its end line "$End<name>".
bool skip_section(cursor& c, const std::string& name) {
  const std::string end = "$End" + name;
  for (const char* q = c.p; q < c.end;) {
    // memmem takes lengths, so NUL bytes in binary data do not stop the search.
    const char* hit = static_cast<const char*>(memmem(q, c.end - q, end.data(), end.size()));
    if (hit == nullptr) return false;
    const char* after = hit + end.size();
    // The end line must start a line and fill it: a search for "$EndNode" goes past
    // "$EndNodeData", because a D follows the match.
    if ((hit == c.p || hit[-1] == '\n') && (after == c.end || *after == '\n' || *after == '\r')) {
      c.p = after;
      std::string rest;
      next_line(c, rest);
      return true;
    }
    q = hit + 1;
  }
  return false;
}

// Expects the end line of a section after its data.
bool end_of_section(cursor& c, const char* name) {
  // The last number of the data leaves the cursor before its line end, which has to go before the
  // end line can be compared whole.
  skip_blanks(c);
  std::string line;
  return next_line(c, line) && line == std::string("$End") + name;
}

// Holds references to the caller's workspace and mesh, and a cursor into text it does not own, so
// it must not outlive any of them.
struct reading {
  tqw& w;
  msh_mesh& mesh;
  cursor c;
  std::unordered_map<long long, int> index;  // node tag -> node
  // Set once the Nodes section is complete; read_elements and read_node_data refuse to start
  // before that.
  bool has_nodes = false;
};

// The result is always false, so a reader can raise the error and leave in one return statement.
bool fail(reading& r, const char* section, const char* what) {
  TQ_RAISE(r.w, TQ_DATA, "read_msh: %s in section $%s of %s\n", what, section, r.w.filename);
  return false;
}

bool read_nodes(reading& r) {
  cursor& c = r.c;
  long long blocks, count, lo, hi;
  if (!read_integer(c, true, &blocks) || !read_integer(c, true, &count) ||
      !read_integer(c, true, &lo) || !read_integer(c, true, &hi))
    return fail(r, "Nodes", "a header that is not 4 numbers");
  // The limit keeps node numbers, and the 2 * count coordinates, within an int.
  if (count < 0 || count > INT_MAX / 2 || blocks < 0)
    return fail(r, "Nodes", "a node count out of range");
  // The shortest node in ASCII takes 8 characters, "1" and "0 0 0" with their line ends. Checking
  // this before the allocation keeps a false count from asking for memory the file cannot fill:
  // 1000 nodes need 8000 characters still unread.
  if (!c.binary && static_cast<long long>(c.end - c.p) / 8 < count)
    return fail(r, "Nodes", "more nodes announced than the file holds");
  // In binary a node takes at least 32 bytes, 8 for the tag and 24 for three doubles.
  if (c.binary && static_cast<long long>(c.end - c.p) / 32 < count)
    return fail(r, "Nodes", "more nodes announced than the file holds");
  msh_mesh& m = r.mesh;
  if (!TQ_ALLOC(r.w, m.xy, 2 * count, "mesh.xy")) return false;
  m.tags.clear();
  m.tags.reserve(static_cast<size_t>(count));
  for (long long b = 0; b < blocks; ++b) {
    long long dim, entity, parametric, n;
    if (!read_integer(c, false, &dim) || !read_integer(c, false, &entity) ||
        !read_integer(c, false, &parametric) || !read_integer(c, true, &n))
      return fail(r, "Nodes", "an entity block header that is not 4 numbers");
    // Also keeps the writes to xy below within the 2 * count values allocated.
    if (n < 0 || static_cast<long long>(m.tags.size()) + n > count)
      return fail(r, "Nodes", "more nodes in the blocks than the header announces");
    // A block lists all its tags, then all its coordinates, and first joins the two: with 10 nodes
    // already read, k = 2 is node 12 and fills xy[24] and xy[25].
    const size_t first = m.tags.size();
    for (long long k = 0; k < n; ++k) {
      long long tag;
      if (!read_integer(c, true, &tag)) return fail(r, "Nodes", "a node tag that is not a number");
      // The size of tags before the push is the new node's number. emplace leaves an existing tag
      // alone and reports it, so no tag can stand for two nodes.
      if (!r.index.emplace(tag, static_cast<int>(m.tags.size())).second)
        return fail(r, "Nodes", "a node tag given twice");
      m.tags.push_back(tag);
    }
    // Parametric nodes carry dim more reals after x, y and z; they are read only to move the
    // cursor on.
    const int extra = parametric != 0 ? static_cast<int>(dim) : 0;
    for (long long k = 0; k < n; ++k) {
      double x, y, z, u;
      if (!read_real(c, &x) || !read_real(c, &y) || !read_real(c, &z))
        return fail(r, "Nodes", "a coordinate that is not a number");
      for (int e = 0; e < extra; ++e)
        if (!read_real(c, &u)) return fail(r, "Nodes", "a parameter that is not a number");
      if (!std::isfinite(x) || !std::isfinite(y))
        return fail(r, "Nodes", "a coordinate that is not finite");
      m.xy[2 * (first + k)] = x;
      m.xy[2 * (first + k) + 1] = y;
    }
  }
  // With fewer nodes, xy would be longer than two values for each tag.
  if (static_cast<long long>(m.tags.size()) != count)
    return fail(r, "Nodes", "fewer nodes in the blocks than the header announces");
  if (!end_of_section(c, "Nodes")) return fail(r, "Nodes", "no $EndNodes after the nodes");
  r.has_nodes = true;
  return true;
}

bool read_elements(reading& r) {
  cursor& c = r.c;
  if (!r.has_nodes) return fail(r, "Elements", "elements before the nodes");
  long long blocks, count, lo, hi;
  if (!read_integer(c, true, &blocks) || !read_integer(c, true, &count) ||
      !read_integer(c, true, &lo) || !read_integer(c, true, &hi))
    return fail(r, "Elements", "a header that is not 4 numbers");
  // The shortest element in ASCII is a tag and one node, "1 1" and a line end, 4 characters.
  if (count < 0 || blocks < 0 || static_cast<long long>(c.end - c.p) / 4 < count)
    return fail(r, "Elements", "more elements announced than the file holds");
  msh_mesh& m = r.mesh;
  // The leading 0 lets element e run from start[e] to start[e + 1]; a triangle of 3 nodes and then
  // a quadrilateral of 4 give 0, 3, 7.
  m.element_start.assign(1, 0);
  for (long long b = 0; b < blocks; ++b) {
    long long dim, entity, type, n;
    if (!read_integer(c, false, &dim) || !read_integer(c, false, &entity) ||
        !read_integer(c, false, &type) || !read_integer(c, true, &n))
      return fail(r, "Elements", "an entity block header that is not 4 numbers");
    const element_type* t = find_type(static_cast<int>(type));
    if (t == nullptr) {
      TQ_RAISE(r.w, TQ_DATA,
               "read_msh: element type %lld in section $Elements of %s is not known\n", type,
               r.w.filename);
      return false;
    }
    // Each number takes at least 2 characters in ASCII, a digit and a separator, and 8 bytes in
    // binary, so the bound suits both: a triangle of 3 nodes needs 2 * (3 + 1) = 8.
    if (n < 0 || static_cast<long long>(c.end - c.p) / (2 * (t->nodes + 1)) < n)
      return fail(r, "Elements", "more elements in a block than the file holds");
    for (long long k = 0; k < n; ++k) {
      long long tag, node;
      if (!read_integer(c, true, &tag))
        return fail(r, "Elements", "an element tag that is not a number");
      for (int j = 0; j < t->nodes; ++j) {
        if (!read_integer(c, true, &node))
          return fail(r, "Elements", "an element node that is not a number");
        // Nodes of a passed-over element are read but not looked up, so a tag that is not given is
        // no error there.
        if (t->corners == 0) continue;
        const auto it = r.index.find(node);
        if (it == r.index.end())
          return fail(r, "Elements", "an element on a node that is not given");
        m.element_nodes.push_back(it->second);
      }
      if (t->corners == 0) continue;
      m.element_corners.push_back(t->corners);
      m.element_start.push_back(static_cast<int>(m.element_nodes.size()));
    }
  }
  if (!end_of_section(c, "Elements"))
    return fail(r, "Elements", "no $EndElements after the elements");
  return true;
}

// A string tag: the text between its quotes.
std::string unquoted(const std::string& line) {
  const size_t a = line.find('"'), b = line.rfind('"');
  // With no quote, or a single one, the line is returned whole. Otherwise the outermost quotes
  // count, and quotes between them stay in the name.
  if (a == std::string::npos || b == a) return line;
  return line.substr(a + 1, b - a - 1);
}

bool read_node_data(reading& r) {
  cursor& c = r.c;
  if (!r.has_nodes) return fail(r, "NodeData", "a view before the nodes");
  // the tags are ASCII lines in either mode
  const bool binary = c.binary;
  c.binary = false;
  long long nstrings, nreals, nints;
  std::string name;
  if (!read_integer(c, false, &nstrings) || nstrings < 0 || nstrings > 100)
    return fail(r, "NodeData", "a string-tag count that is not a number");
  std::string line;
  // Passes over the rest of the line that holds the count, so that the next line read is the first
  // string tag.
  next_line(c, line);
  for (long long k = 0; k < nstrings; ++k) {
    if (!next_line(c, line)) return fail(r, "NodeData", "the end of the file in the string tags");
    // The first string tag names the view; the others are read and dropped, and without string
    // tags the name stays empty.
    if (k == 0) name = unquoted(line);
  }
  double real;
  if (!read_integer(c, false, &nreals) || nreals < 0 || nreals > 100)
    return fail(r, "NodeData", "a real-tag count that is not a number");
  for (long long k = 0; k < nreals; ++k)
    if (!read_real(c, &real)) return fail(r, "NodeData", "a real tag that is not a number");
  long long ints[4] = {0, 1, 0, 0};
  if (!read_integer(c, false, &nints) || nints < 3 || nints > 100)
    return fail(r, "NodeData", "an integer-tag count below 3 (step, components, values)");
  for (long long k = 0; k < nints; ++k) {
    long long v;
    if (!read_integer(c, false, &v))
      return fail(r, "NodeData", "an integer tag that is not a number");
    if (k < 4) ints[k] = v;
  }
  const long long components = ints[1], values = ints[2];
  // Exactly one line end is taken here, since skipping blanks could eat the first bytes of the
  // binary data.
  if (binary) next_line(c, line);  // the end of the last tag's line; the data follow
  c.binary = binary;
  msh_mesh& m = r.mesh;
  if (components < 1 || components > 9 || values < 0 || values > m.nodes())
    return fail(r, "NodeData", "a component or value count out of range");
  msh_field f;
  f.name = name;
  if (!TQ_ALLOC(r.w, f.values, m.nodes(), "field.values")) return false;
  if (!TQ_ALLOC(r.w, f.given, m.nodes(), "field.given")) return false;
  for (long long k = 0; k < values; ++k) {
    long long tag;
    double v = 0, extra;
    if (!read_integer(c, false, &tag) || !read_real(c, &v))
      return fail(r, "NodeData", "a node value that is not a number");
    // Only the first component is kept in v, but the others must be read for the cursor to reach
    // the next tag.
    for (long long j = 1; j < components; ++j)
      if (!read_real(c, &extra)) return fail(r, "NodeData", "a node value that is not a number");
    const auto it = r.index.find(tag);
    if (it == r.index.end()) return fail(r, "NodeData", "a value on a node that is not given");
    if (!std::isfinite(v)) {
      TQ_RAISE(r.w, TQ_DATA,
               "read_msh: view '%s' of %s: the value of node %lld is not a finite number\n",
               tqs_shown(name).c_str(), r.w.filename, tag);
      return false;
    }
    f.values[it->second] = v;
    f.given[it->second] = 1;
  }
  if (!end_of_section(c, "NodeData"))
    return fail(r, "NodeData", "no $EndNodeData after the values");
  // The view is dropped only now, after its end line, so the cursor already stands at the next
  // section. This is a warning and not an error, and the reading goes on.
  if (components != 1) {
    tqs_log(r.w, "Warning: %s: view '%s' has %lld components, not 1; left out\n", r.w.filename,
            tqs_shown(name).c_str(), components);
    return true;
  }
  for (msh_field& old : m.fields) {
    // The newer view takes the place of the older one, so names stay unique and the order is that
    // of first appearance.
    if (old.name == f.name) {
      old = std::move(f);  // a later step of the same view
      return true;
    }
  }
  m.fields.push_back(std::move(f));
  return true;
}

}  // namespace

void read_msh(tqw& w, FILE* f, msh_mesh& mesh) {
  mesh = msh_mesh();
  tqs_scanner sc;
  if (!tqs_scan_load(w, f, sc)) return;
  // The cursor points into the text of sc, which therefore has to live as long as r.
  reading r = {w, mesh, {sc.text, sc.text + sc.size}, {}, false};
  cursor& c = r.c;
  std::string line;
  bool has_format = false, has_elements = false;
  while (w.status == 0) {
    skip_blanks(c);
    if (!next_line(c, line)) break;
    if (line.empty() || line[0] != '$') {
      TQ_RAISE(w, TQ_DATA, "read_msh: '%s' where a section ($Name) is expected in %s\n",
               tqs_shown(line, 40).c_str(), w.filename);
      return;
    }
    const std::string name = line.substr(1);
    if (name == "MeshFormat") {
      double version;
      long long type, size;
      if (!read_real(c, &version) || !read_integer(c, false, &type) ||
          !read_integer(c, false, &size) || version < 4.1 || version >= 5) {
        TQ_RAISE(
            w, TQ_DATA,
            "read_msh: %s is not a Gmsh MSH 4.1 file (write it with Gmsh 4 or meshio as MSH 4.1)\n",
            w.filename);
        return;
      }
      if (type == 1) {
        // The check integer starts right after the format line's end, so the rest of that line
        // goes first.
        next_line(c, line);
        int32_t one;
        // The file stores the integer 1 in its own byte order; read in the opposite order it would
        // be 16777216. The size must be 8, the width read_integer takes for tags and counts.
        if (size != 8 || !read_bytes(c, &one) || one != 1) {
          TQ_RAISE(
              w, TQ_DATA,
              "read_msh: %s is binary with another byte order or size width than this machine's\n",
              w.filename);
          return;
        }
      }
      c.binary = false;
      if (!end_of_section(c, "MeshFormat")) {
        fail(r, "MeshFormat", "no $EndMeshFormat after the format");
        return;
      }
      // From here on numbers are read in the file's mode, while section names and end lines remain
      // text.
      c.binary = type == 1;
      has_format = true;
    } else if (!has_format) {
      TQ_RAISE(w, TQ_DATA, "read_msh: %s does not start with $MeshFormat\n", w.filename);
      return;
    } else if (name == "Nodes") {
      if (!read_nodes(r)) return;
    } else if (name == "Elements") {
      if (!read_elements(r)) return;
      has_elements = true;
    } else if (name == "NodeData") {
      if (!read_node_data(r)) return;
    } else if (name == "PartitionedEntities") {
      fail(r, "PartitionedEntities", "a partitioned mesh (join the partitions first)");
      return;
    } else if (!skip_section(c, name)) {
      TQ_RAISE(w, TQ_DATA, "read_msh: section $%s of %s has no end line $End%s\n",
               tqs_shown(name, 40).c_str(), w.filename, tqs_shown(name, 40).c_str());
      return;
    }
  }
  if (w.status) return;
  // An Elements section with only points, lines or other passed-over types leaves elements() at 0
  // and is refused, so an accepted mesh has at least one element.
  if (!has_format || !has_elements || mesh.elements() == 0)
    TQ_RAISE(w, TQ_DATA, "read_msh: %s holds no triangle or quadrilateral\n", w.filename);
}
