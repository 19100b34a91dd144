# Run by CTest (see TestSuites.cmake): lists the suites of KORVINEL_SUITE_PROGRAM and writes one
# add_test per suite to KORVINEL_SUITE_LIST. No suite is given a cost: CTest then orders the
# suites by the times it kept of the runs before (see "test order" in CMakeLists.txt), the longest
# first, which a cost of our own would override.
foreach(pair IN LISTS KORVINEL_SUITE_ENVIRONMENT)
  string(FIND "${pair}" "=" eq)
  string(SUBSTRING "${pair}" 0 ${eq} name)
  math(EXPR value_start "${eq} + 1")
  string(SUBSTRING "${pair}" ${value_start} -1 value)
  set(ENV{${name}} "${value}")
endforeach()
execute_process(COMMAND "${KORVINEL_SUITE_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${KORVINEL_SUITE_PROGRAM} failed (${result}):\n${listing}\n${errors}")
endif()

set(script "")
set(suite "")
macro(flush_suite)
  if(NOT suite STREQUAL "")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${KORVINEL_SUITE_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES"
      " ENVIRONMENT [==[${KORVINEL_SUITE_ENVIRONMENT}]==])\n")
  endif()
endmacro()
# The comments gtest adds (a parameter's or type's printed value) may hold any character; the
# names themselves are identifiers, slashes and digits.
string(REGEX REPLACE "  #[^\n]*" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    flush_suite()
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
flush_suite()
if(script STREQUAL "")
  message(FATAL_ERROR "${KORVINEL_SUITE_PROGRAM} lists no tests")
endif()
file(WRITE "${KORVINEL_SUITE_LIST}" "${script}")
