# The numbers the page and the program hand each other are written once, in the page's
# numbers.js; this makes the program's header of them, backends/browser/web/page_numbers.h, in
# the build folder: `export const KEY_ALT_GRAPH = 16;` becomes `inline constexpr int
# kKeyAltGraph = 16;` in namespace tankora::page_numbers. Any other `export` line in the file is
# an error, so that no number is left out of the header.

function(tankora_page_numbers target)
  set(source ${PROJECT_SOURCE_DIR}/src/backends/browser/page/numbers.js)
  set(folder ${PROJECT_BINARY_DIR}/generated)
  set(header ${folder}/backends/browser/web/page_numbers.h)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^export")
  set(body "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^export const ([A-Z][A-Z0-9_]*) = ([0-9]+);$")
      message(FATAL_ERROR "${source}: not a page number: ${line}")
    endif()
    set(value ${CMAKE_MATCH_2})
    string(TOLOWER ${CMAKE_MATCH_1} words)
    string(REPLACE "_" ";" words ${words})
    set(name k)
    foreach(word IN LISTS words)
      string(SUBSTRING ${word} 0 1 first)
      string(SUBSTRING ${word} 1 -1 rest)
      string(TOUPPER ${first} first)
      string(APPEND name ${first}${rest})
    endforeach()
    string(APPEND body "inline constexpr int ${name} = ${value};\n")
  endforeach()
  file(WRITE ${header}.new
       "#pragma once\n\n// Made by cmake/page_numbers.cmake from src/backends/browser/page/numbers.js: "
       "change them there.\n\nnamespace tankora::page_numbers {\n\n${body}\n}  // namespace tankora::page_numbers\n")
  configure_file(${header}.new ${header} COPYONLY)
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
