# One layer = one folder with src/, tests/ and bench/. Sources, tests and benchmarks are found by
# globbing, so adding a file never needs an edit here.

# A source file whose unoptimised code is mostly template instances over one large union (the
# engine's events) asks to be compiled optimised in the debug build too, with the line
# "// build: optimised". Unoptimised, each such file kept every copy, move and visit of every
# alternative as its own function with a name kilobytes long: 45-70 MB an object, five times what
# the optimiser leaves, for the same compile time. The warnings only an optimising build gives are
# the ones the optimised builds leave off (see the top CMakeLists.txt).
function(qv_compile_marked_optimised)
  foreach(file ${ARGN})
    file(STRINGS ${file} mark REGEX "^// build: optimised$" LIMIT_COUNT 1)
    if(mark)
      # The precompiled standard headers were compiled unoptimised, which such a file cannot use.
      set_source_files_properties(${file} PROPERTIES SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS
        "$<$<CONFIG:Debug>:-O1;-Wno-maybe-uninitialized;-Wno-restrict>")
    endif()
  endforeach()
endfunction()

# qv_layer(NAME name DEPS dep... [EXCLUDE regex] [SPLIT LIBRARIES name=folder,folder ...]): the
# library target of a layer from <layer>/src/**.cpp, less the files whose path matches EXCLUDE.
#
# SPLIT, in a build of shared libraries (the test build): one shared library (layer_name) per
# entry of LIBRARIES, made of the sources under the top folders of src/ the entry names, and
# `name` an interface target that links them all. A single library of a large layer took the
# linker more memory than a laptop spares a job (1.3 GB for the application's); one of these takes
# a fraction of it. The entries are given bottom up and each library links the ones before it with
# no undefined symbol left: one that calls a library above it does not link, so their order is the
# layer's own ladder. A source under a folder no entry names stops the configuration. In a static
# build the layer stays one archive. `${name}_library_of_<folder>` names the library that holds a
# folder.
function(qv_layer)
  cmake_parse_arguments(L "SPLIT" "NAME;EXCLUDE" "DEPS;LIBRARIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  qv_compile_marked_optimised(${sources})
  if(NOT sources)
    add_library(${L_NAME} INTERFACE)
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
  elseif(L_SPLIT AND QV_LIBRARY_KIND STREQUAL "SHARED")
    set(placed)
    set(below)
    add_library(${L_NAME} INTERFACE)
    foreach(group ${L_LIBRARIES})
      string(REPLACE "=" ";" group "${group}")
      list(GET group 0 group_name)
      list(GET group 1 group_folders)
      string(REPLACE "," ";" group_folders "${group_folders}")
      set(library ${L_NAME}_${group_name})
      set(group_sources)
      foreach(source ${sources})
        file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR}/src ${source})
        string(REGEX REPLACE "/.*" "" top "${relative}")
        if(top IN_LIST group_folders)
          list(APPEND group_sources ${source})
        endif()
      endforeach()
      list(APPEND placed ${group_sources})
      foreach(folder ${group_folders})
        set(${L_NAME}_library_of_${folder} ${library} PARENT_SCOPE)
      endforeach()
      if(NOT group_sources)
        continue()
      endif()
      add_library(${library} SHARED ${group_sources})
      target_link_libraries(${library} PUBLIC ${below} ${L_DEPS})
      target_link_options(${library} PRIVATE -Wl,--no-undefined)
      target_link_libraries(${L_NAME} INTERFACE ${library})
      set(below ${library})
    endforeach()
    list(REMOVE_ITEM sources ${placed})
    if(sources)
      list(GET sources 0 stray)
      message(FATAL_ERROR "${stray} lies in a folder that no library of ${L_NAME} names")
    endif()
  else()
    add_library(${L_NAME} ${QV_LIBRARY_KIND} ${sources})
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  endif()
endfunction()
# qv_tests(LAYER name [MAIN source] [LIBS lib...]): one test executable per tests/*_test.cpp (one
# or more ctest entries, see below); files in
# tests/support/ are shared helpers, compiled once into a library every test of the layer links.
# MAIN is the layer's own test main (the application's hands its wiring over before the first
# test, as its start-up does); without one, GoogleTest's. A test file with the line
# "// test main: its own" defines main itself.
function(qv_tests)
  cmake_parse_arguments(T "" "LAYER;MAIN" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
  qv_compile_marked_optimised(${tests} ${support})
  set(defs
    QV_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # The shared helpers are compiled once per layer, not once per test.
  set(support_lib)
  if(support)
    set(support_lib ${T_LAYER}_test_support)
    add_library(${support_lib} ${QV_LIBRARY_KIND} ${support})
    target_link_libraries(${support_lib} PUBLIC ${T_LAYER} ${T_LIBS} GTest::gtest GTest::gmock)
    target_compile_definitions(${support_lib} PRIVATE ${defs})
  endif()
  set(test_main GTest::gtest_main)
  if(T_MAIN)
    set(test_main ${T_LAYER}_test_main)
    add_library(${test_main} OBJECT ${T_MAIN})
    target_link_libraries(${test_main} PRIVATE ${T_LAYER} GTest::gtest)
  endif()
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${T_LAYER}_${stem})
    add_executable(${target} ${test})
    file(STRINGS ${test} own_main_line REGEX "^// test main: its own$" LIMIT_COUNT 1)
    set(main_of_test ${test_main})
    if(own_main_line)
      set(main_of_test)
    endif()
    target_link_libraries(${target} PRIVATE ${support_lib} ${T_LAYER} ${T_LIBS} GTest::gtest GTest::gmock ${main_of_test})
    target_compile_definitions(${target} PRIVATE ${defs})
    # A long test file asks for shards with the line "// ctest shards: N": ctest then runs N
    # entries side by side, each running every N-th test case (GoogleTest's own sharding).
    file(STRINGS ${test} shard_line REGEX "^// ctest shards: [0-9]+$" LIMIT_COUNT 1)
    if(shard_line)
      string(REGEX REPLACE "^.*: " "" shards "${shard_line}")
      math(EXPR last "${shards} - 1")
      foreach(index RANGE ${last})
        add_test(NAME ${target}_${index} COMMAND ${target})
        set_tests_properties(${target}_${index} PROPERTIES
          ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
      endforeach()
    else()
      add_test(NAME ${target} COMMAND ${target})
    endif()
    # A test that drives an outside program which starves beside a full machine asks to run with
    # no other test beside it, with the line "// ctest: run alone".
    file(STRINGS ${test} alone_line REGEX "^// ctest: run alone$" LIMIT_COUNT 1)
    if(alone_line)
      set_tests_properties(${target} PROPERTIES RUN_SERIAL ON)
    endif()
  endforeach()
endfunction()

# qv_benchmarks(LAYER name [MAIN source] [LIBS lib...]): one benchmark executable per
# bench/*.cpp. MAIN, as for the tests, is the layer's own main; without one, each file has its own
# (BENCHMARK_MAIN). With one, a file with the line "// bench main: its own" still has its own.
function(qv_benchmarks)
  cmake_parse_arguments(B "" "LAYER;MAIN" "LIBS" ${ARGN})
  if(NOT QV_BENCH)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  set(bench_main)
  if(B_MAIN)
    set(bench_main ${B_LAYER}_bench_main)
    add_library(${bench_main} OBJECT ${B_MAIN})
    target_link_libraries(${bench_main} PRIVATE ${B_LAYER} benchmark::benchmark)
  endif()
  foreach(bench ${benches})
    get_filename_component(stem ${bench} NAME_WE)
    set(target bench_${B_LAYER}_${stem})
    add_executable(${target} ${bench})
    file(STRINGS ${bench} own_main_line REGEX "^// bench main: its own$" LIMIT_COUNT 1)
    set(main_of_bench ${bench_main})
    if(own_main_line)
      set(main_of_bench)
    endif()
    target_link_libraries(${target} PRIVATE ${B_LAYER} ${B_LIBS} benchmark::benchmark ${main_of_bench})
    target_compile_definitions(${target} PRIVATE
      QV_BENCH_DATA="${CMAKE_CURRENT_SOURCE_DIR}/bench/data"
      QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    # `make bench` builds this target alone: the benchmarks, not every test a second time.
    if(NOT TARGET benchmarks)
      add_custom_target(benchmarks)
    endif()
    add_dependencies(benchmarks ${target})
  endforeach()
endfunction()

# qv_link_lazily(TARGET imported PATTERN regex): a pkg-config target keeps its headers but no
# longer links the libraries whose names match: the program opens them at their first use instead
# (platform/src/lazy_library.h), and the functions it calls are platform's of the same names.
function(qv_link_lazily)
  cmake_parse_arguments(L "" "TARGET;PATTERN" "" ${ARGN})
  get_target_property(links ${L_TARGET} INTERFACE_LINK_LIBRARIES)
  list(FILTER links EXCLUDE REGEX "${L_PATTERN}")
  set_target_properties(${L_TARGET} PROPERTIES INTERFACE_LINK_LIBRARIES "${links}")
endfunction()
