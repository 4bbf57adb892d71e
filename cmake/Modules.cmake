# One GoogleTest executable per folder under tests/, linking the whole game.
# scrivel_test(<folder> [LABELS ...])
function(scrivel_test folder)
  cmake_parse_arguments(T "" "" "LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(exe test_${folder})
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE test_support scrivel_game GTest::gtest GTest::gmock)
  add_test(NAME ${folder} COMMAND ${exe})
  set_tests_properties(${folder} PROPERTIES
    ENVIRONMENT "SCRIVEL_RESOURCES=${CMAKE_SOURCE_DIR}/resources;SCRIVEL_BIN=$<TARGET_FILE:scrivel>;SCRIVEL_SOURCE=${CMAKE_SOURCE_DIR}"
    TIMEOUT 2700)
  if(T_LABELS)
    set_tests_properties(${folder} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
