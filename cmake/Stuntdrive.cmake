# Shared build settings and the helpers every module uses.

add_library(sd_options INTERFACE)
target_compile_options(sd_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(SD_WERROR)
  target_compile_options(sd_options INTERFACE -Werror)
endif()
if(SD_SANITIZE)
  target_compile_options(sd_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(sd_options INTERFACE -fsanitize=address,undefined)
endif()
if(SD_FUZZ)
  target_compile_options(sd_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                              -fno-omit-frame-pointer)
  target_link_options(sd_options INTERFACE -fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)

# sd_module(NAME [DEPS ...]): a static library of the .cpp files in the current folder.
function(sd_module name)
  cmake_parse_arguments(M "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT M_SOURCES)
    file(GLOB M_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC sd_options ${M_DEPS})
endfunction()

# sd_test(NAME [DEPS ...] [LABEL unit]): a GoogleTest binary of the .cpp files in the current folder.
function(sd_test name)
  cmake_parse_arguments(T "" "LABEL" "DEPS;SOURCES" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE sd_options ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests that load the game's own scenes and templates read them from the build's assets folder.
  target_compile_definitions(${name} PRIVATE SD_ASSETS_DIR="${SD_ASSETS_DIR}")
  add_dependencies(${name} sd_assets)
  gtest_discover_tests(${name} PROPERTIES LABELS ${T_LABEL} DISCOVERY_TIMEOUT 60)
endfunction()

# sd_fuzz(NAME SOURCES ... DEPS ... [CORPUS dir...] [SECONDS n] [DICT file] [MAX_LEN bytes]): a libFuzzer
# target, run briefly by ctest. Its seeds are the files in the CORPUS folders and their subfolders; what it
# finds goes to the build folder. DICT and MAX_LEN go to libFuzzer as -dict and -max_len.
function(sd_fuzz name)
  cmake_parse_arguments(F "" "SECONDS;DICT;MAX_LEN" "CORPUS;DEPS;SOURCES" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  set(extra "")
  if(F_DICT)
    string(APPEND extra " -dict=${F_DICT}")
  endif()
  if(F_MAX_LEN)
    string(APPEND extra " -max_len=${F_MAX_LEN}")
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE sd_options ${F_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets ${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  string(JOIN " " seeds ${F_CORPUS})
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   sh -c "mkdir -p ${work} && $<TARGET_FILE:${name}> -max_total_time=${F_SECONDS} -timeout=10 -print_final_stats=1 -rss_limit_mb=2048${extra} ${work} ${seeds}")
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
