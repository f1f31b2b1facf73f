# Sound through OpenAL for the front ends that play it: OpenAL Soft on the desktop, emscripten's
# OpenAL (-lopenal, Web Audio underneath) on the web. The engine library itself links no OpenAL.
# Without libopenal-dev the library still builds, and says that sound is off when asked for it.
set(VOLTRUN_OPENAL_DIR ${CMAKE_SOURCE_DIR}/engine/audio/openal)
if(EMSCRIPTEN)
  add_library(engine_openal STATIC ${VOLTRUN_OPENAL_DIR}/openal_backend.cpp)
  target_link_options(engine_openal INTERFACE -lopenal)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(OPENAL IMPORTED_TARGET openal)
  if(OPENAL_FOUND)
    add_library(engine_openal STATIC ${VOLTRUN_OPENAL_DIR}/openal_backend.cpp)
    target_link_libraries(engine_openal PRIVATE PkgConfig::OPENAL)
  else()
    message(STATUS "OpenAL not found (apt-get install libopenal-dev): the front ends play no sound")
    add_library(engine_openal STATIC ${VOLTRUN_OPENAL_DIR}/openal_none.cpp)
  endif()
endif()
target_link_libraries(engine_openal PUBLIC engine)

# The backend against OpenAL Soft's silent outputs (null, and wave into a file): no sound card
# needed, and nothing is heard.
if(VOLTRUN_TESTS AND OPENAL_FOUND AND NOT EMSCRIPTEN)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  file(GLOB_RECURSE OPENAL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/openal/*.cpp)
  if(OPENAL_TEST_SOURCES)
    add_executable(openal_tests ${OPENAL_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    target_include_directories(openal_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(openal_tests PRIVATE engine_openal game GTest::gtest GTest::gmock)
    gtest_discover_tests(openal_tests DISCOVERY_TIMEOUT 60)
  endif()
endif()
