#include "system/linux_facts.hpp"

#include <cstdlib>
#include <string>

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

std::string aarch64_core(std::string_view cpuinfo, const std::string& fallback) {
  const std::string implementer = value_of(cpuinfo, "CPU implementer", ':');
  const std::string part = value_of(cpuinfo, "CPU part", ':');
  if (implementer.empty() || part.empty()) return fallback;
  const unsigned long i = std::strtoul(implementer.c_str(), nullptr, 0), p = std::strtoul(part.c_str(), nullptr, 0);
  for (const core& c : cores)
    if (c.implementer == i && c.part == p) return c.name;
  return fallback;
}

struct machine {
  const char* type;
  const char* name;
};

// The IBM Z machine types that Linux on s390x still runs on.
constexpr machine machines[] = {
    {"2817", "IBM z196"},  {"2818", "IBM z114"},      {"2827", "IBM zEC12"}, {"2828", "IBM zBC12"},
    {"2964", "IBM z13"},   {"2965", "IBM z13s"},      {"3906", "IBM z14"},   {"3907", "IBM z14 ZR1"},
    {"8561", "IBM z15"},   {"8562", "IBM z15 T02"},   {"3931", "IBM z16"},   {"3932", "IBM z16 A02"},
    {"9175", "IBM z17"},
};

// The machine type: a "machine : 8561" line of each processor, or, from
// older kernels, "processor 0: version = FF,  identification = ..., machine = 8561".
std::string ibm_z_machine(std::string_view cpuinfo, const std::string& fallback) {
  std::string type = value_of(cpuinfo, "machine", ':');
  if (type.empty()) {
    constexpr std::string_view mark = "machine = ";
    const std::size_t at = cpuinfo.find(mark);
    if (at == std::string_view::npos) return fallback;
    const std::string_view rest = cpuinfo.substr(at + mark.size());
    type = std::string(rest.substr(0, rest.find_first_of(" ,\n")));
  }
  if (type.empty()) return fallback;
  for (const machine& m : machines)
    if (type == m.type) return m.name;
  return "IBM Z " + type;
}

// The core's "uarch" ("sifive,u74-mc") where the device tree names it, and
// the base of the "isa" string ("rv64imafdc" of "rv64imafdc_zicntr_zicsr").
std::string risc_v_hart(std::string_view cpuinfo, const std::string& fallback) {
  const std::string uarch = value_of(cpuinfo, "uarch", ':');
  std::string isa = value_of(cpuinfo, "isa", ':');
  isa = isa.substr(0, isa.find('_'));
  if (uarch.empty()) return isa.empty() ? fallback : isa;
  return isa.empty() ? uarch : uarch + " " + isa;
}

}  // namespace

std::string processor_of_cpuinfo(std::string_view cpuinfo, architecture family) {
  const std::string fallback = architecture_name(family);
  switch (family) {
    case architecture::aarch64: return aarch64_core(cpuinfo, fallback);
    case architecture::s390x: return ibm_z_machine(cpuinfo, fallback);
    case architecture::riscv64: return risc_v_hart(cpuinfo, fallback);
    default: {
      const std::string model = value_of(cpuinfo, "model name", ':');
      return model.empty() ? fallback : model;
    }
  }
}

std::string system_of_os_release(std::string_view os_release) {
  std::string name = value_of(os_release, "NAME", '=');
  name = name.substr(0, name.find(' '));
  const std::string version = value_of(os_release, "VERSION_ID", '=');
  if (name.empty()) return "";
  return version.empty() ? name : name + " " + version;
}

}  // namespace corvane::system
