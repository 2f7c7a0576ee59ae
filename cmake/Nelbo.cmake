# Build helpers shared by every folder.

# Every target builds with these warnings on, and the tree builds without any.
set(NELBO_WARNINGS -Wall -Wextra -Wshadow)
add_compile_options(${NELBO_WARNINGS})

# Linking is a large share of the build: every test program links the libraries it uses. lld
# does it in under half the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld NELBO_HAVE_LLD)
if(NELBO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The default build keeps line tables only: enough for a stack to name its lines, and a quarter
# to a third quicker to compile than full debug information. A Debug build keeps all of it.
if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
  add_compile_options(-g1)
endif()

# The sanitizer build: memory errors, undefined behaviour and leaks stop the program that meets
# them. -O1 and line tables keep it quick to build and run while stacks still name lines. What
# the sanitizers report inside system libraries is suppressed in scripts/sanitizers/, with a reason.
set(NELBO_RUN_ENV "")
if(NELBO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
  set(supp ${CMAKE_SOURCE_DIR}/scripts/sanitizers)
  # Allocation stacks are unwound by frame pointers (the fast default): unwinding each one fully
  # makes the instrumented tests many times slower.
  # Instrumented code runs several times slower: tests and Qt's own per-function limit get longer.
  set(NELBO_RUN_ENV
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
    "LSAN_OPTIONS=suppressions=${supp}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${supp}/ubsan.supp"
    "QTEST_FUNCTION_TIMEOUT=1800000")
  set(NELBO_TEST_TIMEOUT 1800)
else()
  set(NELBO_TEST_TIMEOUT 600)
endif()
set(NELBO_TEST_ENV "QT_QPA_PLATFORM=offscreen" "NELBO_TEST=1" ${NELBO_RUN_ENV})

# nelbo_library(<name> [CORE <files>...] [CORE_DEPS <targets>...] [DEPS <targets>...])
# One static library from every .cpp and .h in the calling folder. Files listed under
# CORE go instead into <name>_core, a library for code that must build without widgets
# (the core links CORE_DEPS; the main library links the core and DEPS).
function(nelbo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;CORE;CORE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_CORE)
    list(TRANSFORM ARG_CORE PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${ARG_CORE})
    add_library(${name}_core STATIC ${ARG_CORE})
    target_include_directories(${name}_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name}_core PUBLIC ${ARG_CORE_DEPS})
    list(PREPEND ARG_DEPS ${name}_core)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# nelbo_uses_sample_disc(<file> <result>)
# Whether a test source, or a header of the tests it includes, asks for the sample disc.
function(nelbo_uses_sample_disc file result)
  set(pending ${file})
  set(seen "")
  set(found FALSE)
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT EXISTS ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${current})
    file(READ ${current} text)
    if(text MATCHES "sampleDisc\\(\\)")
      set(found TRUE)
    endif()
    get_filename_component(dir ${current} DIRECTORY)
    string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" header "${include}")
      foreach(candidate ${dir}/${header} ${CMAKE_SOURCE_DIR}/tests/${header})
        if(EXISTS ${candidate} AND NOT candidate MATCHES "/tests/support/")
          get_filename_component(candidate ${candidate} ABSOLUTE)
          list(APPEND pending ${candidate})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# nelbo_tests(LIBS <targets>... [LABELS <labels>...])
# One test executable for each tst_*.cpp in the calling folder, registered with CTest
# to run offscreen; the test support library gives each a private settings folder.
# A test of the sample disc runs twice: on the SQLite disc beside the program, and as
# <name>_jetdisc (label "jetdisc") on the Jet disc of true Jet 4 files; the sanitizer build
# makes no Jet disc and runs each such test once.
function(nelbo_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE testsupport ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${NELBO_TEST_ENV}"
      LABELS "${ARG_LABELS}"
      TIMEOUT ${NELBO_TEST_TIMEOUT})
    nelbo_uses_sample_disc(${src} disc)
    if(disc AND NOT NELBO_SANITIZE)
      add_test(NAME ${name}_jetdisc COMMAND ${name})
      set_tests_properties(${name}_jetdisc PROPERTIES
        ENVIRONMENT "${NELBO_TEST_ENV};NELBO_DISC=${NELBO_JET_DISC_DIR}"
        LABELS "${ARG_LABELS};jetdisc"
        TIMEOUT ${NELBO_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
