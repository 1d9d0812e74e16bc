# One static library per source folder: every .cpp/.h of the folder (not its subfolders) belongs to it.
# Files are globbed so that new units need no edit here; CONFIGURE_DEPENDS re-globs on each build.
function(ravelo_add_library name)
    cmake_parse_arguments(ARG "" "INCLUDE_ROOT" "LIBS;EXCLUDE" ${ARGN})
    if(NOT ARG_INCLUDE_ROOT)
        set(ARG_INCLUDE_ROOT ${PROJECT_SOURCE_DIR}/src)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    set(units ${sources})
    list(FILTER units INCLUDE REGEX "\\.cpp$")
    if(NOT units)
        # A folder whose first unit has not landed yet still gives a linkable target.
        set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp)
        file(WRITE ${placeholder} "// intentionally empty\n")
        set(sources ${placeholder})
    endif()
    add_library(${name} STATIC ${sources})
    # Ninja's autogen step only tracks the files it saw last time, so a header added to the folder would
    # go unmocced: when the folder's file list changes, drop the step's stamp to make it run again.
    set(listing_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
    set(old_listing "")
    if(EXISTS ${listing_file})
        file(READ ${listing_file} old_listing)
    endif()
    if(NOT old_listing STREQUAL "${sources}")
        file(WRITE ${listing_file} "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
    # Headers are included by folder ("store/Documents.h"), so names in different folders never collide.
    target_include_directories(${name} PUBLIC ${ARG_INCLUDE_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# Every tests/<folder>/test_<unit>.cpp becomes one QtTest program registered in CTest. A test that links
# nothing drawing is labelled "windowless" and belongs to the target ravelo_windowless_tests, which the
# sanitizer build runs.
function(ravelo_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
    foreach(source IN LISTS tests)
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE Qt6::Test ravelo_testsupport ${ARG_LIBS})
        target_compile_definitions(${name} PRIVATE TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
        add_test(NAME ${name} COMMAND ${name})
        # Bounds for a program that hangs, not for a slow one: on a busy machine, and under the sanitizers, a test
        # takes many times its idle time. QtTest's own watchdog (five minutes a function unless told) is given
        # longer too, and still stops a hang first, with its stack.
        set_tests_properties(${name} PROPERTIES
            TIMEOUT 1800
            ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=1500000;QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${RAVELO_XDG_RUNTIME_DIR};XDG_DATA_HOME=${RAVELO_XDG_DATA_HOME};QT_LOGGING_RULES=qt.qpa.*=false")
        ravelo_links_widgets(${name} draws)
        if(NOT draws)
            set_tests_properties(${name} PROPERTIES LABELS windowless)
            if(NOT TARGET ravelo_windowless_tests)
                add_custom_target(ravelo_windowless_tests)
            endif()
            add_dependencies(ravelo_windowless_tests ${name})
        endif()
    endforeach()
endfunction()

# Adds every subfolder that has a CMakeLists.txt, so a new folder needs no edit of its parent. A folder named
# "support" goes first: the test helpers exist before the tests that link them are looked at.
function(ravelo_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    set(support ${CMAKE_CURRENT_SOURCE_DIR}/support)
    if(support IN_LIST children)
        list(REMOVE_ITEM children ${support})
        list(PREPEND children ${support})
    endif()
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
