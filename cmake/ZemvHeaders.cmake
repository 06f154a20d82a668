# zemv_publish_headers(<target>)
#
# A library's public include path holds its own headers and nothing else:
# they are linked into <build>/headers/<target>/<folder under src>/, so
# `#include "core/result.h"` resolves in any target that links zemv_report
# (directly or through its dependencies) and fails to compile in every other.
# Private headers (*_p.h) are included by bare name inside their folder; a
# white-box test reaches them through <target>_internals, an interface
# library that only tests link.
function(zemv_publish_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^\\.\\.")
    message(FATAL_ERROR "zemv_publish_headers(${target}): ${CMAKE_CURRENT_SOURCE_DIR} is not under src/")
  endif()
  set(root ${PROJECT_BINARY_DIR}/headers/${target})
  set(internals ${PROJECT_BINARY_DIR}/headers/${target}_internals)
  file(REMOVE_RECURSE ${root} ${internals})
  file(MAKE_DIRECTORY ${root}/${folder})
  # Globbed so a header added to the folder is published at the next build.
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(private ${headers})
  list(FILTER private INCLUDE REGEX "_p\\.h$")
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    if(NOT name MATCHES "_p\\.h$")
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endif()
    # The internals folder holds every header of the folder, so that a private
    # header finds its neighbours by bare name there too.
    if(private)
      file(MAKE_DIRECTORY ${internals}/${folder})
      file(CREATE_LINK ${header} ${internals}/${folder}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  if(private)
    add_library(${target}_internals INTERFACE)
    target_include_directories(${target}_internals INTERFACE ${internals})
    target_link_libraries(${target}_internals INTERFACE ${target})
  endif()
endfunction()

# zemv_publish_header_folders(<target> <folder>...)
#
# The same for a library made of several folders (the report engine: model,
# format, expression, ...): each folder's public headers are published under
# <folder under src>/<folder>/, so an include names the part a header belongs
# to. Inside the library, and for white-box tests through <target>_internals,
# private headers are still found by bare name from any of its folders.
function(zemv_publish_header_folders target)
  file(RELATIVE_PATH base ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/headers/${target})
  set(internals ${PROJECT_BINARY_DIR}/headers/${target}_internals)
  file(REMOVE_RECURSE ${root} ${internals})
  set(bare)
  foreach(sub ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
    list(APPEND bare ${dir})
    file(MAKE_DIRECTORY ${root}/${base}/${sub} ${internals}/${base}/${sub})
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      if(NOT name MATCHES "_p\\.h$")
        file(CREATE_LINK ${header} ${root}/${base}/${sub}/${name} SYMBOLIC)
      endif()
      file(CREATE_LINK ${header} ${internals}/${base}/${sub}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${bare})
  add_library(${target}_internals INTERFACE)
  target_include_directories(${target}_internals INTERFACE ${internals} ${bare})
  target_link_libraries(${target}_internals INTERFACE ${target})
endfunction()

# zemv_check_include_paths()
#
# Fails the configuration when any target of the project (libraries, tools,
# tests) puts the whole source tree on its include path, which would let it
# include any layer.
function(zemv_check_include_paths)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_directory_property(sub DIRECTORY ${dir} SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      foreach(p INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(paths ${target} ${p})
        if(paths AND "${PROJECT_SOURCE_DIR}/src" IN_LIST paths)
          message(FATAL_ERROR "${target} puts all of src/ on its include path; "
                              "link the library whose header it needs instead")
        endif()
      endforeach()
    endforeach()
  endwhile()
endfunction()
