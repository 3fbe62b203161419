# The layers of the program, each folder a static library that may use only
# the folders below it.  The configuration stops on an include that reaches
# up or sideways, so the layers hold in every file and not only at link time.
set(CORVANE_LAYERS
  "status:"
  "engine:status"
  "system:status"
  "text:system,status"
  "history:text,system,engine,status"
  "verify:text,system,engine,status"
  "report:history,text,system,engine,status"
  "rules:verify,history,text,engine,status"
  "run:rules,report,verify,history,text,system,engine,status"
  "web:rules,report,verify,history,text,system,engine,status")

function(corvane_check_layers)
  foreach(layer IN LISTS CORVANE_LAYERS)
    string(REPLACE ":" ";" parts "${layer}")
    list(GET parts 0 folder)
    set(allowed ${folder})
    list(LENGTH parts count)
    if(count GREATER 1)
      list(GET parts 1 below)
      string(REPLACE "," ";" below "${below}")
      list(APPEND allowed ${below})
    endif()
    file(GLOB sources ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.hpp)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" used "${line}")
        if(NOT used IN_LIST allowed)
          message(FATAL_ERROR "${source}: ${folder}/ may not include ${used}/ (${line})")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
