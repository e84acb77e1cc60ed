# The web build: the program for a browser tab, configured with emcmake (see `make web`). It
# makes a static folder, TANKORA_WEB_DIR: index.html with the page's script and style, its service
# worker, web app manifest and icons, the JavaScript glue and the WebAssembly module. Included from src/CMakeLists.txt once the
# program's own libraries are declared; the native backends, tests and tools are not built.

set(TANKORA_WEB_DIR ${PROJECT_BINARY_DIR}/page CACHE PATH "Where the web build puts the page")

# long double has no x87 format here, so the pixel rounding's integer path is left unused.
target_compile_options(tankora_screen PRIVATE -Wno-unneeded-internal-declaration)

# The window's enlargement rule and bell tone, without the window itself (SDL2).
add_library(tankora_backend_window_shapes STATIC
  ${PROJECT_SOURCE_DIR}/src/backends/window/window_scale.cpp
  ${PROJECT_SOURCE_DIR}/src/backends/window/bell_tone.cpp)
target_include_directories(tankora_backend_window_shapes PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tankora_backend_window_shapes PUBLIC tankora_screen)
tankora_target_options(tankora_backend_window_shapes)
tankora_layer_folder(tankora_backend_window_shapes src/backends/window)

tankora_library(tankora_backend_browser_web backends/browser/web
  LINKS tankora_backend_browser tankora_backend_window_shapes)
include(${PROJECT_SOURCE_DIR}/cmake/page_numbers.cmake)
tankora_page_numbers(tankora_backend_browser_web)

file(GLOB web_main_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/main/web/*.cpp)
add_executable(tankora ${web_main_sources})
# Whole: nothing in the program calls the functions the page calls, so the linker would
# otherwise leave them out.
target_link_libraries(tankora PRIVATE tankora_app tankora_backend_browser_web)
target_link_options(tankora PRIVATE
  "SHELL:-Wl,--whole-archive $<TARGET_FILE:tankora_backend_browser_web> -Wl,--no-whole-archive")
tankora_target_options(tankora)
tankora_layer_folder(tankora src/main/web)
set_target_properties(tankora PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TANKORA_WEB_DIR} SUFFIX ".js")
# Asyncify lets the key wait and the storage wait suspend the program in place. The module is a
# factory (createTankora) that the page calls with its own `page` object; the page starts each
# run itself, so there is no main().
target_link_options(tankora PRIVATE
  -sASYNCIFY
  -sMODULARIZE=1
  -sEXPORT_NAME=createTankora
  -sENVIRONMENT=web,worker
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,UTF8ToString,stringToUTF8]"
  --no-entry)

# The page's own files, every file of its folder but the package.json that tells node its
# modules are modules, copied next to the module.
file(GLOB page_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src/backends/browser/page
     ${PROJECT_SOURCE_DIR}/src/backends/browser/page/*)
list(REMOVE_ITEM page_files package.json)
set(page_outputs)
foreach(file IN LISTS page_files)
  set(source ${PROJECT_SOURCE_DIR}/src/backends/browser/page/${file})
  set(output ${TANKORA_WEB_DIR}/${file})
  add_custom_command(OUTPUT ${output} COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
                     DEPENDS ${source} COMMENT "Page file ${file}")
  list(APPEND page_outputs ${output})
endforeach()
add_custom_target(tankora_page ALL DEPENDS ${page_outputs})
