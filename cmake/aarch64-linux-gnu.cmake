# Linux AArch64 (Debian: g++-aarch64-linux-gnu, qemu-user).
set(CORVANE_CROSS_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
