#include "run/run_flow.hpp"

int main() { return corvane::run_benchmark(); }
