# Emscripten's toolchain, looking for libraries only where scripts/web installed the ones it
# compiled for the page (BUSGAME_WEB_PREFIX), never on the host.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BUSGAME_WEB_PREFIX)
list(APPEND CMAKE_FIND_ROOT_PATH "${BUSGAME_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${BUSGAME_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${BUSGAME_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The game reports a bad data file by exception; Emscripten ignores exceptions unless asked.
# Standard headers that the toolchain's library lacks parts of come first (compat/). Its
# coroutines are the experimental ones (engine/Coroutine.h), which clang 14 warns of.
set(CMAKE_CXX_FLAGS_INIT
    "-fexceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/compat -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
