# Compiles the sources of a test program in batches: each batch is a generated source that
# includes a few of them, so that the headers they share are parsed and their templates
# instantiated once per batch (a test source alone spends most of its compile on those).
# cmake/batch_sources.py chooses the batches so that no two sources whose file-scope helpers
# would meet share one, and writes them with the sources' paths under tests/, so that they read
# the same in every checkout and a compile cache filled by one checkout serves another. Editing a
# test source configures again, as a new helper may change the batches.
#
#   korvinel_batch_sources(<target> <sources per batch> [ROOT <folder>] [ALONE <source>...])
#
# ROOT is the folder the batches name their sources under (tests/ by default; it must be on the
# target's include path). Sources listed after ALONE keep their own compiler run (a source with
# definitions of its own).
function(korvinel_batch_sources target size)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "ROOT" "ALONE")
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${CMAKE_SOURCE_DIR}/tests)
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  foreach(alone IN LISTS ARG_ALONE)
    list(FILTER sources EXCLUDE REGEX "${alone}$")
  endforeach()
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/batch_sources.py ${size}
            ${ARG_ROOT} ${CMAKE_CURRENT_BINARY_DIR}/batches ${target}
            ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src -- ${sources}
    OUTPUT_VARIABLE batches RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Grouping the sources of ${target} failed")
  endif()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
  # A fixture in a source's unnamed namespace is fine in a source compiled alone; GCC warns about
  # it only because the batch includes the source.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${sources} ${CMAKE_SOURCE_DIR}/cmake/batch_sources.py)
endfunction()
