// The general real field of any finite binary32 value, in any width and
// digit count, against the field built from the value's exact decimal expansion.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>

#include "tests/support/exact_decimal.hpp"
#include "text/general_real_field.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  float value;
  std::memcpy(&value, data, sizeof value);
  if (!std::isfinite(value)) return 0;
  const int width = 1 + data[4] % 30;
  const int digits = 1 + data[5] % 9;
  const std::string field = corvane::general_real_field(value, width, digits);
  const std::string expected = corvane::test::reference_field(value, width, digits);
  if (field != expected || static_cast<int>(field.size()) != width) {
    std::fprintf(stderr, "%a (%d, %d): \"%s\", expected \"%s\"\n", value, width, digits, field.c_str(),
                 expected.c_str());
    std::abort();
  }
  return 0;
}
