/*
 * Joins items into one console line, each item's leading blank depending on its predecessor.
 */
#include "text/free_form.hpp"

namespace corvane {

std::string right_aligned(std::int64_t v, int width) {
  std::string digits = std::to_string(v);
  // Without this test, a number longer than width would make the unsigned subtraction wrap.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

std::string free_form(std::initializer_list<form_item> items) {
  std::string line;
  const form_item* previous = nullptr;
  for (const form_item& item : items) {
    if (!previous || !(previous->is_text && item.is_text)) line += ' ';
    line += item.is_text ? std::string(item.text) : right_aligned(item.number, 11);
    previous = &item;
  }
  return line;
}

}  // namespace corvane
