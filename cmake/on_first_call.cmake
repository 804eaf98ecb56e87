# qv_link_on_first_call(TARGET executable LIBRARIES file...): the executable links, in place of
# the shared LIBRARIES (given as files, opened in their order), stubs of every function they
# export (cmake/library_stubs.cmake), and opens them at the first call of one
# (ui/src/text_libraries.h). The libraries stay on its link line, but the linker keeps only those
# it still needs: a function without a stub brings its library back.
#
# In a build of shared libraries (the test build) the layers link the libraries themselves, so
# the program is linked as any other.
function(qv_link_on_first_call)
  cmake_parse_arguments(L "" "TARGET" "LIBRARIES" ${ARGN})
  if(NOT QV_LIBRARY_KIND STREQUAL "STATIC" OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    return()
  endif()
  set(links ${L_LIBRARIES})
  set(stubs ${CMAKE_CURRENT_BINARY_DIR}/${L_TARGET}_library_stubs.s)
  add_custom_command(
    OUTPUT ${stubs}
    COMMAND ${CMAKE_COMMAND} "-DLIBRARIES=${links}" -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DRESOLVER=qv_stub_function -DOUTPUT=${stubs} -P ${CMAKE_SOURCE_DIR}/cmake/library_stubs.cmake
    DEPENDS ${links} ${CMAKE_SOURCE_DIR}/cmake/library_stubs.cmake
    COMMENT "Stubs of the libraries ${L_TARGET} opens at their first call"
    VERBATIM)
  set_source_files_properties(${stubs} PROPERTIES LANGUAGE ASM)
  target_sources(${L_TARGET} PRIVATE ${stubs})
  target_link_options(${L_TARGET} PRIVATE LINKER:--as-needed)
endfunction()
