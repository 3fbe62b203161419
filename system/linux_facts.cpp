/*
 * Picks single facts out of Linux text files that the caller has already read: the processor's
 * model, the system's name, the control groups and their processor quota. The "key: value" and
 * "KEY=value" texts go through value_of(), and the quota numbers through whole_number() and then
 * quota_of(). The groups that cgroups_of() finds have the form that group_and_parents() takes. No
 * state is kept between calls, and a text that does not fit gives a fallback name, an empty string
 * or no value instead of an error.
 */
#include "system/linux_facts.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace corvane::system {
namespace {

// The value of "key<blanks>: value" or "KEY=value" lines.
std::string value_of(std::string_view text, std::string_view key, char separator) {
  // The first line with the key wins, so for cpuinfo the first processor listed speaks for the
  // whole machine. A missing key and an empty value both give "".
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // The split is at the first separator, so the value may hold more of them.
    const std::size_t split = line.find(separator);
    if (split == std::string_view::npos) continue;
    std::string_view name = line.substr(0, split);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name != key) continue;
    std::string_view value = line.substr(split + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // os-release values may be quoted: "12" in quotes becomes 12. The size test keeps a lone quote
    // from counting as both the opening and the closing one.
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
  // Base 0 lets strtoul read the "0x" prefix: "0x41" and "0xd0c" become the pair that the table
  // names Neoverse-N1.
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
  // In the older form the first colon follows "processor 0", so value_of() finds no key "machine"
  // there and the mark is searched for instead.
  std::string type = value_of(cpuinfo, "machine", ':');
  if (type.empty()) {
    constexpr std::string_view mark = "machine = ";
    const std::size_t at = cpuinfo.find(mark);
    if (at == std::string_view::npos) return fallback;
    const std::string_view rest = cpuinfo.substr(at + mark.size());
    // Where nothing follows the number, find_first_of gives npos and substr takes all the rest.
    type = std::string(rest.substr(0, rest.find_first_of(" ,\n")));
  }
  if (type.empty()) return fallback;
  for (const machine& m : machines)
    if (type == m.type) return m.name;
  // A type that the table lacks is still told by its number, after "IBM Z".
  return "IBM Z " + type;
}

// The core's "uarch" ("sifive,u74-mc") where the device tree names it, and
// the base of the "isa" string ("rv64imafdc" of "rv64imafdc_zicntr_zicsr").
std::string risc_v_hart(std::string_view cpuinfo, const std::string& fallback) {
  const std::string uarch = value_of(cpuinfo, "uarch", ':');
  std::string isa = value_of(cpuinfo, "isa", ':');
  // Without an underscore find gives npos, and the string stays whole.
  isa = isa.substr(0, isa.find('_'));
  if (uarch.empty()) return isa.empty() ? fallback : isa;
  return isa.empty() ? uarch : uarch + " " + isa;
}

// The text, without blanks and a line end around it, as a whole number.
std::optional<std::int64_t> whole_number(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the trimmed text: "max", "100 000" and a value too large for 64 bits all
  // give nothing. "-1" does pass here, and quota_of() turns it down.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> quota_of(std::optional<std::int64_t> quota, std::optional<std::int64_t> period) {
  // A quota of -1 is cgroup v1's way to say there is no limit. Refusing a period of zero also
  // keeps the division below defined.
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  return static_cast<double>(*quota) / static_cast<double>(*period);
}

}  // namespace

std::optional<double> quota_of_cpu_max(std::string_view cpu_max) {
  const std::size_t blank = cpu_max.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  // "150000 100000" gives 150000 / 100000 = 1.5, while "max 100000" gives nothing, as its first
  // half is no number. whole_number() drops the line end after the period.
  return quota_of(whole_number(cpu_max.substr(0, blank)), whole_number(cpu_max.substr(blank + 1)));
}

std::optional<double> quota_of_cfs(std::string_view quota_us, std::string_view period_us) {
  return quota_of(whole_number(quota_us), whole_number(period_us));
}

cgroups cgroups_of(std::string_view proc_self_cgroup) {
  cgroups found;
  for (std::size_t at = 0; at < proc_self_cgroup.size();) {
    std::size_t end = proc_self_cgroup.find('\n', at);
    if (end == std::string_view::npos) end = proc_self_cgroup.size();
    const std::string_view line = proc_self_cgroup.substr(at, end - at);
    at = end + 1;
    const std::size_t first = line.find(':');
    // Only the first two colons divide the line, so a group's path may itself hold colons. In
    // "4:cpu,cpuacct:/a" they stand at 1 and 13, which leaves "cpu,cpuacct" between them. If the
    // first is missing, its npos is passed on and the line is skipped below.
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos || line.substr(second + 1).empty()) continue;
    const std::string_view id = line.substr(0, first), controllers = line.substr(first + 1, second - first - 1);
    const std::string group(line.substr(second + 1));
    // The cgroup v2 line is known by hierarchy 0 together with an empty controller list.
    if (id == "0" && controllers.empty()) found.unified = group;
    for (std::size_t from = 0; from <= controllers.size();) {
      std::size_t comma = controllers.find(',', from);
      if (comma == std::string_view::npos) comma = controllers.size();
      // Whole names are compared, so that "cpuset" or "cpuacct" does not pass for "cpu".
      if (controllers.substr(from, comma - from) == "cpu") found.cpu = group;
      from = comma + 1;
    }
  }
  return found;
}

std::vector<std::string> group_and_parents(std::string_view group) {
  std::vector<std::string> groups;
  // The loop below needs the leading slash to end: without one, rfind would at last find no slash
  // and the group would stop getting shorter.
  if (group.empty() || group.front() != '/') return groups;
  while (group.size() > 1 && group.back() == '/') group.remove_suffix(1);
  for (;;) {
    groups.emplace_back(group);
    if (group == "/") return groups;
    const std::size_t slash = group.rfind('/');
    // "/a/b" gives "/a/b", "/a" and "/". A slash at position 0 is kept, so that the last step
    // arrives at "/" and not at an empty text.
    group = slash == 0 ? group.substr(0, 1) : group.substr(0, slash);
  }
}

std::string processor_of_cpuinfo(std::string_view cpuinfo, architecture family) {
  const std::string fallback = architecture_name(family);
  switch (family) {
    case architecture::aarch64: return aarch64_core(cpuinfo, fallback);
    case architecture::s390x: return ibm_z_machine(cpuinfo, fallback);
    case architecture::riscv64: return risc_v_hart(cpuinfo, fallback);
    // x86-64 comes here, as do WebAssembly and other processors, which get their family's name if
    // the text has no "model name".
    default: {
      const std::string model = value_of(cpuinfo, "model name", ':');
      return model.empty() ? fallback : model;
    }
  }
}

std::string system_of_os_release(std::string_view os_release) {
  std::string name = value_of(os_release, "NAME", '=');
  // "Debian GNU/Linux" is cut to "Debian"; a name of one word stays whole.
  name = name.substr(0, name.find(' '));
  const std::string version = value_of(os_release, "VERSION_ID", '=');
  // A version without a name is not told; a name without a version, as a rolling distribution may
  // have, stands alone.
  if (name.empty()) return "";
  return version.empty() ? name : name + " " + version;
}

}  // namespace corvane::system
