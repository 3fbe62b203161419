// The SHA-256 of the whole "pi.out" at the standard counts.  Each was made
// by runs of this program and found byte-identical across the SSE2 and the
// portable kernels, gcc and clang, Linux x86-64 and AArch64 and Windows.
#include "verify/verification.hpp"

namespace corvane {
namespace {

struct reference {
  std::int32_t digits;
  std::string_view sha256;
};

constexpr reference references[] = {
    {1000, "8bffb09daf2e76a11dc34f29b87bb3aed4744b35ec96e34d2ef3d0b5b32c5e2b"},
    {2000, "513b033ddfc2cb59edf93f9514dec66d4430e83571942f885a21f9075bf61583"},
    {4000, "2f0ea5035de60dfd2badfeda4d1d8b2c1b4fd844edd1c9651b9b065c68d308b6"},
    {8000, "6478b73125eb07b49b4be23aa6891d9d5cb48bfbbf812f7da279abb0269f6546"},
    {16000, "ec65d769816c09375437b600c1dd36df5801edc8892c010a94da288eb1d9c6be"},
    {32000, "68928acd3f8f9ca9730715569dcbe238cc29712563460c6bc25b39ad41be78b4"},
    {64000, "e69c88c2ddbc0625ab6553cffebc0f2783e394cefe1528a049de89f2f306dbca"},
    {128000, "e7a4416640e4f953b1cb271d1c4cf886450ee3a347378825d7e968e0d10e9b6c"},
    {256000, "dd3b34263e601251ffacde3de30d979569ed9e1734132d30a338cb7278cde922"},
};

}  // namespace

std::string_view reference_digest(std::int32_t accepted_digits) {
  for (const reference& r : references)
    if (r.digits == accepted_digits) return r.sha256;
  return "";
}

}  // namespace corvane
