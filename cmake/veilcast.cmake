# Shared helpers for the project's targets.

# Fails the configure step when a target links a library whose name matches `pattern`.
function(veilcast_forbid_links target pattern why)
    get_target_property(libs ${target} LINK_LIBRARIES)
    foreach(lib IN LISTS libs)
        if(lib MATCHES "${pattern}")
            message(FATAL_ERROR "${target} ${why} and must not link ${lib}")
        endif()
    endforeach()
endfunction()

# Fails the configure step when a target links a Qt module outside its layer.
function(veilcast_forbid_qt_modules target modules why)
    veilcast_forbid_links(${target} "Qt6?::(${modules})$" "${why}")
endfunction()

# Pure targets stay free of Qt Gui and Widgets.
function(veilcast_forbid_gui_links target)
    veilcast_forbid_qt_modules(${target} "Gui|Widgets" "is a pure target")
endfunction()

# The studio's logic may draw (Qt Gui) but never links Widgets, so it is testable without a window.
function(veilcast_forbid_widget_links target)
    veilcast_forbid_qt_modules(${target} "Widgets" "holds studio logic")
endfunction()

# Targets the studio's executable links stay free of the media libraries, which it loads at run
# time with the engine module.
function(veilcast_forbid_media_links target)
    veilcast_forbid_links(${target}
        "^(veilcast_media|veilcast_demo|veilcast_session|veilcast_render|veilcast_engine|veilcast_assist|PkgConfig::FFMPEG|SDL2::SDL2)$"
        "is linked into the studio's executable")
endfunction()

# A GoogleTest executable whose cases are registered with CTest one by one. SERIAL keeps cases that
# play in real time (peers, sound devices) from sharing the two cores with other tests.
function(veilcast_gtest name)
    cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        VEILCAST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VEILCAST_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(serial FALSE)
    if(ARG_SERIAL)
        set(serial TRUE)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()

# Adds every sub-folder of the current folder that holds a CMakeLists.txt, so areas appear in the
# build as they are written, without editing a shared list.
function(veilcast_add_area_folders)
    file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT areas)
    foreach(area IN LISTS areas)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
            add_subdirectory(${area})
        endif()
    endforeach()
endfunction()
