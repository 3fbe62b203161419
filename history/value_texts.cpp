#include "history/value_texts.hpp"

#include "text/general_real_field.hpp"

namespace corvane {

std::string history_entry(float value) {
  std::string entry(1, ' ');  // appended, not added: gcc 12 warns falsely on " " + string
  return entry.append(general_real_field(value, value_field));
}

}  // namespace corvane
