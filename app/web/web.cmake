# The web build (emscripten): engine, game and the page, into voltrun.html/.js/.wasm.
# Included from the top CMakeLists.txt when the emscripten toolchain is in use.
#
# No SQLite here: the store is the snapshot backend in IndexedDB (IDBFS).

# Header-only libraries come from the host's /usr/include, but that folder cannot go on the
# include path whole (its C library headers would shadow emscripten's): link just them in.
set(VOLTRUN_HOST_INCLUDE "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${VOLTRUN_HOST_INCLUDE}")
foreach(lib nlohmann stb)
  find_path(VOLTRUN_${lib}_DIR ${lib} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(VOLTRUN_${lib}_DIR AND NOT EXISTS "${VOLTRUN_HOST_INCLUDE}/${lib}")
    file(CREATE_LINK "${VOLTRUN_${lib}_DIR}/${lib}" "${VOLTRUN_HOST_INCLUDE}/${lib}" SYMBOLIC)
  endif()
endforeach()
if(NOT EXISTS "${VOLTRUN_HOST_INCLUDE}/nlohmann/json.hpp")
  message(FATAL_ERROR "nlohmann/json.hpp not found under /usr/include: apt-get install nlohmann-json3-dev")
endif()

# emcc's JavaScript passes need the acorn parser, which Debian keeps where only its own node
# looks by default; a node from elsewhere finds it through NODE_PATH.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endif()

# Speed first (-O2: the wasm is small either way), the same float results as every other build
# (-ffp-contract=off, set for all builds above).
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# Sequences resume one another by symmetric transfer (await_suspend returning a handle),
# which clang compiles to guaranteed tail calls: wasm needs its tail-call feature for them
# (every current browser has it).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# Size: no exceptions (nothing in the game catches one; a throw stops the page with a message).
add_compile_options(-fno-exceptions)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/store/sqlite_store\\.cpp$")
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/render/gl/.*")  # engine_gl, below
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/audio/openal/.*")  # openal.cmake
add_library(engine STATIC ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(engine SYSTEM PUBLIC "${VOLTRUN_HOST_INCLUDE}")
include(${CMAKE_SOURCE_DIR}/engine/audio/openal/openal.cmake)
# Standard headers this emscripten's libc++ lacks (<coroutine>).
target_include_directories(engine SYSTEM PUBLIC "${CMAKE_SOURCE_DIR}/app/web/compat")

file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS game/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/game/looks/.*")  # game_looks, on the renderer
add_library(game STATIC ${GAME_SOURCES})
target_link_libraries(game PUBLIC engine)

# The session every front end plays; the page links what it uses of it (no SQLite here, and
# no `voltrun play` with its scripts and files).
file(GLOB SESSION_SOURCES CONFIGURE_DEPENDS app/session/*.cpp)
list(FILTER SESSION_SOURCES EXCLUDE REGEX ".*/app/session/sqlite_store_opening\\.cpp$")
add_library(session STATIC ${SESSION_SOURCES})
target_link_libraries(session PUBLIC game)

# The shared OpenGL ES 3 renderer (only the WebGL2 subset is used), with the game's looks on
# it: the window and the page draw the same.
option(VOLTRUN_WEB_DRAW "Link the renderer into the page (off: the game runs, nothing drawn)" ON)
set(VOLTRUN_WEB_GL OFF)
if(VOLTRUN_WEB_DRAW AND EXISTS "${CMAKE_SOURCE_DIR}/engine/render/gl/CMakeLists.txt")
  add_subdirectory(engine/render/gl)
  add_subdirectory(game/looks)
  set(VOLTRUN_WEB_GL ON)
endif()

# The renderer's two faces (engine/render/gl/renderer.h): DejaVu Sans for body text, Quicksand
# Bold for titles, numbers and buttons.
set(VOLTRUN_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                  /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS app/web/*.cpp)
add_executable(voltrun_web ${WEB_SOURCES})
target_link_libraries(voltrun_web PRIVATE session engine_openal)
if(VOLTRUN_WEB_GL)
  target_link_libraries(voltrun_web PRIVATE game_looks)
  target_compile_definitions(voltrun_web PRIVATE VOLTRUN_WEB_RENDERER=1)
endif()
set_target_properties(voltrun_web PROPERTIES OUTPUT_NAME voltrun SUFFIX ".html")

set(VOLTRUN_WEB_JS_LIBRARY "${CMAKE_SOURCE_DIR}/app/web/library_voltrun.js")
set(VOLTRUN_WEB_SHELL "${CMAKE_SOURCE_DIR}/app/web/shell.html")
set(VOLTRUN_WEB_EXPORTS
    _main _voltrun_start _voltrun_first_gesture _voltrun_touch _voltrun_key _voltrun_set_focus _voltrun_set_paused
    _voltrun_sync_done _voltrun_store_dump _voltrun_button_centre _voltrun_world _voltrun_game_area _voltrun_frame_count _voltrun_recording _malloc _free)
list(JOIN VOLTRUN_WEB_EXPORTS "," VOLTRUN_WEB_EXPORT_LIST)

target_link_options(voltrun_web PRIVATE
  -sUSE_GLFW=3
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web
  -sMINIFY_HTML=0
  -sDISABLE_EXCEPTION_CATCHING=1
  -sEXPORTED_FUNCTIONS=${VOLTRUN_WEB_EXPORT_LIST}
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8
  --js-library=${VOLTRUN_WEB_JS_LIBRARY}
  --shell-file=${VOLTRUN_WEB_SHELL})
foreach(font ${VOLTRUN_FONTS})
  # The same path as on the desktop, so the renderer finds the fonts the same way.
  target_link_options(voltrun_web PRIVATE "--embed-file=${font}@${font}")
endforeach()
set_property(TARGET voltrun_web APPEND PROPERTY LINK_DEPENDS "${VOLTRUN_WEB_JS_LIBRARY};${VOLTRUN_WEB_SHELL}")

# `voltrun play` for node, apart from the page (its own folder, none of the page's code):
# `node build/web/node/voltrun.js play --headless ...` plays on the host's files (NODERAWFS),
# with the memory store or a snapshot store on a file, so a native run and this one can be
# compared frame by frame.
add_executable(voltrun_node app/cli/main.cpp app/cli/node/play_store.cpp app/cli/tuning_command.cpp)
target_link_libraries(voltrun_node PRIVATE session)
target_compile_definitions(voltrun_node PRIVATE VOLTRUN_NO_STORE_TOOL=1)
set_target_properties(voltrun_node PROPERTIES OUTPUT_NAME voltrun SUFFIX ".js"
                      RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")
target_link_options(voltrun_node PRIVATE
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0
  -sALLOW_MEMORY_GROWTH=1
  -sDISABLE_EXCEPTION_CATCHING=1)
