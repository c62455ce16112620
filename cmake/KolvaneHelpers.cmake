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
