# Linux on another processor with Debian's GNU cross toolchain for
# ${CORVANE_CROSS_PROCESSOR}-linux-gnu (g++-<triple> and its libc6-dev-*-cross);
# the tests run under qemu-user's emulator of that processor with the
# toolchain's sysroot.  Included by the toolchain file of each processor.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CORVANE_CROSS_PROCESSOR})
set(CMAKE_C_COMPILER ${CORVANE_CROSS_PROCESSOR}-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${CORVANE_CROSS_PROCESSOR}-linux-gnu-g++)
set(CORVANE_SYSROOT /usr/${CORVANE_CROSS_PROCESSOR}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${CORVANE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(CORVANE_QEMU qemu-${CORVANE_CROSS_PROCESSOR} NO_CMAKE_FIND_ROOT_PATH)
if(CORVANE_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVANE_QEMU} -L ${CORVANE_SYSROOT})
endif()
