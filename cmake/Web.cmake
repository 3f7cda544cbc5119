# The browser build (emcmake cmake, driven by scripts/build-web). The outside
# libraries come from ZUPI_WEB_PREFIX, where scripts/build-web installed them
# built from Debian's sources; each gets the target name the desktop build's
# packages give it, so the folders' DEPS read the same in both builds.
set(ZUPI_WEB_PREFIX "" CACHE PATH "Where scripts/build-web installed the browser build's libraries")
if(NOT ZUPI_WEB_PREFIX)
  message(FATAL_ERROR "The browser build is made by scripts/build-web (ZUPI_WEB_PREFIX is not set)")
endif()
list(APPEND CMAKE_PREFIX_PATH ${ZUPI_WEB_PREFIX})
list(APPEND CMAKE_FIND_ROOT_PATH ${ZUPI_WEB_PREFIX})

# Emscripten's C++ library has coroutines only under their draft name: a
# <coroutine> of the build's own gives them their standard one.
set(compat ${PROJECT_BINARY_DIR}/compat)
file(WRITE ${compat}/coroutine.tmp [=[
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
]=])
file(COPY_FILE ${compat}/coroutine.tmp ${compat}/coroutine ONLY_IF_DIFFERENT)
include_directories(BEFORE SYSTEM ${compat})

# Exceptions are thrown and caught as in the desktop build, by the engine's own mechanism.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# A coroutine resuming another is a tail call.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)

# Emscripten's own tree has package files of its ports (which download
# their sources): name ours directly.
foreach(pkg SDL2 SDL2_image SDL2_mixer SDL2_ttf box2d freetype)
  set(${pkg}_DIR ${ZUPI_WEB_PREFIX}/lib/cmake/${pkg} CACHE PATH "" FORCE)
endforeach()
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image decodes PNG and JPEG with its own stb_image, yet its package
# file asks for the outside libraries all the same.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
find_package(freetype REQUIRED CONFIG)

# Static builds export "-static" targets only; give them the usual names.
foreach(pair SDL2::SDL2=SDL2::SDL2-static SDL2_image::SDL2_image=SDL2_image::SDL2_image-static
             SDL2_mixer::SDL2_mixer=SDL2_mixer::SDL2_mixer-static SDL2_ttf::SDL2_ttf=SDL2_ttf::SDL2_ttf-static)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED)
    target_link_libraries(${name} INTERFACE ${static})
  endif()
endforeach()
target_link_libraries(SDL2_ttf::SDL2_ttf INTERFACE freetype)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${ZUPI_WEB_PREFIX}/include)
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${ZUPI_WEB_PREFIX}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${ZUPI_WEB_PREFIX}/include)
# One thread: the page runs on the browser's main thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# The page has no service inside; it talks to the one that served it. Only
# the client's request queue (and the display-name rules the name scene
# shares with the service) is built; its transport is the browser's fetch
# (src/platform/web).
set(server_src ${PROJECT_SOURCE_DIR}/server/src)
add_library(zupi_backend_client STATIC ${server_src}/BackendClient.cpp ${server_src}/Sha256.cpp
  ${server_src}/DisplayName.cpp ${server_src}/Unicode.cpp ${server_src}/Text.cpp ${server_src}/DailyChallenge.cpp)
target_include_directories(zupi_backend_client PUBLIC ${PROJECT_SOURCE_DIR}/server/src)
target_link_libraries(zupi_backend_client PUBLIC nlohmann_json::nlohmann_json)

# zupi.html with its .js, .wasm and .data: the game, its shell page and the
# packed files (assets, fonts, the voice lines; the pictures and sounds the
# desktop build prepared, when ZUPI_WEB_CACHES names their folder).
function(zupi_web_page)
  set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
  add_executable(zupi ${PROJECT_SOURCE_DIR}/app/main.cpp)
  zupi_link_game(zupi)
  set_target_properties(zupi PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  if(TARGET zupi_voices)
    add_dependencies(zupi zupi_voices)
  endif()
  set(fonts /usr/share/fonts/truetype)
  set(packed
    "${PROJECT_SOURCE_DIR}/assets@/assets"
    "${fonts}/dejavu/DejaVuSans.ttf@${fonts}/dejavu/DejaVuSans.ttf"
    "${fonts}/dejavu/DejaVuSans-Bold.ttf@${fonts}/dejavu/DejaVuSans-Bold.ttf"
    "${fonts}/comfortaa/Comfortaa-Bold.ttf@${fonts}/comfortaa/Comfortaa-Bold.ttf")
  if(TARGET zupi_voices)
    # Where src/frontend has the game look for them.
    list(APPEND packed "${PROJECT_BINARY_DIR}/voices@${PROJECT_BINARY_DIR}/voices")
  endif()
  set(ZUPI_WEB_CACHES "" CACHE PATH "Folder of prepared caches (sprites/, audio/) packed into the page's data")
  if(ZUPI_WEB_CACHES)
    list(APPEND packed "${ZUPI_WEB_CACHES}@/home/web_user/.cache/zupi")
  endif()
  set(pack_flags)
  foreach(p IN LISTS packed)
    list(APPEND pack_flags "SHELL:--preload-file ${p}")
  endforeach()
  target_link_options(zupi PRIVATE
    ${pack_flags}
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/page.js"
    "SHELL:--js-library ${web}/library.js"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFETCH=1 -lidbfs.js
    # The page is small and hand-written: kept as it is (no minifier needed).
    -sMINIFY_HTML=0
    "-sEXPORTED_FUNCTIONS=_main,_zupi_summary,_zupi_tilt,_zupi_back"
    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString")
  set_property(TARGET zupi APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/page.js ${web}/library.js)
endfunction()
