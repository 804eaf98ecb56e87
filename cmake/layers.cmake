# One layer = one folder with src/, tests/ and bench/. Sources, tests and benchmarks are found by
# globbing, so adding a file never needs an edit here.

# qv_layer(NAME name DEPS dep...): the library target of a layer from <layer>/src/**.cpp.
function(qv_layer)
  cmake_parse_arguments(L "" "NAME" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(sources)
    add_library(${L_NAME} ${QV_LIBRARY_KIND} ${sources})
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
  else()
    add_library(${L_NAME} INTERFACE)
    target_link_libraries(${L_NAME} INTERFACE ${L_DEPS})
  endif()
endfunction()

# qv_tests(LAYER name [LIBS lib...]): one test executable per tests/*_test.cpp; files in
# tests/support/ are shared helpers, compiled once into a library every test of the layer links.
function(qv_tests)
  cmake_parse_arguments(T "" "LAYER" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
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
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${T_LAYER}_${stem})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${support_lib} ${T_LAYER} ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE ${defs})
    add_test(NAME ${target} COMMAND ${target})
  endforeach()
endfunction()

# qv_benchmarks(LAYER name [LIBS lib...]): one benchmark executable per bench/*.cpp.
function(qv_benchmarks)
  cmake_parse_arguments(B "" "LAYER" "LIBS" ${ARGN})
  if(NOT QV_BENCH)
    return()
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  foreach(bench ${benches})
    get_filename_component(stem ${bench} NAME_WE)
    set(target bench_${B_LAYER}_${stem})
    add_executable(${target} ${bench})
    target_link_libraries(${target} PRIVATE ${B_LAYER} ${B_LIBS} benchmark::benchmark)
    target_compile_definitions(${target} PRIVATE
      QV_BENCH_DATA="${CMAKE_CURRENT_SOURCE_DIR}/bench/data"
      QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      QV_BUILD_DIR="${CMAKE_BINARY_DIR}")
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  endforeach()
endfunction()
