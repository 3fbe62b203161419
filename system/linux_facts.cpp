// What a Linux system tells of itself in its text files, read by pure
// functions so that every platform's build can test them.
#include <cstdlib>
#include <string>

#include "system/system.hpp"

namespace corvane::system {
namespace {

// The value of "key<blanks>: value" or "KEY=value" lines.
std::string value_of(std::string_view text, std::string_view key, char separator) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t split = line.find(separator);
    if (split == std::string_view::npos) continue;
    std::string_view name = line.substr(0, split);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name != key) continue;
    std::string_view value = line.substr(split + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return "";
}

struct core {
  unsigned implementer, part;
  const char* name;
};

// The common cores, by MIDR implementer and part number.
constexpr core cores[] = {
    {0x41, 0xd03, "Cortex-A53"},  {0x41, 0xd04, "Cortex-A35"},  {0x41, 0xd05, "Cortex-A55"},
    {0x41, 0xd07, "Cortex-A57"},  {0x41, 0xd08, "Cortex-A72"},  {0x41, 0xd09, "Cortex-A73"},
    {0x41, 0xd0a, "Cortex-A75"},  {0x41, 0xd0b, "Cortex-A76"},  {0x41, 0xd0c, "Neoverse-N1"},
    {0x41, 0xd0d, "Cortex-A77"},  {0x41, 0xd40, "Neoverse-V1"}, {0x41, 0xd41, "Cortex-A78"},
    {0x41, 0xd44, "Cortex-X1"},   {0x41, 0xd46, "Cortex-A510"}, {0x41, 0xd47, "Cortex-A710"},
    {0x41, 0xd48, "Cortex-X2"},   {0x41, 0xd49, "Neoverse-N2"}, {0x41, 0xd4b, "Cortex-A78C"},
    {0x41, 0xd4d, "Cortex-A715"}, {0x41, 0xd4e, "Cortex-X3"},   {0x41, 0xd4f, "Neoverse-V2"},
    {0x41, 0xd80, "Cortex-A520"}, {0x41, 0xd81, "Cortex-A720"}, {0x41, 0xd82, "Cortex-X4"},
    {0x41, 0xd84, "Neoverse-V3"}, {0x41, 0xd8e, "Neoverse-N3"}, {0x46, 0x001, "A64FX"},
    {0x48, 0xd01, "Kunpeng 920"}, {0x4e, 0x004, "Carmel"},      {0x51, 0x800, "Kryo 260"},
    {0x51, 0x802, "Kryo 385"},    {0x51, 0x804, "Kryo 485"},    {0x61, 0x022, "Apple M1"},
    {0x61, 0x023, "Apple M1"},    {0x61, 0x032, "Apple M2"},    {0x61, 0x033, "Apple M2"},
    {0xc0, 0xac3, "Ampere-1"},    {0xc0, 0xac4, "Ampere-1a"},
};

}  // namespace

std::string processor_of_cpuinfo(std::string_view cpuinfo, bool aarch64) {
  if (!aarch64) return value_of(cpuinfo, "model name", ':');
  const std::string implementer = value_of(cpuinfo, "CPU implementer", ':');
  const std::string part = value_of(cpuinfo, "CPU part", ':');
  if (implementer.empty() || part.empty()) return "AArch64";
  const unsigned long i = std::strtoul(implementer.c_str(), nullptr, 0), p = std::strtoul(part.c_str(), nullptr, 0);
  for (const core& c : cores)
    if (c.implementer == i && c.part == p) return c.name;
  return "AArch64";
}

std::string system_of_os_release(std::string_view os_release) {
  std::string name = value_of(os_release, "NAME", '=');
  name = name.substr(0, name.find(' '));
  const std::string version = value_of(os_release, "VERSION_ID", '=');
  if (name.empty()) return "";
  return version.empty() ? name : name + " " + version;
}

}  // namespace corvane::system
