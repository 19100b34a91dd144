# One CTest test per Google Test suite of a test program.
#
# A test process of the sanitized build spends most of a second starting (loading and relocating
# the libraries, mapping the sanitizers' shadow memory), far more than most single tests take, so
# each suite runs in one process: every test still runs and reports by name in the output, but
# the start is paid a few hundred times instead of for every test. The suites are listed when
# CTest starts (the program's own --gtest_list_tests), again only after the program was rebuilt.
#
#   korvinel_add_test_suites(<target> [ENVIRONMENT <var=value>...])
function(korvinel_add_test_suites target)
  cmake_parse_arguments(arg "" "" "ENVIRONMENT" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KORVINEL_SUITE_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(KORVINEL_SUITE_LIST [==[${list_file}]==])
set(KORVINEL_SUITE_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
if(NOT EXISTS \"\${KORVINEL_SUITE_LIST}\" OR \"\${KORVINEL_SUITE_PROGRAM}\" IS_NEWER_THAN \"\${KORVINEL_SUITE_LIST}\")
  include([==[${CMAKE_SOURCE_DIR}/cmake/ListTestSuites.cmake]==])
endif()
include(\"\${KORVINEL_SUITE_LIST}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
