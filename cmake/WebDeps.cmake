# The browser build's libraries: built from Debian's sources by scripts/web-deps
# into LAYOVER_WEB_DEPS, and offered under the same target names the desktop
# build finds, so the rest of the build does not care which it is.
if(NOT LAYOVER_WEB_DEPS OR NOT EXISTS "${LAYOVER_WEB_DEPS}/.complete")
  message(FATAL_ERROR "the browser build needs its libraries: run scripts/web-deps and pass "
                      "-DLAYOVER_WEB_DEPS=<the folder it prints> (now '${LAYOVER_WEB_DEPS}')")
endif()
set(web_lib "${LAYOVER_WEB_DEPS}/lib")
set(web_inc "${LAYOVER_WEB_DEPS}/include")

# Header-only libraries come from the host's Debian packages; only their own
# folders are linked in, never the whole of /usr/include (the host's C library).
set(web_host_inc "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${web_host_inc}")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup --web")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_host_inc}/${dir}" SYMBOLIC)
endforeach()
# The renderer names its entry points by the desktop's prototypes header, which
# the browser's WebGL 2 functions match; Emscripten ships no such header.
file(MAKE_DIRECTORY "${web_host_inc}/GL")
file(CREATE_LINK "/usr/include/GL/glcorearb.h" "${web_host_inc}/GL/glcorearb.h" SYMBOLIC)

function(web_library name)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(lib ${arg_LIBS})
    list(APPEND paths "${web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
endfunction()

web_library(glm::glm INCLUDES "${web_host_inc}")
web_library(nlohmann_json::nlohmann_json INCLUDES "${web_host_inc}")
web_library(Threads::Threads)
web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES "${web_inc}")
web_library(SDL2::SDL2 LIBS SDL2 INCLUDES "${web_inc};${web_inc}/SDL2")
# Not a system folder: it must come before the SDL 1 headers Emscripten adds.
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_NO_SYSTEM ON)
web_library(OpenAL::OpenAL)  # Emscripten's own, on Web Audio (-lopenal)
web_library(PkgConfig::IMGUI LIBS imgui INCLUDES "${web_inc}/imgui")
web_library(PkgConfig::STB LIBS stb INCLUDES "${web_host_inc}/stb")
set(BULLET_INCLUDE_DIRS "${web_inc}/bullet")
set(BULLET_COLLISION_LIBRARY "${web_lib}/libBulletCollision.a")
set(BULLET_MATH_LIBRARY "${web_lib}/libLinearMath.a")
set(RECAST_INCLUDE_DIR "${web_inc}/recastnavigation")
set(RECAST_LIBRARIES)
foreach(lib Recast Detour DetourCrowd DetourTileCache DebugUtils)
  list(APPEND RECAST_LIBRARIES "${web_lib}/lib${lib}.a")
endforeach()
