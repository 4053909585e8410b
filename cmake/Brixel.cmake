# Common flags and helpers for the project's libraries, programs and tests.

set(BRIXEL_WARNINGS -Wall -Wextra)

if(BRIXEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

set(CMAKE_AUTOMOC OFF)

# brixel_library(<folder> DEPS <targets...>)
# One static library per folder of src/, named brixel_<folder>, built from every source in it.
function(brixel_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources MATCHES "\\.cpp")
    return() # a folder whose first sources are still to come
  endif()
  add_library(brixel_${folder} STATIC ${sources})
  target_include_directories(brixel_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(brixel_${folder} PRIVATE ${BRIXEL_WARNINGS})
  target_link_libraries(brixel_${folder} PUBLIC ${ARG_DEPS})
endfunction()

# brixel_tests(<folder> DEPS <targets...>)
# One GoogleTest executable per folder of tests/, every test registered with CTest.
function(brixel_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      return() # the library under test does not exist yet
    endif()
  endforeach()
  add_executable(test_${folder} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(test_${folder} PRIVATE ${BRIXEL_WARNINGS})
  target_compile_definitions(test_${folder} PRIVATE BRIXEL_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  target_link_libraries(test_${folder} PRIVATE ${ARG_DEPS} brixel_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
