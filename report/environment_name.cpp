/*
 * Builds one short line that names a machine and its compiler. The facts are first freed of
 * control characters, then the processor model loses its filler words, and a list of candidates
 * runs from the fullest to the barest. The first candidate that fits in `longest` bytes wins; when
 * none does, the processor is added word by word, or cut inside the text if not even its first
 * word fits.
 */
#include "report/environment_name.hpp"

#include <cmath>
#include <vector>

#include "history/line_layout.hpp"
#include "system/build_info.hpp"
#include "text/terminal_text.hpp"
#include "text/utf8.hpp"

namespace corvane {
namespace {

// The name fills at most the history's name field.
constexpr std::size_t longest = name_width;

// Splits at runs of blanks and tabs, so leading, trailing and doubled blanks give no empty words;
// blanks alone give an empty list.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// Skips empty words, so that a fact with no text leaves no doubled blank in a candidate.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words)
    if (!w.empty()) text += (text.empty() ? "" : " ") + w;
  return text;
}

bool noise(const std::string& word) {
  if (word == "CPU" || word == "Processor" || word == "@") return true;
  // The suffix must end the word and have something before it, so a bare "-Core" stays.
  const std::size_t dash = word.find("-Core");
  return dash != std::string::npos && dash > 0 && dash + 5 == word.size();  // "8-Core", "Eight-Core"
}

// "gcc 12.2.0" as "gcc 12".
std::string major_version(std::string_view compiler) {
  const std::size_t point = compiler.find('.');
  return std::string(compiler.substr(0, point));
}

// The processor model without its vendor noise: "(R)", "(TM)", "CPU",
// "Processor", "n-Core" and the "@" before a clock.
std::string clean_processor(std::string_view model) {
  std::string text(model);
  // Marks go before the split, as they cling to words: "Intel(R) Core(TM) i5-7500 CPU @ 3.40GHz"
  // becomes "Intel Core i5-7500 3.40GHz".
  for (const char* mark : {"(R)", "(r)", "(TM)", "(tm)"})
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, std::string_view(mark).size());
  std::vector<std::string> words;
  for (std::string& word : words_of(text))
    if (!noise(word)) words.push_back(word);
  return joined(words);
}

}  // namespace

std::string environment_name(const system::environment_facts& raw_facts, std::string_view raw_compiler) {
  // The name goes into a history, which the report and every run show on a
  // terminal; what the machine says may hold any byte.
  system::environment_facts facts = raw_facts;
  facts.system = control_free_text(raw_facts.system);
  facts.processor = control_free_text(raw_facts.processor);
  const std::string compiler = control_free_text(raw_compiler);
  const std::string processor = clean_processor(facts.processor);
  const std::string threads = facts.logical_processors > 0 ? std::to_string(facts.logical_processors) + " threads" : "";
  // Whole gigabytes: 15.6 gives "16 GB RAM", while 0.4 rounds to 0 and leaves the memory out.
  const long gb = std::lround(facts.memory_gb);
  const std::string memory = gb > 0 ? std::to_string(gb) + " GB RAM" : "";
  const std::vector<std::string> system = words_of(facts.system);
  const std::string system_name = system.empty() ? "" : system.front();
  const std::string system_version = system.size() < 2 ? system_name : system[0] + " " + system[1];
  const std::string short_compiler = major_version(compiler);

  // The order matters: no entry is longer than the one before it, so the first that fits keeps the
  // most.
  const std::vector<std::string> candidates = {
      joined({facts.system, compiler, "@", processor, threads, memory}),
      joined({facts.system, compiler, "@", processor, threads}),
      joined({facts.system, compiler, "@", processor}),
      joined({system_version, compiler, "@", processor}),
      joined({system_name, compiler, "@", processor}),
      joined({compiler, "@", processor}),
      joined({short_compiler, "@", processor}),
  };
  for (const std::string& name : candidates)
    if (name.size() <= longest) return name;
  // The processor cut at a word that fits, or in the middle of one.
  std::string name = short_compiler + " @";
  for (const std::string& word : words_of(processor)) {
    if (name.size() + 1 + word.size() > longest) break;
    name += " " + word;
  }
  // An unchanged length (the two bytes are " @") means that no word was added. The place of the
  // cut comes from utf8_cut, as a plain byte count could split a character.
  if (name.size() == short_compiler.size() + 2) {
    const std::string whole = name + " " + processor;
    name = whole.substr(0, utf8_cut(whole, longest));
  }
  return name;
}

std::string this_environment_name() {
  return environment_name(system::environment_facts_now(), system::compiler_name());
}

}  // namespace corvane
