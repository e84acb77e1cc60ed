# Run by CPack once the files are installed into its staging directory and before the .deb is
# made from them. Debian keeps manual pages gzipped, every package's copyright and changelog
# under /usr/share/doc/<package> and its lintian overrides under /usr/share/lintian/overrides;
# `cmake --install` leaves the page as it is for other prefixes. The program, stripped by CPack,
# also loses the sections Debian's own stripping takes out (the compiler's notes).
set(root ${CPACK_TEMPORARY_DIRECTORY})
set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(doc ${root}/usr/share/doc/tankora)

find_program(gzip gzip REQUIRED)
function(gzip_into source target)
  # -n keeps the name and time out of the header, so the same input gives the same package.
  execute_process(COMMAND ${gzip} -9 -n -c ${source} OUTPUT_FILE ${target} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
endfunction()

file(GLOB pages ${root}/usr/share/man/man*/*.[1-9])
foreach(page IN LISTS pages)
  gzip_into(${page} ${page}.gz)
  file(REMOVE ${page})
endforeach()

if(CPACK_TANKORA_STRIP)
  execute_process(COMMAND ${CPACK_TANKORA_STRIP} --remove-section=.comment --remove-section=.note
                          ${root}/usr/bin/tankora RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on usr/bin/tankora")
  endif()
endif()

set(overrides ${root}/usr/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${packaging}/tankora.lintian-overrides ${overrides}/tankora)
file(CHMOD ${overrides}/tankora PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(MAKE_DIRECTORY ${doc})
file(COPY ${packaging}/copyright DESTINATION ${doc})
gzip_into(${packaging}/changelog.Debian ${doc}/changelog.Debian.gz)
file(CHMOD_RECURSE ${doc} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
     WORLD_READ WORLD_EXECUTE)
