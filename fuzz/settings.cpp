// The settings reader of each dialect: whatever the file says, the settings
// stay usable: reals finite, texts ended, the element's row the one named.
#include <cstring>

#include "fuzz_support.h"

// Feeds the same bytes to read_env in a fresh workspace for each dialect and checks w.env without
// looking at w.status, so the checks must hold for refused settings too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int d = 0; d < TQ_NDIALECTS; ++d) {
    tqw w;
    fuzz_workspace(w, static_cast<tq_dialect>(d), fuzz_log());
    FILE* f = fuzz_file(data, size);
    // Without a file in memory there is nothing to test, and the run ends without a failure.
    if (f == nullptr) return 0;
    read_env(w, f);
    std::fclose(f);
    const tq_env& e = w.env;
    const double reals[] = {e.angle_corner,  e.angle_geom,  e.delta,     e.edgelengthmax,
                            e.edgelengthmin, e.edgesizemax, e.gradation, e.hmax,
                            e.hmin,          e.hphydef,     e.LSS,       e.smo_tolerance};
    FUZZ_CHECK(w, tqs_first_not_finite(reals, sizeof reals / sizeof reals[0]) < 0,
               "real settings stay finite");
    const char* texts[] = {e.element, e.element_bms, e.element_mc};
    // memchr looks only inside the capacity, so a text without its NUL fails the check instead of
    // being read past its end.
    for (const char* t : texts)
      FUZZ_CHECK(w, std::memchr(t, '\0', TQ_ELEMENT_CAP) != nullptr, "element texts end");
    const char* names[] = {e.part_base, e.prefix, e.tool, e.tool_base};
    for (const char* t : names)
      FUZZ_CHECK(w, std::memchr(t, '\0', TQ_TEXT_CAP) != nullptr, "texts end");
    FUZZ_CHECK(w, w.kind == tqs_find_element(e.element), "the element's row is the one named");
    print_env(w);
  }
  return 0;
}
