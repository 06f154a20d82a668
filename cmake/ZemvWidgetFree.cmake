# The layers below the windows must not link Qt Widgets. At configure time
# the link closure of every widget-free target is written to a file; the
# test widget_free_targets reads them and fails when Qt6::Widgets is in one.
# zemvreport_without_widgets checks the built binary itself with ldd.

function(zemv_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
    if(t MATCHES "^\\$<" OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(imported ${t} IMPORTED)
      if(NOT imported)
        list(APPEND props LINK_LIBRARIES)
      endif()
    endif()
    foreach(p ${props})
      get_target_property(libs ${t} ${p})
      if(libs)
        list(APPEND queue ${libs})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(zemv_check_widget_free)
  set(dir ${PROJECT_BINARY_DIR}/widgetfree)
  file(REMOVE_RECURSE ${dir})
  foreach(target ${ARGN})
    if(TARGET ${target})
      zemv_link_closure(${target} closure)
      list(JOIN closure "\n" text)
      file(WRITE ${dir}/${target}.txt "${text}\n")
    endif()
  endforeach()
  add_test(NAME widget_free_targets
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -P ${PROJECT_SOURCE_DIR}/cmake/CheckWidgetFree.cmake)
  if(TARGET zemvreport)
    add_test(NAME zemvreport_without_widgets
      COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:zemvreport> -P ${PROJECT_SOURCE_DIR}/cmake/CheckWidgetFree.cmake)
  endif()
endfunction()

# Nothing below the C interface reads the host's engine or a process-wide log
# folder: checked over the sources themselves, so a new file is covered too.
function(zemv_check_session_state)
  add_test(NAME session_state_layers
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckSessionState.cmake)
endfunction()
