# A layer library: every .cpp of the folder, headers included from the repository root
# ("classlib/base/Routines.h"). Sources are globbed so a new class pair needs no CMake edit.
function(kolvane_layer name dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB _hdr CONFIGURE_DEPENDS ${dir}/*.h)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN} Threads::Threads)
  endif()
endfunction()

# One test executable per test source, so a test file can be built and run alone.
#   kolvane_tests(prefix [GUI] LIBS lib...)
function(kolvane_tests prefix)
  cmake_parse_arguments(KT "GUI" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    set(_exe ${prefix}_${_n})
    add_executable(${_exe} ${_t})
    target_link_libraries(${_exe} PRIVATE ${KT_LIBS} kolvane_test_support GTest::gmock)
    if(KT_GUI)
      target_link_libraries(${_exe} PRIVATE kolvane_gui_test_main Qt6::Test)
    else()
      target_link_libraries(${_exe} PRIVATE GTest::gtest_main)
    endif()
    target_compile_definitions(${_exe} PRIVATE
      KOLVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KOLVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${_exe}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KOLVANE_BINARY_DIR=${PROJECT_BINARY_DIR}"
                 TIMEOUT 300)
  endforeach()
endfunction()

# A program folder: core/ holds the program's Qt-free logic (always built, tested without Qt);
# with the GUI, the folder's widgets form a library and main.cpp the executable.
#   kolvane_program(EXECUTABLE exe CORE core_lib [CORE_LIBS lib...] WINDOW window_lib
#                   [WINDOW_LIBS lib...])
# A part not written yet (no core/ sources, no main.cpp) is left out.
function(kolvane_program)
  cmake_parse_arguments(KP "" "EXECUTABLE;CORE;WINDOW" "CORE_LIBS;WINDOW_LIBS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB _core_src CONFIGURE_DEPENDS ${_dir}/core/*.cpp)
  set(_window_libs ${KP_WINDOW_LIBS})
  if(_core_src)
    kolvane_layer(${KP_CORE} ${_dir}/core ${KP_CORE_LIBS})
    # The core is no Qt target: moc would only add a generated source to it.
    set_target_properties(${KP_CORE} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    list(PREPEND _window_libs ${KP_CORE})
  endif()
  if(KOLVANE_GUI AND EXISTS ${_dir}/main.cpp)
    kolvane_layer(${KP_WINDOW} ${_dir} ${_window_libs})
    file(GLOB _qrc CONFIGURE_DEPENDS ${_dir}/*.qrc)
    add_executable(${KP_EXECUTABLE} ${_dir}/main.cpp ${_qrc})
    target_link_libraries(${KP_EXECUTABLE} PRIVATE ${KP_WINDOW})
  endif()
endfunction()
