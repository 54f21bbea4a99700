# The program's test of what it carries: no debug section, and a debug link to the file that
# holds them.
#   cmake -DOBJDUMP=... -DPROGRAM=... -P NoDebugInformation.cmake
execute_process(COMMAND ${OBJDUMP} -h ${PROGRAM} RESULT_VARIABLE rc OUTPUT_VARIABLE sections)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
if(sections MATCHES "\\.debug_")
    message(FATAL_ERROR "${PROGRAM} carries debug sections:\n${sections}")
endif()
if(NOT sections MATCHES "\\.gnu_debuglink")
    message(FATAL_ERROR "${PROGRAM} has no debug link:\n${sections}")
endif()
if(NOT EXISTS ${PROGRAM}.debug)
    message(FATAL_ERROR "no ${PROGRAM}.debug beside the program")
endif()
