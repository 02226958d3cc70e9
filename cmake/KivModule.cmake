# One static library per module: every .cpp below the module's folder except
# its Tests/ and Platforms/ folders. Tests/*.cpp form the module's GoogleTest
# executable; suites whose name contains "Concurrency" carry the label
# "concurrency" so the thread-sanitizer run can pick them out.

add_library(kiv_options INTERFACE)
target_include_directories(kiv_options INTERFACE
  ${PROJECT_SOURCE_DIR}/Libraries ${PROJECT_SOURCE_DIR})
target_compile_options(kiv_options INTERFACE
  -Wall -Wextra -fno-fast-math
  -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
if(KIV_WERROR)
  target_compile_options(kiv_options INTERFACE -Werror)
endif()
if(KIV_SANITIZE)
  target_compile_options(kiv_options INTERFACE
    -fsanitize=${KIV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all
    # g++ 12 reports false "maybe uninitialized" paths inside the standard
    # library once sanitizer instrumentation is on; the plain build keeps it.
    -Wno-maybe-uninitialized)
  target_link_options(kiv_options INTERFACE -fsanitize=${KIV_SANITIZE})
endif()
find_package(Threads REQUIRED)
target_link_libraries(kiv_options INTERFACE Threads::Threads)

set_property(GLOBAL PROPERTY KIV_TEST_MODULES "")

function(kiv_add_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;TEST_LABELS;TEST_ENV" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/(Tests|Platforms)/")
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
    if(NOT tsrcs)
      continue()
    endif()
    add_executable(${name}Tests ${tsrcs})
    target_link_libraries(${name}Tests PRIVATE ${name} KivTesting ${deps} GTest::gtest GTest::gtest_main)
    # Golden files and other test inputs are read from the source tree.
    target_compile_definitions(${name}Tests PRIVATE KIV_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}Tests
      TEST_FILTER "*Concurrency*"
      PROPERTIES LABELS concurrency TIMEOUT 120
      DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${name}Tests
      TEST_FILTER "-*Concurrency*"
      PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 120
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
