// The coordinating thread's watch over the copies: it polls their stages
// until each has passed one, and shows the slowest copy's series on the
// status line meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "run/copy_team.hpp"

namespace corvane {

class copy_watch {
 public:
  copy_watch(const std::vector<std::unique_ptr<copy_state>>& copies, bool show_progress)
      : copies_(copies), show_progress_(show_progress) {}

  // Waits until every copy has passed `reached`.
  void wait_for(int reached);

 private:
  const std::vector<std::unique_ptr<copy_state>>& copies_;
  bool show_progress_;
  copy_clock::time_point next_update_ = copy_clock::now();
};

}  // namespace corvane
