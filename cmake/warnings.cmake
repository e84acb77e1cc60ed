# One place for the compiler flags every target of the project gets.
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
  if(TANKORA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
