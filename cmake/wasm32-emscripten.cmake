# WebAssembly with Debian's emscripten (Debian: emscripten, binaryen); the
# programs and the tests run under Node.js.  Builds on emscripten's own
# toolchain file, which finds its compilers and its prebuilt library cache.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)  # else the build takes it for x86 and adds -msse2
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Node.js 20 does not search Debian's JavaScript modules by itself: the
# linker's JavaScript optimiser needs them, and so does the programs' loader.
set(CMAKE_C_LINKER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)
find_program(CORVANE_NODE node NO_CMAKE_FIND_ROOT_PATH)
if(CORVANE_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env NODE_PATH=/usr/share/nodejs ${CORVANE_NODE}
      CACHE STRING "Runs a program of this build" FORCE)
endif()
