# cmake -DROOT=<source tree> -P CheckSessionState.cmake
#
# Everything below the C interface works in the session it is handed: only
# the exports (src/engine/exports.cpp, the export entry points of
# src/engine/ui) and the engine object itself reach the host's engine
# through TZemvEngine::instance(), and nothing anywhere keeps a log folder
# for the whole process. The test session_state_layers fails, naming file
# and line, when a source file does otherwise.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "ROOT not given")
endif()

# Files allowed to call TZemvEngine::instance().
set(engine_entry_points
  src/engine/exports.cpp
  src/engine/zemvengine.cpp
  src/engine/zemvengine.h
)

file(GLOB_RECURSE sources RELATIVE ${ROOT}
  ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/apps/*.cpp ${ROOT}/apps/*.h)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${ROOT}/src and ${ROOT}/apps")
endif()

set(bad "")
set(checked 0)
foreach(f ${sources})
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${ROOT}/${f} lines)
  set(n 0)
  set(entry FALSE)
  if(f IN_LIST engine_entry_points OR f MATCHES "^src/engine/ui/")
    set(entry TRUE)
  endif()
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(NOT entry AND line MATCHES "TZemvEngine::instance[ \t]*\\(")
      list(APPEND bad "${f}:${n}: reads the host's engine, take the session as a parameter")
    endif()
    if(line MATCHES "Logs::(setBaseFolder|baseFolder|reportsFolder|errorLog|logSQL|errorLogPath|sqlLogPath)[ \t]*\\(")
      list(APPEND bad "${f}:${n}: process-wide log folder, log through the session's LogSink")
    endif()
  endforeach()
endforeach()

if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "process-wide state below the C interface:\n${text}")
endif()
message(STATUS "${checked} files use the session they are given")
