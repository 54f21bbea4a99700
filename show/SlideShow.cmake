# The slide show: layer, slides, show and document loading. Their record, placement and timing
# logic is portable and tested natively (where no device object is made); the draw operations
# and device objects, the per-monitor scene and loading from the program's resources are the
# Windows build's.
add_library(quorrix_slideshow STATIC
    ${CMAKE_CURRENT_LIST_DIR}/scene/CurrentUnit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/slides/DocumentLoader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layer/Layer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/slides/SlideContainer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/slides/SlideShow.cpp)
target_include_directories(quorrix_slideshow PUBLIC ${PROJECT_SOURCE_DIR})
# The layer and slide classes register from their own object files.
quorrix_registers_classes(quorrix_slideshow)
target_link_libraries(quorrix_slideshow PUBLIC quorrix_showcore quorrix_document)
if(QUORRIX_WINDOWS)
    target_sources(quorrix_slideshow PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/slides/DocumentResource.cpp
        ${CMAKE_CURRENT_LIST_DIR}/layer/LayerDraw.cpp
        ${CMAKE_CURRENT_LIST_DIR}/scene/MonitorScene.cpp
        ${CMAKE_CURRENT_LIST_DIR}/slides/ShowDevice.cpp)
    target_link_libraries(quorrix_slideshow PUBLIC quorrix_show quorrix_sound)
else()
    target_sources(quorrix_slideshow PRIVATE ${CMAKE_CURRENT_LIST_DIR}/slides/ShowHeadless.cpp)
endif()
