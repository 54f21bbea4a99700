# GoogleTest from the system's sources, built with whatever toolchain this build uses.
set(QUORRIX_GTEST_SOURCE "/usr/src/googletest" CACHE PATH "GoogleTest source tree")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${QUORRIX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# quorrix_add_test(NAME SOURCES... LIBS...): one test executable, run whole by CTest
# (under Wine through the cross-compiling emulator in the Windows build).
function(quorrix_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    quorrix_link_registered_classes(${name})
    if(QUORRIX_WINDOWS)
        # A test program loads the whole demo document many times over in one process, with
        # render targets three times the screen's size: the 4 GB a 32-bit program may address on
        # a 64-bit system keep a long run from running out of address space.
        target_link_options(${name} PRIVATE -Wl,--large-address-aware)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# quorrix_add_test_folder(NAME FOLDER LIBS...): the test program NAME from every source of
# tests/FOLDER, when there is any. As in the libraries, a source named *Headless.cpp builds only
# natively (it may stand in for what only a device makes) and one named *Device.cpp only for
# Windows.
function(quorrix_add_test_folder name folder)
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
    if(QUORRIX_WINDOWS)
        list(FILTER sources EXCLUDE REGEX "Headless\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "Device\\.cpp$")
    endif()
    if(sources)
        quorrix_add_test(${name} SOURCES ${sources} LIBS ${ARGN})
    endif()
endfunction()
