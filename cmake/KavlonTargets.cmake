# kavlon_library(<folder> [DEPS <targets>...])
# Declares kavlon_<folder> from every .cpp in src/<folder>; includes are spelled from src/
# ("config/app_config.h"). A folder without sources yet becomes an INTERFACE library.
function(kavlon_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(kavlon_${name} STATIC ${srcs})
    target_include_directories(kavlon_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kavlon_${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(kavlon_${name} INTERFACE)
    target_include_directories(kavlon_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kavlon_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kavlon_tests(<folder> [DEPS <targets>...])
# One GoogleTest executable test_<folder> from every .cpp in tests/<folder>; each test case is
# registered with CTest. KAVLON_TEST_DATA points at tests/data, KAVLON_SOURCE_DIR at the tree.
function(kavlon_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "bench_[^/]*\\.cpp$")
  if(srcs)
    add_executable(test_${name} ${srcs})
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(test_${name} PRIVATE
      KAVLON_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
      KAVLON_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      KAVLON_BINARY_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
  endif()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
  if(benches)
    add_executable(bench_${name} ${benches})
    target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(bench_${name} PRIVATE
      KAVLON_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data" KAVLON_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
endfunction()
