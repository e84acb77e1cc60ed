# One place for the compiler flags every target of the project gets.

# Executables are position-independent (linked with -pie), as Debian builds them.
if(NOT EMSCRIPTEN)
  include(CheckPIESupported)
  check_pie_supported()
endif()
function(tankora_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O3 (its bug 105651).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # The web build's exceptions (every run end is one) must be on in every object alike.
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -fexceptions
                           -include ${PROJECT_SOURCE_DIR}/cmake/web_libcxx_compat.h)
    target_link_options(${target} PRIVATE -fexceptions)
  endif()
  if(TANKORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # Hardened as Debian builds its packages (dpkg-buildflags with hardening=+all): a guarded
  # stack, checked buffer functions, position-independent code, and a table of relocations
  # resolved at start and made read-only. The buffer checks need the optimizer; the sanitizers
  # check more themselves and replace the same functions.
  if(NOT EMSCRIPTEN)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE -fstack-protector-strong -Wformat
                                             -Werror=format-security)
    if(NOT TANKORA_SANITIZE)
      target_compile_options(${target} PRIVATE
                             $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    endif()
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
  if(TANKORA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
