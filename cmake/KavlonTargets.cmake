# kavlon_record_layer(<folder under src> <target> <deps>...)
# Notes which targets a source folder's code may use, for the include-layers test: the build
# itself lets every library see every header, so that test is what keeps the layers honest.
function(kavlon_record_layer folder target)
  string(JOIN " " line ${folder} ${target} ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KAVLON_LAYERS "${line}")
endfunction()

# Writes the recorded layers to <build>/layers.txt, one folder per line: folder, target, deps.
function(kavlon_write_layers)
  get_property(layers GLOBAL PROPERTY KAVLON_LAYERS)
  string(JOIN "\n" text ${layers})
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${text}\n")
endfunction()

# kavlon_library(<name> [RECURSE] [DEPS <targets>...])
# Declares kavlon_<name> from every .cpp in the calling folder (and, with RECURSE, in the
# folders below it: a room whose parts have folders of their own, such as one file per
# settings page); includes are spelled from src/ ("config/app_config.h"). A folder without
# sources yet becomes an INTERFACE library.
function(kavlon_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  kavlon_record_layer(${folder} kavlon_${name} ${ARG_DEPS})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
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

# kavlon_tests(<folder> [DEPS <targets>...] [WINDOW_TESTS <gtest pattern>])
# One GoogleTest executable test_<folder> from every .cpp in tests/<folder>; each test case is
# registered with CTest. KAVLON_TEST_DATA points at tests/data, KAVLON_SOURCE_DIR at the tree.
# WINDOW_TESTS names the cases that open a real window: they run on a private Xvfb server,
# without leak checking (Mesa unloads its driver with allocations whose stacks no suppression
# can name; the headless cases still check our code for leaks), as two CTest entries: one on
# a desktop OpenGL context through GLX, one on an OpenGL ES 3 context through EGL
# (KAVLON_GLES=1, SDL_VIDEO_X11_FORCE_EGL=1), as on a device without desktop OpenGL.
# WINDOW_SHARDS n splits each of the two into n entries (<folder>_windows_under_xvfb_<i>,
# ..._gles_<i>, GoogleTest's own sharding), so a folder with many slow window cases runs them
# side by side rather than as one long entry.
function(kavlon_tests name)
  cmake_parse_arguments(ARG "" "WINDOW_TESTS;WINDOW_SHARDS" "DEPS;PROPERTIES" ${ARGN})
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
    if(ARG_WINDOW_TESTS)
      gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120 TEST_FILTER "-${ARG_WINDOW_TESTS}"
                           PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
      find_program(XVFB_RUN xvfb-run REQUIRED)
      set(shards 1)
      if(ARG_WINDOW_SHARDS)
        set(shards ${ARG_WINDOW_SHARDS})
      endif()
      math(EXPR last_shard "${shards} - 1")
      set(window_env "ASAN_OPTIONS=detect_leaks=0" "LIBGL_ALWAYS_SOFTWARE=1")
      foreach(variant IN ITEMS gl gles)
        set(entry ${name}_windows_under_xvfb)
        set(env ${window_env})
        if(variant STREQUAL "gles")
          string(APPEND entry "_gles")
          list(APPEND env "KAVLON_GLES=1" "SDL_VIDEO_X11_FORCE_EGL=1")
        endif()
        foreach(shard RANGE ${last_shard})
          set(test ${entry})
          set(test_env ${env})
          if(shards GREATER 1)
            string(APPEND test "_${shard}")
            list(APPEND test_env "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
          endif()
          add_test(NAME ${test}
                   COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:test_${name}>
                           --gtest_filter=${ARG_WINDOW_TESTS})
          set_tests_properties(${test} PROPERTIES TIMEOUT 600 ENVIRONMENT "${test_env}")
        endforeach()
      endforeach()
    else()
      gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300 ${ARG_PROPERTIES})
    endif()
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
