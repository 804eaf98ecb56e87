# The standard library's headers are most of what every file of the project parses (some 100,000
# of a test's 180,000 lines), so they are precompiled once and every target reuses the result.
#
# The compiler cache cannot share a precompiled header between build trees, so a build with a
# compiler launcher (ccache) leaves it off unless asked; a fresh clone's `make test` has it on.
set(qv_pch_default ON)
if(CMAKE_CXX_COMPILER_LAUNCHER OR DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  set(qv_pch_default OFF)
endif()
option(QV_PCH "Precompile the standard headers once for every target" ${qv_pch_default})

set(qv_std_headers
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <expected> <filesystem> <functional>
  <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <thread> <unordered_map>
  <utility> <variant> <vector>)

# One header serves every target only where all compile alike: in the build of shared libraries
# the executables are compiled position-independent too.
if(QV_PCH AND QV_LIBRARY_KIND STREQUAL "SHARED")
  add_compile_options(-fPIC)
endif()
# Some libraries' flags define _REENTRANT (an old name for what -pthread already means), which a
# header precompiled without it refuses; it is defined everywhere instead.
if(QV_PCH)
  add_compile_definitions(_REENTRANT)
endif()

function(qv_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qv_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every layer is added: every target that compiles C++ reuses the one header.
function(qv_precompile_standard_headers)
  if(NOT QV_PCH)
    return()
  endif()
  add_library(qv_std_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/std_pch.cpp)
  foreach(header ${qv_std_headers})
    target_precompile_headers(qv_std_pch PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${header}>)
  endforeach()
  qv_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       OR target STREQUAL "qv_std_pch")
      continue()
    endif()
    # In the static build a target compiled position-independent (the demo's view, which the
    # shared test helpers take in) cannot use the header compiled without it.
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(pic AND NOT QV_LIBRARY_KIND STREQUAL "SHARED")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(sources)
      target_precompile_headers(${target} REUSE_FROM qv_std_pch)
    endif()
  endforeach()
endfunction()
