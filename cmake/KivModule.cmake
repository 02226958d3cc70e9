# One static library per module: every .cpp below the module's folder except
# its Tests/ and Platforms/ folders. Tests/*.cpp form the module's GoogleTest
# executable; suites whose name contains "Concurrency" carry the label
# "concurrency" so the thread-sanitizer run can pick them out.

add_library(kiv_options INTERFACE)
target_include_directories(kiv_options INTERFACE
  ${PROJECT_SOURCE_DIR}/Libraries ${PROJECT_SOURCE_DIR})
target_compile_options(kiv_options INTERFACE
  -Wall -Wextra -fno-fast-math
  # No absolute path of the checkout in macros or debug information, so the
  # compiler cache serves a clone in any folder (see CMakeLists.txt).
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=
  -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
if(KIV_WERROR)
  target_compile_options(kiv_options INTERFACE -Werror)
endif()
# g++ 12 at -O3 reports a false overlapping copy inside the standard
# library's string concatenation ("literal" + std::string); no other
# compiler or optimisation level does.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kiv_options INTERFACE $<$<CONFIG:Release>:-Wno-restrict>)
endif()
# RapidJSON's member iterators compare only against their const form, so in
# C++20 a comparison of two non-const iterators also matches the reversed
# candidate, and clang warns at every such comparison in our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(kiv_options INTERFACE -Wno-ambiguous-reversed-operator)
endif()
if(KIV_SANITIZE)
  target_compile_options(kiv_options INTERFACE
    -fsanitize=${KIV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all
    # g++ 12 reports false "maybe uninitialized" paths inside the standard
    # library once sanitizer instrumentation is on; the plain build keeps it.
    -Wno-maybe-uninitialized)
  target_link_options(kiv_options INTERFACE -fsanitize=${KIV_SANITIZE})
endif()
# Every test program links nearly the whole engine, and sanitizer builds
# carry a relocation per instrumented global and check site: packed relative
# relocations and compressed debug sections keep a full build's programs at
# about half their size on disk. Only where the linker knows the options.
include(CheckLinkerFlag)
foreach(flag -Wl,-z,pack-relative-relocs -Wl,--compress-debug-sections=zlib)
  string(MAKE_C_IDENTIFIER "KIV_LINKER_HAS${flag}" known)
  check_linker_flag(CXX "${flag}" ${known})
  if(${known})
    target_link_options(kiv_options INTERFACE ${flag})
  endif()
endforeach()
# A test program's link takes up to about 3 GB of memory: links run at most
# as many at once as the machine has room for, whatever the build's -j
# (KIV_LINK_JOBS sets another number, for builds that share the machine).
cmake_host_system_information(RESULT kiv_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR kiv_links "${kiv_memory_mb} / 3000")
if(kiv_links LESS 1)
  set(kiv_links 1)
endif()
set(KIV_LINK_JOBS "${kiv_links}" CACHE STRING "Links that run at once")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS kiv_link=${KIV_LINK_JOBS})
set(CMAKE_JOB_POOL_LINK kiv_link)
find_package(Threads REQUIRED)
target_link_libraries(kiv_options INTERFACE Threads::Threads)

set_property(GLOBAL PROPERTY KIV_TEST_MODULES "")

# EXCLUDE lists sources (relative to the folder) that belong to another
# module built from the same folder.
function(kiv_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;TEST_LABELS;TEST_ENV;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/(Tests|GpuTests|Platforms)/")
  foreach(src IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${src})
  endforeach()
  # A subfolder with a CMakeLists.txt of its own is a separate module.
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file IN LISTS nested)
    get_filename_component(dir ${file} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${dir}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC kiv_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE kiv_options ${ARG_DEPS})
  endif()
  if(KIV_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/Tests)
    set_property(GLOBAL APPEND PROPERTY KIV_TEST_MODULES ${name})
    set_property(GLOBAL PROPERTY KIV_TEST_DIR_${name} ${CMAKE_CURRENT_SOURCE_DIR}/Tests)
    set_property(GLOBAL PROPERTY KIV_TEST_DEPS_${name} "${ARG_TEST_DEPS}")
    set_property(GLOBAL PROPERTY KIV_TEST_LABELS_${name} "${ARG_TEST_LABELS}")
    set_property(GLOBAL PROPERTY KIV_TEST_ENV_${name} "${ARG_TEST_ENV}")
  endif()
endfunction()

# A test program of its own for tests in DIR that need labels or an
# environment other than their module's: NAME becomes an interface target
# over DEPS and its program NAMETests.
function(kiv_add_test_program name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;TEST_LABELS;TEST_ENV" ${ARGN})
  if(NOT KIV_BUILD_TESTS OR NOT EXISTS ${ARG_DIR})
    return()
  endif()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE kiv_options ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY KIV_TEST_MODULES ${name})
  set_property(GLOBAL PROPERTY KIV_TEST_DIR_${name} ${ARG_DIR})
  set_property(GLOBAL PROPERTY KIV_TEST_DEPS_${name} "")
  set_property(GLOBAL PROPERTY KIV_TEST_LABELS_${name} "${ARG_TEST_LABELS}")
  set_property(GLOBAL PROPERTY KIV_TEST_ENV_${name} "${ARG_TEST_ENV}")
endfunction()

# Test programs of sanitizer builds compile at a lower optimisation level and
# with line tables only (enough for the sanitizers' reports): the sanitizers
# check them as well, and the compiler spends a third of the time on them.
# The libraries keep the build type's level.
set(KIV_SANITIZED_TEST_FLAGS -Og -g1 CACHE STRING "Compile options of test code in sanitizer builds")
function(kiv_test_code target)
  if(KIV_SANITIZE)
    target_compile_options(${target} PRIVATE ${KIV_SANITIZED_TEST_FLAGS})
  endif()
endfunction()

# The precompiled header every test program shares: GoogleTest and the
# standard headers most test files include, parsed once per build.
function(kiv_add_test_headers)
  add_library(KivTestHeaders STATIC ${PROJECT_SOURCE_DIR}/Testing/TestHeaders.cpp)
  target_link_libraries(KivTestHeaders PUBLIC kiv_options GTest::gtest)
  kiv_test_code(KivTestHeaders)
  target_precompile_headers(KivTestHeaders PRIVATE <gtest/gtest.h> <string> <vector> <map> <memory> <functional>)
endfunction()

# The thread-sanitizer run needs only the programs holding concurrency suites:
# the target "concurrency_tests" builds those, and with
# KIV_CONCURRENCY_TESTS_ONLY each program is made of its concurrency test
# files and its support files alone.
option(KIV_CONCURRENCY_TESTS_ONLY "Make the test programs of the concurrency suites only" OFF)
if(KIV_BUILD_TESTS)
  add_custom_target(concurrency_tests)
endif()

# Of the test sources SRCS, those a program is made of: all of them, or with
# KIV_CONCURRENCY_TESTS_ONLY the files naming a concurrency suite and the
# support files (those not ending in Tests.cpp). FOUND tells whether any file
# names a concurrency suite.
function(kiv_test_sources out found)
  set(kept "")
  set(any FALSE)
  foreach(src IN LISTS ARGN)
    if(NOT src MATCHES "Tests\\.cpp$")
      list(APPEND kept ${src})
      continue()
    endif()
    file(STRINGS ${src} hits REGEX "TEST[A-Z_]*\\(.*Concurrency" LIMIT_COUNT 1)
    if(KIV_CONCURRENCY_TESTS_ONLY)
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    endif()
    if(hits)
      set(any TRUE)
    endif()
    if(hits OR NOT KIV_CONCURRENCY_TESTS_ONLY)
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
  set(${found} ${any} PARENT_SCOPE)
endfunction()

# Registers a module's test program with CTest: suites named *Concurrency*
# under the label "concurrency", the rest under LABELS with ENV (not in a
# concurrency-only build). CONCURRENT: the program holds concurrency suites.
function(kiv_register_tests target labels env concurrent)
  kiv_test_code(${target})
  target_link_libraries(${target} PRIVATE KivTestProcessState)
  target_precompile_headers(${target} REUSE_FROM KivTestHeaders)
  if(concurrent)
    add_dependencies(concurrency_tests ${target})
  endif()
  gtest_discover_tests(${target}
    TEST_FILTER "*Concurrency*"
    PROPERTIES LABELS concurrency TIMEOUT 120
    DISCOVERY_TIMEOUT 60)
  if(NOT KIV_CONCURRENCY_TESTS_ONLY)
    gtest_discover_tests(${target}
      TEST_FILTER "-*Concurrency*"
      PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 120
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Test executables are made once every library exists, so a module's tests
# may use Testing/ (which itself links the libraries).
function(kiv_add_module_tests_deferred)
  get_property(modules GLOBAL PROPERTY KIV_TEST_MODULES)
  foreach(name IN LISTS modules)
    get_property(dir GLOBAL PROPERTY KIV_TEST_DIR_${name})
    get_property(deps GLOBAL PROPERTY KIV_TEST_DEPS_${name})
    # Extra labels (such as "gpu") and environment a module's tests need.
    get_property(labels GLOBAL PROPERTY KIV_TEST_LABELS_${name})
    get_property(env GLOBAL PROPERTY KIV_TEST_ENV_${name})
    # One label and one variable each: gtest_discover_tests cannot pass lists.
    if(NOT labels)
      set(labels ${name})
    endif()
    file(GLOB tsrcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    kiv_test_sources(tsrcs concurrent ${tsrcs})
    if(NOT tsrcs OR (KIV_CONCURRENCY_TESTS_ONLY AND NOT concurrent))
      continue()
    endif()
    add_executable(${name}Tests ${tsrcs})
    target_link_libraries(${name}Tests PRIVATE ${name} KivTesting ${deps} GTest::gtest GTest::gtest_main)
    kiv_register_tests(${name}Tests "${labels}" "${env}" ${concurrent})
  endforeach()
endfunction()
