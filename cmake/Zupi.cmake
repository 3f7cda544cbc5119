# Helpers shared by every folder's CMakeLists.txt.

# zupi_library(<folder> [DEPS dep...]) makes the object library zupi_<folder>
# from every .cpp of src/<folder> (sub-folders included).
#
# DEPS names the game folders (zupi_<folder>) whose headers this folder's code
# includes, and any outside library it uses. A folder's code sees only its own
# headers and those of its DEPS (and of their DEPS, since their headers
# include those in turn): each folder has a view <build>/include/<folder>
# holding nothing but a link src/<folder>, and a library's include path is
# its own view plus the views of its DEPS' closure, never all of src/.
# Including a header of a folder outside that set fails to compile.
#
# The game folders are not linked to each other: the include paths are set
# once every folder is known, by zupi_finish_libraries(). That the folders
# form no cycle is checked by tools/check_layers.py (run by scripts/test).
function(zupi_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # Code for one kind of build only sits in a web/ or desktop/ sub-folder.
  if(EMSCRIPTEN)
    set(other_build desktop)
  else()
    set(other_build web)
  endif()
  set(kept)
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    if(NOT rel MATCHES "(^|/)${other_build}/")
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(srcs ${kept})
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
  set(folder_deps)
  set(outside_deps)
  foreach(dep IN LISTS ARG_DEPS)
    string(REGEX MATCH "^zupi_([a-z]+)$" m "${dep}")
    if(m AND EXISTS ${PROJECT_SOURCE_DIR}/src/${CMAKE_MATCH_1})
      list(APPEND folder_deps ${CMAKE_MATCH_1})
    else()
      list(APPEND outside_deps ${dep})
    endif()
  endforeach()
  # The folder's own view of the source tree.
  set(view ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${view})
  if(NOT IS_SYMLINK ${view}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${view}/${folder} SYMBOLIC)
  endif()
  set_property(GLOBAL PROPERTY ZUPI_FOLDER_DEPS_${folder} ${folder_deps})
  set_property(GLOBAL PROPERTY ZUPI_OUTSIDE_DEPS_${folder} ${outside_deps})
  set_property(GLOBAL APPEND PROPERTY ZUPI_GAME_FOLDERS ${folder})
  set_property(GLOBAL APPEND PROPERTY ZUPI_GAME_LIBS zupi_${folder})
endfunction()

# Gives every game library its include path (its own view and the views of
# the closure of its DEPS) and the outside libraries of that closure. Called
# once, after the last src/ folder was added.
function(zupi_finish_libraries)
  get_property(folders GLOBAL PROPERTY ZUPI_GAME_FOLDERS)
  # The shared precompiled header, built with the engine's outside libraries
  # so its flags are those of every game library.
  set(pch_src ${PROJECT_BINARY_DIR}/zupi_pch.cpp)
  file(CONFIGURE OUTPUT ${pch_src} CONTENT "// precompiled header only\n")
  add_library(zupi_pch OBJECT ${pch_src})
  get_property(engine_outside GLOBAL PROPERTY ZUPI_OUTSIDE_DEPS_platform)
  target_link_libraries(zupi_pch PRIVATE ${engine_outside})
  target_compile_options(zupi_pch PRIVATE -Winvalid-pch)
  target_precompile_headers(zupi_pch PRIVATE <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional>)
  foreach(folder IN LISTS folders)
    set(seen ${folder})
    set(todo ${folder})
    while(todo)
      list(POP_FRONT todo f)
      get_property(deps GLOBAL PROPERTY ZUPI_FOLDER_DEPS_${f})
      foreach(d IN LISTS deps)
        if(NOT d IN_LIST folders)
          message(FATAL_ERROR "zupi_library(${f}): DEPS names zupi_${d}, which is not a game folder")
        endif()
        if(NOT d IN_LIST seen)
          list(APPEND seen ${d})
          list(APPEND todo ${d})
        endif()
      endforeach()
    endwhile()
    set(dirs)
    set(outside)
    foreach(f IN LISTS seen)
      list(APPEND dirs ${PROJECT_BINARY_DIR}/include/${f})
      get_property(o GLOBAL PROPERTY ZUPI_OUTSIDE_DEPS_${f})
      list(APPEND outside ${o})
    endforeach()
    list(REMOVE_DUPLICATES outside)
    target_include_directories(zupi_${folder} PRIVATE ${dirs})
    target_link_libraries(zupi_${folder} PUBLIC ${outside})
    # One precompiled header for every game library (built once, by
    # zupi_pch): the JSON library and the standard containers are in almost
    # every file. The flags are the same everywhere (only -I and -D of the
    # folder's own settings differ, which the header does not use).
    target_precompile_headers(zupi_${folder} REUSE_FROM zupi_pch)
    # A header that no longer matches the flags would be skipped silently.
    target_compile_options(zupi_${folder} PRIVATE -Winvalid-pch)
  endforeach()
endfunction()

# Components register themselves from static initialisers, so the game's
# folders are object libraries: every object file of every folder goes into
# the executables that run scenes (nothing is dropped by the linker).
function(zupi_link_game target)
  get_property(libs GLOBAL PROPERTY ZUPI_GAME_LIBS)
  target_link_libraries(${target} PRIVATE ${libs})
  # Executables sit above every folder and may include any of them.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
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
  if(NOT TARGET zupi_test_pch)
    # One precompiled header for every test executable, built once: the test
    # framework, the JSON library and the standard containers.
    set(pch_src ${PROJECT_BINARY_DIR}/zupi_test_pch.cpp)
    file(CONFIGURE OUTPUT ${pch_src} CONTENT "// precompiled header only\n")
    add_library(zupi_test_pch OBJECT ${pch_src})
    get_property(engine_outside GLOBAL PROPERTY ZUPI_OUTSIDE_DEPS_platform)
    target_link_libraries(zupi_test_pch PRIVATE GTest::gtest ${engine_outside})
    target_compile_options(zupi_test_pch PRIVATE -Winvalid-pch)
    target_precompile_headers(zupi_test_pch PRIVATE <gtest/gtest.h> <nlohmann/json.hpp> <string> <vector> <map> <memory>)
  endif()
  add_executable(test_${folder} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  target_include_directories(test_${folder} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(test_${folder} PRIVATE GTest::gtest)
  target_precompile_headers(test_${folder} REUSE_FROM zupi_test_pch)
  # A header that no longer matches the flags would be skipped silently.
  target_compile_options(test_${folder} PRIVATE -Winvalid-pch)
  zupi_link_game(test_${folder})
  target_compile_definitions(test_${folder} PRIVATE ZUPI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${folder} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT
      "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZUPI_ASSETS=${PROJECT_SOURCE_DIR}/assets;XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache")
endfunction()
