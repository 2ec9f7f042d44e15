# One static library per folder: the sources are collected from the folder itself,
# so adding a class never needs an edit here; link lines express the layering.
function(restbeacon_library name dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# Every <Name>Test.cpp in a folder becomes one test executable registered with CTest.
# BUS runs it inside a private session bus (our own configuration, so the machine's
# activatable services never answer in place of the test's own), DISPLAY under a
# private X server.
function(restbeacon_tests dir)
    cmake_parse_arguments(ARG "BUS;DISPLAY" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS "${dir}/*Test.cpp")
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}/tests" "${dir}")
    string(REPLACE "/" "_" prefix "${rel}")
    foreach(test_source ${tests})
        get_filename_component(test_name ${test_source} NAME_WE)
        set(target "test_${prefix}_${test_name}")
        add_executable(${target} ${test_source})
        target_link_libraries(${target} PRIVATE restbeacon_testsupport Qt6::Test ${ARG_LIBS})
        set(command $<TARGET_FILE:${target}>)
        if(ARG_DISPLAY)
            set(command xvfb-run -a -s "-screen 0 1440x900x24" ${command})
        endif()
        if(ARG_BUS)
            set(command dbus-run-session --config-file=${CMAKE_SOURCE_DIR}/tests/dbus-session.conf -- ${command})
        endif()
        set(platform offscreen)
        if(ARG_DISPLAY)
            set(platform xcb)
        endif()
        add_test(NAME ${prefix}.${test_name} COMMAND ${command})
        set_tests_properties(${prefix}.${test_name} PROPERTIES
            TIMEOUT 120
            ENVIRONMENT "QT_QPA_PLATFORM=${platform};LC_ALL=C.UTF-8;TZ=UTC;XDG_CURRENT_DESKTOP=")
    endforeach()
endfunction()
