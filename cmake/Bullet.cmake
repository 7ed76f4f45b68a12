# Bullet, the rigid-body engine under platform/engine/physics.
#
# By default it is compiled from Debian's source package by scripts/build-bullet, the same way for
# the desktop and for the page (Emscripten), with the game's portable math in its btScalar.h, so
# that both builds simulate to the same bits. It is fetched and compiled at the first configure,
# into BUSGAME_BULLET_DIR (under the build folder), and again only when its recipe changes.
# -DBUSGAME_SYSTEM_BULLET=ON links the system's libbullet-dev instead: a build that no longer
# simulates as the page does, whose campaign digests and replays part from the others'.
option(BUSGAME_SYSTEM_BULLET "Link the system's Bullet (libbullet-dev), not Bullet compiled from its Debian source package" OFF)
set(BUSGAME_BULLET_DIR ${PROJECT_BINARY_DIR}/bullet CACHE PATH
    "Folder scripts/build-bullet fetches, compiles and installs Bullet into")

add_library(bullet INTERFACE)
if(BUSGAME_SYSTEM_BULLET)
    pkg_check_modules(SYSTEM_BULLET REQUIRED IMPORTED_TARGET bullet)
    target_link_libraries(bullet INTERFACE PkgConfig::SYSTEM_BULLET)
    return()
endif()

set(build_bullet ${PROJECT_SOURCE_DIR}/scripts/build-bullet)
set(bullet_recipe ${build_bullet} ${PROJECT_SOURCE_DIR}/scripts/debian-sources
    ${PROJECT_SOURCE_DIR}/cmake/bullet/portable-math.patch
    ${PROJECT_SOURCE_DIR}/platform/engine/PortableMath.h)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${bullet_recipe})
# With the game's own compiler: Emscripten's for the page.
if(EMSCRIPTEN)
    set(build_command ${build_bullet} --emscripten)
else()
    set(build_command ${CMAKE_COMMAND} -E env CXX=${CMAKE_CXX_COMPILER} ${build_bullet})
endif()
execute_process(COMMAND ${build_command} ${BUSGAME_BULLET_DIR} RESULT_VARIABLE bullet_result)
if(NOT bullet_result EQUAL 0)
    message(FATAL_ERROR "scripts/build-bullet could not fetch or compile Bullet into "
            "${BUSGAME_BULLET_DIR} (it needs dpkg-dev, patch and the network to deb.debian.org "
            "once); -DBUSGAME_SYSTEM_BULLET=ON builds on the system's libbullet-dev instead")
endif()
set(bullet_prefix ${BUSGAME_BULLET_DIR}/prefix)
target_include_directories(bullet SYSTEM INTERFACE ${bullet_prefix}/include/bullet)
# Static, in the order they use each other.
target_link_libraries(bullet INTERFACE ${bullet_prefix}/lib/libBulletDynamics.a
                                       ${bullet_prefix}/lib/libBulletCollision.a
                                       ${bullet_prefix}/lib/libLinearMath.a)
