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
  # makes the instrumented tests many times slower. The sanitizers split their options at
  # spaces and colons: a path is quoted, wherever the checkout lies.
  set(NELBO_RUN_ENV
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
    "LSAN_OPTIONS=suppressions='${supp}/lsan.supp':print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions='${supp}/ubsan.supp'")
  # The leak check reads each thread's thread-local data. Where a library that dlopen brought
  # in (with a Qt plugin) has its block 16 bytes into a page, the sanitizers' runtime takes the
  # 16 bytes before it for a header giving the block's bounds: they are its allocator's own
  # header, and the check faults reading the range made of them ("Tracer caught signal 11").
  # A library loaded at start keeps its block in the static one, which is read as it is: the
  # one with thread-local data that the plugins bring in (JPEG pictures) loads with each program.
  find_library(NELBO_JPEG_LIBRARY libjpeg.so.62)
  if(NELBO_JPEG_LIBRARY)
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -Wl,--push-state,--no-as-needed ${NELBO_JPEG_LIBRARY} -Wl,--pop-state")
  endif()
  # Instrumented code runs several times slower.
  set(NELBO_TEST_TIMEOUT 1800)
else()
  set(NELBO_TEST_TIMEOUT 600)
endif()
# CTest's limit is a test's only one: Qt's own limit for each test function (five minutes) goes
# out to it.
set(NELBO_TEST_ENV "QT_QPA_PLATFORM=offscreen" "NELBO_TEST=1" "QTEST_FUNCTION_TIMEOUT=${NELBO_TEST_TIMEOUT}000" ${NELBO_RUN_ENV})

# Qt's headers are about half of a source's compile time. One set of them, compiled once,
# serves every target that uses widgets. A target may reuse it only if it defines all that the
# set was compiled with, so the set links Widgets alone.
add_library(nelbo_qt_headers OBJECT ${CMAKE_SOURCE_DIR}/cmake/qtheaders.cpp)
target_link_libraries(nelbo_qt_headers PRIVATE Qt6::Widgets)
target_precompile_headers(nelbo_qt_headers PRIVATE ${CMAKE_SOURCE_DIR}/cmake/qtheaders.h)

# A library's sources compile eight to a unit (a unity build), so that the headers they share
# are read once a unit rather than once a file. Names private to a source file must therefore
# differ from those of the other files of its library.
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)

# nelbo_build_targets(<result>): every target that the tree's folders define.
function(nelbo_build_targets result)
  set(dirs ${CMAKE_SOURCE_DIR})
  set(targets "")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(own DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND targets ${own})
    list(APPEND dirs ${subdirs})
  endwhile()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# nelbo_links_widgets(<target> <result>): whether the target links Qt Widgets, itself or
# through what it links.
function(nelbo_links_widgets target result)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
    if(current STREQUAL "Qt6::Widgets")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(imported ${current} IMPORTED)
    if(imported)
      get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# nelbo_use_qt_headers(<target>): a library or program that uses widgets compiles with the
# precompiled Qt headers.
function(nelbo_use_qt_headers target)
  get_target_property(type ${target} TYPE)
  if(target STREQUAL "nelbo_qt_headers" OR NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  nelbo_links_widgets(${target} widgets)
  if(NOT widgets)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM nelbo_qt_headers)
  # A program's moc output is included by its own source, which leaves the generated unit
  # empty: loading the headers would be all of its compile time.
  if(type STREQUAL "EXECUTABLE")
    get_target_property(dir ${target} BINARY_DIR)
    set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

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
    set_target_properties(${name}_core PROPERTIES UNITY_BUILD ON)
    target_include_directories(${name}_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name}_core PUBLIC ${ARG_CORE_DEPS})
    list(PREPEND ARG_DEPS ${name}_core)
  endif()
  add_library(${name} STATIC ${sources})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# nelbo_test_text(<file> <result>)
# The text of a test source and of the headers of the tests that it includes, itself or
# through them; a change to any of them configures the build again.
function(nelbo_test_text file result)
  set(pending ${file})
  set(seen "")
  set(all "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT EXISTS ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${current})
    file(READ ${current} text)
    string(APPEND all "${text}")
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
  set(${result} "${all}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/timedwaits.cmake)

# nelbo_tests(LIBS <targets>... [LABELS <labels>...])
# One test executable for each tst_*.cpp in the calling folder, registered with CTest
# to run offscreen; the one test main (tests/support/testmain.cpp) gives each its private folders.
# A test of the sample disc runs twice: on the SQLite disc beside the program, and as
# <name>_jetdisc (label "jetdisc") on the Jet disc of true Jet 4 files; the sanitizer build
# makes no Jet disc and runs each such test once.
function(nelbo_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE testmain testsupport ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${NELBO_TEST_ENV}"
      LABELS "${ARG_LABELS}"
      TIMEOUT ${NELBO_TEST_TIMEOUT})
    nelbo_test_text(${src} text)
    nelbo_timed_wait("${text}" timed)
    if(timed)
      message(FATAL_ERROR "${src} (or a test header it includes) waits with a time limit of its own: ${timed}. "
                          "Wait with NELBO_TRY_VERIFY, NELBO_TRY_COMPARE or test::waitUntil (tests/support/testsupport.h).")
    endif()
    if(text MATCHES "sampleDisc\\(\\)" AND NOT NELBO_SANITIZE)
      add_test(NAME ${name}_jetdisc COMMAND ${name})
      set_tests_properties(${name}_jetdisc PROPERTIES
        ENVIRONMENT "${NELBO_TEST_ENV};NELBO_DISC=${NELBO_JET_DISC_DIR}"
        LABELS "${ARG_LABELS};jetdisc"
        TIMEOUT ${NELBO_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
