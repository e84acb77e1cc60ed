# One place for the compiler flags every target of the project gets.

# Executables are position-independent (linked with -pie), as Debian builds them.
if(NOT EMSCRIPTEN)
  include(CheckPIESupported)
  check_pie_supported()
  # Stack clash and control-flow protection, where the compiler has them for the target (the
  # control-flow marks exist on x86 and, as branch protection, on arm64).
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fstack-clash-protection TANKORA_HAVE_STACK_CLASH_PROTECTION)
  check_cxx_compiler_flag(-fcf-protection TANKORA_HAVE_CF_PROTECTION)
  check_cxx_compiler_flag(-mbranch-protection=standard TANKORA_HAVE_BRANCH_PROTECTION)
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
  # stack, stack clash and control-flow protection, checked buffer functions (level 3: also
  # where a size is known only at run time), position-independent code, and a table of
  # relocations resolved at start and made read-only. The control-flow marks reach the program
  # only where the C library's start files carry them too (not on Debian 12). The buffer checks
  # need the optimizer; the sanitizers check more themselves and replace the same functions.
  if(NOT EMSCRIPTEN)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE -fstack-protector-strong -Wformat
                                             -Werror=format-security)
    if(TANKORA_HAVE_STACK_CLASH_PROTECTION)
      target_compile_options(${target} PRIVATE -fstack-clash-protection)
    endif()
    if(TANKORA_HAVE_CF_PROTECTION)
      target_compile_options(${target} PRIVATE -fcf-protection)
    elseif(TANKORA_HAVE_BRANCH_PROTECTION)
      target_compile_options(${target} PRIVATE -mbranch-protection=standard)
    endif()
    # The same sources give the same program wherever the tree stands (a reproducible package):
    # no build path is written into it.
    target_compile_options(${target} PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                                             -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
    if(NOT TANKORA_SANITIZE)
      target_compile_options(${target} PRIVATE
                             $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>)
    endif()
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
  if(TANKORA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
