# The inspector's test: the demo document prints with its slides; a truncated copy and a copy
# with one class name corrupted print the load error and exit non-zero.
#   cmake -DINSPECT=... -DDOCUMENT=... -DSCRATCH=... -P InspectTest.cmake
function(expect_inspect path expected_rc expected_text)
    execute_process(COMMAND ${INSPECT} ${path} RESULT_VARIABLE rc OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if((expected_rc EQUAL 0 AND NOT rc EQUAL 0) OR (NOT expected_rc EQUAL 0 AND rc EQUAL 0))
        message(FATAL_ERROR "${path}: exit code ${rc}\n${out}${err}")
    endif()
    string(FIND "${out}${err}" "${expected_text}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${path}: no \"${expected_text}\" in\n${out}${err}")
    endif()
endfunction()

expect_inspect(${DOCUMENT} 0 "8 slides")
expect_inspect(${DOCUMENT} 0 "layer QN_WaterRingLight v2")
expect_inspect(${DOCUMENT} 0 "QVI_ThroughSpaceCtrl v3 \"Starfield\"")
expect_inspect(${DOCUMENT} 0 "QVI_ParticlePath v1 \"Stream\"")
expect_inspect(${DOCUMENT} 0 "QVI_ParticleTrace v1 \"Trace\"")
expect_inspect(${DOCUMENT} 0 "QVI_BrownAnimation v1 \"Wanderers\"")
expect_inspect(${DOCUMENT} 0 "layer QN_MatrixCodeLight v2")
expect_inspect(${DOCUMENT} 0 "camera path (3 path points)")
expect_inspect(${DOCUMENT} 0 "QN_WavesFX v1 \"Ripples\"")
expect_inspect(${DOCUMENT} 0 "QN_LightFX v1 \"Pulsing light\"")
expect_inspect(${DOCUMENT} 0 "QN_LightFX_II v2 \"Coloured light\"")
expect_inspect(${DOCUMENT} 0 "QN_MoveFX v3 \"Heat sway\"")
expect_inspect(${DOCUMENT} 0 "QN_BackgroundCopy v1 \"Mirrored beam\"")
expect_inspect(${DOCUMENT} 0 "QN_WaterFX v1 \"Water\"")
expect_inspect(${DOCUMENT} 0 "QN_PatternBrushC v1 \"Glints\"")
expect_inspect(${DOCUMENT} 0 "QN_PatternBrush v1 \"Stars\"")

file(MAKE_DIRECTORY ${SCRATCH})
file(SIZE ${DOCUMENT} size)
math(EXPR cut "${size} - 3")
# A truncated copy: the last three bytes are missing.
file(READ ${DOCUMENT} head HEX LIMIT 4096)
execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${DOCUMENT} ${SCRATCH}/truncated.dds)
execute_process(COMMAND truncate -s ${cut} ${SCRATCH}/truncated.dds RESULT_VARIABLE rc)
expect_inspect(${SCRATCH}/truncated.dds 1 "Could not load required media.")

# A corrupted copy: the slide class name "QN_SlideContainer" loses its first letter.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${DOCUMENT} ${SCRATCH}/corrupted.dds)
string(FIND "${head}" "51004e005f0053006c006900640065004300" at)
math(EXPR offset "${at} / 2")
execute_process(COMMAND sh -c "printf 'X' | dd of=${SCRATCH}/corrupted.dds bs=1 seek=${offset} conv=notrunc status=none")
expect_inspect(${SCRATCH}/corrupted.dds 1 "Could not load required media.")
expect_inspect(${SCRATCH}/missing.dds 1 "cannot open")
