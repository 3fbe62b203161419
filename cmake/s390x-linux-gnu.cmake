# Linux on IBM Z, big-endian, with IBM's own floating-point unit
# (Debian: g++-s390x-linux-gnu, qemu-user).
set(CORVANE_CROSS_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
