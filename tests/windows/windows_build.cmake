# The Windows build beside this one, and its end-to-end tests under wine, which compare its
# screens with this build's. Without the cross compiler or wine the tests skip and say why;
# a sanitized build leaves them to the plain one, whose Windows build is the same.
include(ExternalProject)

find_program(WINDOWS_CXX x86_64-w64-mingw32-g++-posix)
find_program(WINE wine)
find_program(WINESERVER wineserver)
find_program(WINEBOOT wineboot)
find_program(SETARCH setarch)

set(windows_binary "")
if(ZK_SANITIZE)
  set(windows_skip_reason "the Windows build is tested in the plain build, not the sanitized one")
elseif(NOT ZK_WINDOWS_TESTS)
  set(windows_skip_reason "the Windows build is turned off (ZK_WINDOWS_TESTS=OFF)")
elseif(NOT WINDOWS_CXX)
  set(windows_skip_reason "no Windows cross compiler (x86_64-w64-mingw32-g++-posix): run scripts/require-packages windows")
elseif(NOT WINE OR NOT WINESERVER OR NOT WINEBOOT)
  set(windows_skip_reason "wine is not installed: run scripts/require-packages windows")
elseif(NOT SETARCH)
  set(windows_skip_reason "no setarch (util-linux) to run wine with its memory laid out the same each time")
else()
  set(windows_skip_reason "")
  ExternalProject_Add(zk_windows_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/windows
    # Flags in the environment (a package build's hardening, for this system's linker) are not
    # the cross compiler's: they are left out of its configuration.
    CONFIGURE_COMMAND ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS
                      ${CMAKE_COMMAND} -G Ninja -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
                      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/windows_cross_toolchain.cmake
                      -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZK_WERROR=${ZK_WERROR}
                      -S <SOURCE_DIR> -B <BINARY_DIR>
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target zk_03_07
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${CMAKE_BINARY_DIR}/windows/zk_03_07.exe)
  set(windows_binary ${CMAKE_BINARY_DIR}/windows/zk_03_07.exe)

  # The small Windows programs the tests run beside it in one console (tests/windows/tools/).
  set(windows_tools ${CMAKE_BINARY_DIR}/windows_tools)
  file(GLOB windows_tool_sources CONFIGURE_DEPENDS tests/windows/tools/*.cpp)
  set(windows_tool_programs)
  foreach(tool_source ${windows_tool_sources})
    get_filename_component(tool ${tool_source} NAME_WE)
    add_custom_command(OUTPUT ${windows_tools}/${tool}.exe
      COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_tools}
      COMMAND ${WINDOWS_CXX} -std=c++20 -O2 -Wall -Wextra -Wpedantic -Werror -static -o ${windows_tools}/${tool}.exe ${tool_source} -lversion
      DEPENDS ${tool_source}
      VERBATIM)
    list(APPEND windows_tool_programs ${windows_tools}/${tool}.exe)
  endforeach()
  add_custom_target(zk_windows_tools DEPENDS ${windows_tool_programs})
endif()

# Wine's own files for the tests, made once before them, its server and its services started
# outside any test's pseudo-terminal: otherwise they would hold a terminal open after the
# program in it has ended.
# Its services, as every program under wine in the tests (tests/windows/wine.h), run with their
# memory laid out the same each time, since this wine has no preloader to keep the addresses
# it needs free.
set(wine_prefix ${CMAKE_BINARY_DIR}/wine)
if(windows_binary)
  add_test(NAME windows.start_wine
           COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${wine_prefix} WINEDEBUG=-all
                   sh -c "mkdir -p '${wine_prefix}' && '${WINESERVER}' -p </dev/null >/dev/null 2>&1 && '${SETARCH}' -R '${WINEBOOT}' -i </dev/null >/dev/null 2>&1")
  set_tests_properties(windows.start_wine PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  # Stopped only once its server has gone: a server still going away would take the next
  # run's programs with it.
  add_test(NAME windows.stop_wine
           COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${wine_prefix} sh -c "'${WINESERVER}' -k; '${WINESERVER}' -w; true")
  set_tests_properties(windows.stop_wine PROPERTIES FIXTURES_CLEANUP wine)
endif()

file(GLOB windows_e2e_sources CONFIGURE_DEPENDS tests/windows/*.cpp)
add_executable(zk_windows_e2e_tests ${windows_e2e_sources})
target_link_libraries(zk_windows_e2e_tests PRIVATE zk_test_support zk_program_path GTest::gtest_main)
target_compile_definitions(zk_windows_e2e_tests PRIVATE ZK_WINDOWS_BINARY="${windows_binary}"
                           ZK_WINDOWS_SKIP_REASON="${windows_skip_reason}" ZK_WINE="${WINE}"
                           ZK_WINE_PREFIX="${wine_prefix}" ZK_WINDOWS_TOOLS="${windows_tools}"
                           ZK_VERSION="${PROJECT_VERSION}")
# The file system that hangs on demand, for a read that hangs under wine.
if(TARGET stalled_file_system)
  target_compile_definitions(zk_windows_e2e_tests PRIVATE ZK_STALLED_FILE_SYSTEM="$<TARGET_FILE:stalled_file_system>")
  add_dependencies(zk_windows_e2e_tests stalled_file_system)
endif()
if(windows_binary)
  add_dependencies(zk_windows_e2e_tests zk_windows_build zk_windows_tools)
  gtest_discover_tests(zk_windows_e2e_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 180 FIXTURES_REQUIRED wine)
else()
  gtest_discover_tests(zk_windows_e2e_tests DISCOVERY_TIMEOUT 60)
endif()

# The Windows console's key events turned into keys: plain rules, tested in this build.
if(TARGET zk_console_tests)
  target_sources(zk_console_tests PRIVATE console/windows/console_key_events.cpp)
endif()
