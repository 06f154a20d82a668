# zemv_add_test(NAME SOURCES a.cpp b.cpp LIBS zemv_core ...)
# One QtTest binary per unit; every test runs offscreen and with a short timeout.
function(zemv_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zemv_testsupport ${T_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEMV_SHARED_DIR=${PROJECT_SOURCE_DIR}/../shared")
endfunction()
