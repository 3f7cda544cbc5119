# Helpers shared by every folder's CMakeLists.txt.

# zupi_library(<folder> [DEPS lib...]) makes the object library zupi_<folder>
# from every .cpp of src/<folder> (sub-folders included).
function(zupi_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ZUPI_EXCLUDE AND srcs)
    # Developer aid: leave out work in progress matching a regex.
    list(FILTER srcs EXCLUDE REGEX "${ZUPI_EXCLUDE}")
  endif()
  if(NOT srcs)
    # A folder whose code has not been written yet still makes a library.
    set(srcs ${CMAKE_CURRENT_BINARY_DIR}/empty_${folder}.cpp)
    file(WRITE ${srcs} "// empty\n")
  endif()
  add_library(zupi_${folder} OBJECT ${srcs})
  target_include_directories(zupi_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The JSON library and the standard containers are in almost every file.
  target_precompile_headers(zupi_${folder} PRIVATE <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional>)
  target_link_libraries(zupi_${folder} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZUPI_GAME_LIBS zupi_${folder})
endfunction()

# Components register themselves from static initialisers, so the game's
# folders are object libraries: every object file of every folder goes into
# the executables that run scenes (nothing is dropped by the linker).
function(zupi_link_game target)
  get_property(libs GLOBAL PROPERTY ZUPI_GAME_LIBS)
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()

# zupi_test(<folder>) builds tests/<folder>/*.cpp into test_<folder>.
function(zupi_test folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(ZUPI_EXCLUDE AND srcs)
    list(FILTER srcs EXCLUDE REGEX "${ZUPI_EXCLUDE}")
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${folder} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(test_${folder} PRIVATE GTest::gtest)
  target_precompile_headers(test_${folder} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> <string> <vector> <map> <memory>)
  zupi_link_game(test_${folder})
  target_compile_definitions(test_${folder} PRIVATE ZUPI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT
      "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZUPI_ASSETS=${PROJECT_SOURCE_DIR}/assets;XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache")
endfunction()
