# Classes enter the class registries from static initialisers in their own object files. The
# linker leaves out an object file of a static library that nothing references, and its classes
# with it, so every program that reads documents takes each registering library whole.

# Marks a static library whose object files register classes.
function(quorrix_registers_classes library)
    set_property(GLOBAL APPEND PROPERTY QUORRIX_REGISTERING_LIBRARIES ${library})
endfunction()

function(quorrix_link_registering_libraries target)
    get_property(libraries GLOBAL PROPERTY QUORRIX_REGISTERING_LIBRARIES)
    foreach(library ${libraries})
        target_link_libraries(${target} PRIVATE ${library})
        target_link_options(${target} PRIVATE
            "SHELL:-Wl,--whole-archive $<TARGET_FILE:${library}> -Wl,--no-whole-archive")
    endforeach()
endfunction()

# Links the registering libraries into a program once every folder has declared its own, so the
# order in which folders are added does not matter.
function(quorrix_link_registered_classes target)
    # A deferred call reads its arguments when it runs: pass the target's name as text now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
        CALL quorrix_link_registering_libraries [[${target}]])")
endfunction()
