# Removes what `make install` put under a prefix: every path of installed_files.txt (written by
# packaging/CMakeLists.txt from the install rules themselves), under DESTDIR when it is set, so
# that a staged install is removed from the stage and never from the real prefix. Directories
# stay: they may hold other programs' files.
#   cmake -DTANKORA_FILES=build/packaging/installed_files.txt -DTANKORA_PREFIX=/usr/local \
#         -P cmake/uninstall.cmake
if(NOT EXISTS "${TANKORA_FILES}")
  message(FATAL_ERROR "${TANKORA_FILES} is missing: configure the build first")
endif()
if(NOT IS_ABSOLUTE "${TANKORA_PREFIX}")
  message(FATAL_ERROR "the prefix \"${TANKORA_PREFIX}\" is not an absolute path")
endif()
file(STRINGS "${TANKORA_FILES}" installed)
set(failed)
foreach(path IN LISTS installed)
  set(target "$ENV{DESTDIR}${TANKORA_PREFIX}/${path}")
  if(IS_SYMLINK "${target}" OR EXISTS "${target}")
    message(STATUS "Removing ${target}")
    file(REMOVE "${target}")
    if(IS_SYMLINK "${target}" OR EXISTS "${target}")
      list(APPEND failed "${target}")
    endif()
  else()
    message(STATUS "Not installed: ${target}")
  endif()
endforeach()
if(failed)
  list(JOIN failed ", " failed)
  message(FATAL_ERROR "could not remove ${failed}")
endif()
