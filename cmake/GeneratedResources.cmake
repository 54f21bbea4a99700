# Where the Windows build puts what it generates for resource scripts: the compiled effects
# (tools/effect-compiler, target quorrix_effects) and the program's own pictures
# (tools/picture-maker, target quorrix_builtin_pictures). Only paths are set here, so any
# folder may include this file, before or after the targets exist.
set(QUORRIX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(QUORRIX_EFFECT_DIR ${QUORRIX_GENERATED_DIR}/effects)
set(QUORRIX_PICTURE_DIR ${QUORRIX_GENERATED_DIR}/pictures)

# The picture "DDS" 5: the splash and the default layer picture.
set(QUORRIX_PICTURE_SPLASH ${QUORRIX_PICTURE_DIR}/splash.png)
# The picture "DDS" 2: the 512 x 512 wave height picture of the lake layer.
set(QUORRIX_PICTURE_WAVES ${QUORRIX_PICTURE_DIR}/waves.png)
# Stand-ins of the module's flame bump map (62) and fire pattern (7), for the tests' module.
set(QUORRIX_PICTURE_FLAME_BUMP ${QUORRIX_PICTURE_DIR}/flame_bump.png)
set(QUORRIX_PICTURE_FLAME ${QUORRIX_PICTURE_DIR}/flame.png)
# The water effect's bump picture, "common_res.dll" 89, for the tests' module (the demo
# document draws its own copy).
set(QUORRIX_PICTURE_WATER_BUMP ${QUORRIX_PICTURE_DIR}/water_bump.png)
# The code rain's glyph sheet, "common_res.dll" 40, for the tests' module and the demo document.
set(QUORRIX_PICTURE_GLYPHS ${QUORRIX_PICTURE_DIR}/glyphs.png)
# The glass ball's overlays, "common_res.dll" 58 and 59, and its stand 184, for the tests' module
# and the demo document.
set(QUORRIX_PICTURE_GLASS_HIGHLIGHT ${QUORRIX_PICTURE_DIR}/glass_highlight.png)
set(QUORRIX_PICTURE_GLASS_RIM ${QUORRIX_PICTURE_DIR}/glass_rim.png)
set(QUORRIX_PICTURE_GLASS_STAND ${QUORRIX_PICTURE_DIR}/glass_stand.png)
# Stand-ins for pictures of the authoring tool's module, carried by the tests' module only:
# "common_res.dll" 8, grey noise, and 93, flame tongues (the fire effect's noise and pattern).
set(QUORRIX_PICTURE_NOISE ${QUORRIX_PICTURE_DIR}/noise.png)
set(QUORRIX_PICTURE_FLAMES ${QUORRIX_PICTURE_DIR}/flames.png)
# The demo's cloud picture, stored under a path of ours; the picture tests decode it.
set(QUORRIX_PICTURE_CLOUDS ${QUORRIX_PICTURE_DIR}/clouds.png)
# The discharge arcs' pictures, "common_res.dll" 95 (crackling) and 98 (smooth), carried by the
# tests' module only.
set(QUORRIX_PICTURE_ARC_CRACKLING ${QUORRIX_PICTURE_DIR}/arc_crackling.png)
set(QUORRIX_PICTURE_ARC_SMOOTH ${QUORRIX_PICTURE_DIR}/arc_smooth.png)
# Every picture tools/picture-maker writes.
set(QUORRIX_PICTURES ${QUORRIX_PICTURE_SPLASH} ${QUORRIX_PICTURE_WAVES}
    ${QUORRIX_PICTURE_FLAME_BUMP} ${QUORRIX_PICTURE_FLAME} ${QUORRIX_PICTURE_WATER_BUMP}
    ${QUORRIX_PICTURE_GLYPHS} ${QUORRIX_PICTURE_GLASS_HIGHLIGHT} ${QUORRIX_PICTURE_GLASS_RIM}
    ${QUORRIX_PICTURE_GLASS_STAND} ${QUORRIX_PICTURE_NOISE} ${QUORRIX_PICTURE_FLAMES}
    ${QUORRIX_PICTURE_CLOUDS} ${QUORRIX_PICTURE_ARC_CRACKLING} ${QUORRIX_PICTURE_ARC_SMOOTH})

# Effect binaries are named after their descriptions: resources/effects/NAME.fx.txt.
function(quorrix_effect_binary name out)
    set(${out} ${QUORRIX_EFFECT_DIR}/${name}.fxo PARENT_SCOPE)
endfunction()
quorrix_effect_binary(blur QUORRIX_EFFECT_BLUR)           # effect 202
quorrix_effect_binary(particles QUORRIX_EFFECT_PARTICLES) # effect 185
quorrix_effect_binary(static_animation QUORRIX_EFFECT_STATIC_ANIMATION) # effect 116
quorrix_effect_binary(text_objects QUORRIX_EFFECT_TEXT_OBJECTS) # effect 198
# The image effects' stand-in, carried only by the tests' module: effect 250.
quorrix_effect_binary(image_standin QUORRIX_EFFECT_IMAGE_STANDIN)
# The flame layer's heat distortion: effect 63.
quorrix_effect_binary(flame_distortion QUORRIX_EFFECT_FLAME_DISTORTION)
# The glowing sprites' stand-in, carried only by the tests' module: effect 97.
quorrix_effect_binary(glow QUORRIX_EFFECT_GLOW)
# Stand-ins for the built-in image effects, under their "common_res.dll" ids.
quorrix_effect_binary(background_copy QUORRIX_EFFECT_BACKGROUND_COPY)     # effect 75
quorrix_effect_binary(pattern_brush QUORRIX_EFFECT_PATTERN_BRUSH)         # effect 78
quorrix_effect_binary(water_surface QUORRIX_EFFECT_WATER_SURFACE)         # effect 90
quorrix_effect_binary(picture_move QUORRIX_EFFECT_PICTURE_MOVE)           # effect 91
quorrix_effect_binary(brightness_light QUORRIX_EFFECT_BRIGHTNESS_LIGHT)   # effect 76
quorrix_effect_binary(directional_waves QUORRIX_EFFECT_DIRECTIONAL_WAVES) # effect 77
quorrix_effect_binary(underwater_wobble QUORRIX_EFFECT_UNDERWATER_WOBBLE) # effect 88
quorrix_effect_binary(coloured_light QUORRIX_EFFECT_COLOURED_LIGHT)       # effect 190
# Stand-ins for the image effects: the fire 92, expand 102 and radial wave 103 of
# "common_res.dll", and the rotation, bend and day-to-night effects, which have no built-in one.
quorrix_effect_binary(fire QUORRIX_EFFECT_FIRE)
quorrix_effect_binary(expand QUORRIX_EFFECT_EXPAND)
quorrix_effect_binary(radial_wave QUORRIX_EFFECT_RADIAL_WAVE)
quorrix_effect_binary(rotation QUORRIX_EFFECT_ROTATION)
quorrix_effect_binary(bend QUORRIX_EFFECT_BEND)
quorrix_effect_binary(day_to_night QUORRIX_EFFECT_DAY_TO_NIGHT)

# The textured generators' mask-and-blend stand-in: effect 252 of the tests' module, and stored in
# the demo document under a path of ours.
quorrix_effect_binary(generator_blend QUORRIX_EFFECT_GENERATOR_BLEND)
# The glowing generators' two-target mask effect and the smoke's effect, our own stand-ins,
# carried by the tests' module (255 and 256) and stored in the demo document.
quorrix_effect_binary(glow_mask QUORRIX_EFFECT_GLOW_MASK)
quorrix_effect_binary(smoke QUORRIX_EFFECT_SMOKE)
# The explosion's and the text layers' effects, our own stand-ins, carried by the tests' module
# (257 and 258) and stored in the demo document.
quorrix_effect_binary(explosion QUORRIX_EFFECT_EXPLOSION)
quorrix_effect_binary(text_layers QUORRIX_EFFECT_TEXT_LAYERS)
# The plant's sway: effect 253 of the tests' module, and stored in the demo document.
quorrix_effect_binary(plant_sway QUORRIX_EFFECT_PLANT_SWAY)

# Runs a Windows build tool under Wine in the project's prefix, without a display.
set(QUORRIX_WINE_TOOL ${PROJECT_SOURCE_DIR}/scripts/wine-tool.sh)

# The demo scene document (tools/demo-document), embedded in the program as "DDS" 107.
set(QUORRIX_DEMO_DOCUMENT ${QUORRIX_GENERATED_DIR}/demo.dds)
# The demo's MP3 (tools/mp3-maker), which the demo document embeds.
set(QUORRIX_DEMO_MP3 ${QUORRIX_GENERATED_DIR}/harbour-bell.mp3)
