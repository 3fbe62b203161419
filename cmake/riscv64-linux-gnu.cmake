# Linux RISC-V, 64 bits, RV64GC (Debian: g++-riscv64-linux-gnu, qemu-user).
set(CORVANE_CROSS_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
