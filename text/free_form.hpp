// The console's free-form line: one blank, then the items in order, a text
// item as it stands and an integer right-aligned in 11 characters, with one
// blank between two items unless both are text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace corvane {

struct form_item {
  form_item(std::string_view text) : text(text), is_text(true) {}
  form_item(const char* text) : text(text), is_text(true) {}
  form_item(std::int32_t number) : number(number), is_text(false) {}

  std::string_view text;
  std::int32_t number = 0;
  bool is_text;
};

// The free-form line of the items, without its line end; no items give "".
std::string free_form(std::initializer_list<form_item> items);

// v right-aligned in width characters (wider when v needs more).
std::string right_aligned(std::int64_t v, int width);

}  // namespace corvane
