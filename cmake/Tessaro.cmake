# Shared build rules: warnings, how a source folder feeds the two libraries,
# how tests and benchmarks are registered.

function(tessaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                               QT_NO_CAST_FROM_BYTEARRAY)
endfunction()

# Adds every .cpp/.h/.ui of the calling folder to a library. Windows (files
# named frm*, Frm*, MDImain*) and the widget pieces named after GUI go to
# tessaro_gui; everything else is core, which must never need Qt Widgets.
# A window-named file that is no widget (the hidden connection window) is
# named after CORE.
#   tessaro_folder(GUI PictureButton flexgrid CORE frmSocket)
function(tessaro_folder)
  cmake_parse_arguments(ARG "" "" "GUI;CORE" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(f IN LISTS files)
    get_filename_component(base ${f} NAME_WE)
    if(base IN_LIST ARG_CORE)
      target_sources(tessaro_core PRIVATE ${f})
    elseif(base MATCHES "^(frm|Frm|MDImain)" OR base IN_LIST ARG_GUI)
      target_sources(tessaro_gui PRIVATE ${f})
    else()
      target_sources(tessaro_core PRIVATE ${f})
    endif()
  endforeach()
endfunction()

# One QtTest executable per tst_*.cpp of the calling folder, labelled with the
# folder's name. Extra sources a test needs live in tests/support.
function(tessaro_folder_tests label)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(f IN LISTS tests)
    get_filename_component(name ${f} NAME_WE)
    tessaro_add_test(${name} LABEL ${label} SOURCES ${f})
  endforeach()
endfunction()

# A test's time limit catches a test that hangs. A test built with the
# sanitizers runs several times slower than in the plain build (the heaviest
# window tests take about 50 s alone), and slower again on a loaded machine;
# its limit is scaled so that only a hang reaches it. The bounds a test sets
# inside itself scale by the same factor (tests/support/timebounds.h).
if(TESSARO_SANITIZE)
  set(TESSARO_TEST_TIMEOUT_SCALE 5)
else()
  set(TESSARO_TEST_TIMEOUT_SCALE 1)
endif()

function(tessaro_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${TESSARO_TEST_TIMEOUT_SCALE}")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tessaro_testsupport)
  tessaro_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${ARG_LABEL}"
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TESSARO_APP_TEMPLATE=${TESSARO_TEMPLATE_DIR};TESSARO_PROGRAM_DIR=${TESSARO_APP_DIR};TESSARO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TESSARO_BINARY_DIR=${CMAKE_BINARY_DIR};TESSARO_XLSREAD=${TESSARO_APP_DIR}/tessaro-xlsread")
endfunction()
