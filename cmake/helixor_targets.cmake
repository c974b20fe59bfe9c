# hx_library(NAME [UI] DEPS ...): a static library from the .cpp files of the current folder
# (or of its ui/ subfolder with UI). Sources are globbed, so adding a file needs no edit here.
function(hx_library name)
  cmake_parse_arguments(A "UI" "" "DEPS" ${ARGN})
  if(A_UI)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.qrc)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|qrc)$")
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  # Position-independent, as helixor-cli's painting module links them too; without semantic
  # interposition the calls inside a library stay direct, as in the programs.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${name} PRIVATE -fno-semantic-interposition)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# hx_tests(PREFIX DEPS ...): every *_test.cpp of the folder goes into one GoogleTest program;
# every *_uitest.cpp becomes a Qt Test program of its own, run offscreen.
function(hx_tests prefix)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB gsrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(gsrc)
    add_executable(${prefix}_tests ${gsrc})
    target_link_libraries(${prefix}_tests PRIVATE ${A_DEPS} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${prefix}_tests PRIVATE
      HX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    include(GoogleTest)
    gtest_discover_tests(${prefix}_tests DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  file(GLOB usrc CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_uitest.cpp)
  foreach(f ${usrc})
    get_filename_component(stem ${f} NAME_WE)
    add_executable(${prefix}_${stem} ${f})
    target_link_libraries(${prefix}_${stem} PRIVATE ${A_DEPS} Qt6::Test)
    target_compile_definitions(${prefix}_${stem} PRIVATE
      HX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${prefix}_${stem} COMMAND ${prefix}_${stem})
    set_tests_properties(${prefix}_${stem} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endforeach()
endfunction()
