# The layers of the program, each folder a static library that may use only
# the folders below it.  The configuration stops on an include that reaches
# up or sideways, so the layers hold in every file and not only at link time:
# every quoted include names a layer's folder (no "../", however it is
# indented), every library links only layers its row allows, and only
# system/ talks to the platform by its headers and macros.
set(CORVANE_LAYERS
  "status:"
  "engine:status"
  "system:status"
  "files:system,status"
  "text:system,status"
  "history:text,files,system,engine,status"
  "verify:text,files,system,engine,status"
  "rules:verify,text,engine,status"
  "report:history,text,files,system,engine,status"
  "run:rules,report,verify,history,text,files,system,engine,status"
  "web:rules,report,verify,history,text,files,system,engine,status")

# The headers with a ".h" that a layer above system/ may include: the
# kernels' instruction sets, and the module's entry points in the page.
set(CORVANE_LAYER_C_HEADERS
  "engine:emmintrin.h,xmmintrin.h,smmintrin.h,immintrin.h,arm_neon.h,wasm_simd128.h"
  "web:emscripten/emscripten.h")

# The macros that tell the platform, which only system/ tests.
set(CORVANE_PLATFORM_MACROS _WIN32 _WIN64 __EMSCRIPTEN__ __EMSCRIPTEN_PTHREADS__ __linux__ __APPLE__ __unix__
    __MINGW32__ __MINGW64__ _MSC_VER __GLIBC__ __CYGWIN__ __FreeBSD__)

# The value of `key` in a list of "key:a,b,c" rows, as a list.
function(corvane_layer_row rows key result)
  set(found "")
  foreach(row IN LISTS rows)
    string(REPLACE ":" ";" parts "${row}")
    list(GET parts 0 name)
    list(LENGTH parts count)
    if(name STREQUAL key AND count GREATER 1)
      list(GET parts 1 found)
      string(REPLACE "," ";" found "${found}")
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

# The layer a library of the program belongs to: corvane_engine_portable is
# engine's; nothing for another target or a variable.
function(corvane_layer_of_library library folders result)
  set(found "")
  foreach(folder IN LISTS folders)
    if(library MATCHES "^corvane_${folder}(_[a-z0-9_]+)?$")
      set(found ${folder})
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()

function(corvane_check_includes folder allowed c_headers folders)
  file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.hpp
       ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.inc)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(path ${CMAKE_MATCH_1})
        if(NOT path MATCHES "^[a-z_]+(/[A-Za-z0-9_.]+)+$" OR path MATCHES "\\.\\.")
          message(FATAL_ERROR "${source}: an include names a layer's folder and a file in it (${line})")
        endif()
        string(REGEX REPLACE "/.*" "" used "${path}")
        if(NOT used IN_LIST folders)
          message(FATAL_ERROR "${source}: ${used}/ is no layer (${line})")
        endif()
        if(NOT used IN_LIST allowed)
          message(FATAL_ERROR "${source}: ${folder}/ may not include ${used}/ (${line})")
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(header ${CMAKE_MATCH_1})
        if(NOT folder STREQUAL "system" AND header MATCHES "\\.h$" AND NOT header IN_LIST c_headers)
          message(FATAL_ERROR "${source}: ${folder}/ may not include the platform's <${header}>: system/ talks to it")
        endif()
      else()
        message(FATAL_ERROR "${source}: an include of a header named by a macro escapes the layer check (${line})")
      endif()
    endforeach()
    if(NOT folder STREQUAL "system")
      file(STRINGS ${source} conditions REGEX "^[ \t]*#[ \t]*(if|elif|ifdef|ifndef)")
      foreach(line IN LISTS conditions)
        foreach(macro IN LISTS CORVANE_PLATFORM_MACROS)
          if(line MATCHES "(^|[^A-Za-z0-9_])${macro}([^A-Za-z0-9_]|$)")
            message(FATAL_ERROR "${source}: ${folder}/ may not test the platform's ${macro}: system/ does (${line})")
          endif()
        endforeach()
      endforeach()
    endif()
  endforeach()
endfunction()

# Each target_link_libraries of the folder's CMakeLists.txt names only the
# libraries of its own layer and the layers its row allows.
function(corvane_check_links folder allowed folders)
  set(lists ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
  if(NOT EXISTS ${lists})
    return()
  endif()
  file(READ ${lists} text)
  string(REGEX MATCHALL "target_link_libraries[ \t]*\\([^)]*\\)" calls "${text}")
  foreach(call IN LISTS calls)
    string(REGEX REPLACE "^target_link_libraries[ \t]*\\(|\\)$" "" arguments "${call}")
    string(REGEX REPLACE "[ \t\r\n]+" ";" arguments "${arguments}")
    list(REMOVE_ITEM arguments "")
    list(POP_FRONT arguments target)
    foreach(library IN LISTS arguments)
      corvane_layer_of_library(${library} "${folders}" used)
      if(used AND NOT used IN_LIST allowed)
        message(FATAL_ERROR "${lists}: ${folder}/ may not link ${library}, a library of ${used}/ (${call})")
      endif()
    endforeach()
  endforeach()
endfunction()

function(corvane_check_layers)
  set(folders "")
  foreach(layer IN LISTS CORVANE_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${layer}")
    list(APPEND folders ${folder})
  endforeach()
  foreach(folder IN LISTS folders)
    corvane_layer_row("${CORVANE_LAYERS}" ${folder} below)
    set(allowed ${folder} ${below})
    corvane_layer_row("${CORVANE_LAYER_C_HEADERS}" ${folder} c_headers)
    corvane_check_includes(${folder} "${allowed}" "${c_headers}" "${folders}")
    corvane_check_links(${folder} "${allowed}" "${folders}")
  endforeach()
endfunction()
