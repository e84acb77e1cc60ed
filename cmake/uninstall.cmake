# Removes what the last `cmake --install` of this build directory wrote, as its manifest lists
# it. The manifest holds the paths under the prefix without DESTDIR, so a staged install is
# removed from under the same DESTDIR, never from the real prefix. Run by the uninstall target:
#   DESTDIR=/tmp/stage cmake --build build --target uninstall
set(manifest ${TANKORA_MANIFEST})
if(NOT EXISTS ${manifest})
  message(FATAL_ERROR "nothing to remove: ${manifest} is missing (no install from this build)")
endif()
file(STRINGS ${manifest} installed)
foreach(path IN LISTS installed)
  set(target "$ENV{DESTDIR}${path}")
  if(IS_SYMLINK "${target}" OR EXISTS "${target}")
    message(STATUS "Removing ${target}")
    file(REMOVE "${target}")
  else()
    message(STATUS "Already gone: ${target}")
  endif()
endforeach()
