# Compiles the sources of a test program in batches: each batch is a generated source that
# includes a few of them, so that the headers they share are parsed and their templates
# instantiated once per batch (a test source alone spends most of its compile on those).
# cmake/batch_sources.py chooses the batches so that no two sources whose file-scope helpers
# would meet share one, and writes them with the sources' paths under tests/, so that they read
# the same in every checkout and a compile cache filled by one checkout serves another. Editing a
# test source configures again, as a new helper may change the batches.
#
#   korvinel_batch_sources(<target> <sources per batch>)
function(korvinel_batch_sources target size)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/batch_sources.py ${size}
            ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_BINARY_DIR}/batches ${target}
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
