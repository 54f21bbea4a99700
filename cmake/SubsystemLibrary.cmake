# quorrix_add_subsystem_library(NAME LIBS ... WINDOWS_LIBS ...): one static library from every
# source under the calling folder's family subfolders. Sources are portable and build in both
# presets, except that a file named *Device.cpp (Direct3D, DirectSound, window) builds only for
# Windows and a file named *Headless.cpp (its stand-in without a device) only natively. The
# library's classes register from their own object files, so programs link it whole.
function(quorrix_add_subsystem_library name)
    cmake_parse_arguments(ARG "" "" "LIBS;WINDOWS_LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(QUORRIX_WINDOWS)
        list(FILTER sources EXCLUDE REGEX "Headless\\.cpp$")
    else()
        list(FILTER sources EXCLUDE REGEX "Device\\.cpp$")
    endif()
    if(NOT sources)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    if(QUORRIX_WINDOWS)
        target_link_libraries(${name} PUBLIC ${ARG_WINDOWS_LIBS})
    endif()
    quorrix_registers_classes(${name})
endfunction()
