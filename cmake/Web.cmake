# The browser build (emcmake): static libraries linked whole into one page,
# the libraries from the prefix scripts/web.sh fills, the assets and the font
# packed as the page's preloaded data.
set(NABBER_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the browser build's libraries")
set(NABBER_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "The font packed into the page")
set(NABBER_WEB_OUTPUT "${CMAKE_BINARY_DIR}" CACHE PATH "Where nabber.html and its files go")
set(NABBER_LIBRARY_TYPE STATIC)

# Exceptions are caught by the game (data files, save files), so they stay on
# (OFF only to measure what they cost: a throw then stops the page).
option(NABBER_WEB_EXCEPTIONS "Catch C++ exceptions in the browser build" ON)
if(NABBER_WEB_EXCEPTIONS)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()

# SDL2_image's config asks for libpng even when it was built without it (its
# own deflate writes the PNG pictures): an empty target stands in.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()

# The static libraries' configs name their targets -static; the game names the plain ones.
macro(nabber_web_targets)
foreach(pair SDL2::SDL2=SDL2::SDL2-static SDL2_image::SDL2_image=SDL2_image::SDL2_image-static
             SDL2_ttf::SDL2_ttf=SDL2_ttf::SDL2_ttf-static SDL2_mixer::SDL2_mixer=SDL2_mixer::SDL2_mixer-static)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 plain)
  list(GET pair 1 static)
  if(NOT TARGET ${plain} AND TARGET ${static})
    add_library(${plain} INTERFACE IMPORTED)
    set_target_properties(${plain} PROPERTIES INTERFACE_LINK_LIBRARIES ${static})
  endif()
endforeach()
endmacro()

# Tools run at build time (sfxgen) run under node with the real file system.
function(nabber_web_host_tool target)
  # Synchronous start: this emscripten would fetch() the .wasm, which newer node refuses for a path.
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0)
endfunction()

# The page ships precompressed (web/serve.mjs sends the .br or .gz beside each file).
find_program(NABBER_GZIP gzip REQUIRED)
find_program(NABBER_BROTLI brotli REQUIRED)

# The page: nabber.html from web/shell.html, with nabber.js, nabber.wasm and nabber.data.
function(nabber_web_page target)
  set(page_assets ${CMAKE_BINARY_DIR}/page-assets)
  set_target_properties(${target} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${NABBER_WEB_OUTPUT})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','addRunDependency','removeRunDependency','ccall','UTF8ToString']"
    # SDL's sound in the browser calls two of emscripten's helpers (a file:
    # their names start with $, which the build tools would expand).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-helpers.json"
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    "SHELL:--preload-file ${page_assets}@/assets"
    "SHELL:--preload-file ${NABBER_WEB_FONT}@/fonts/DejaVuSans.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/pre.js)
  # The source assets only: the page synthesises its sounds from their
  # recipes at start (app/WebSounds.cpp), which is far less to download.
  add_custom_target(nabber_page_assets
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${page_assets}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${NABBER_SOURCE_ASSETS} ${page_assets}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${page_assets}/input
    VERBATIM)
  target_link_libraries(${target} PRIVATE sfxgen_synth)
  add_dependencies(${target} nabber_page_assets)

  # Installable and offline: the manifest, the icons drawn from the game's
  # icon, and the service worker, whose version is the hash of the build's
  # files (a new build is a new cache, never old data under new code).
  set(icons "")
  foreach(size 32 192 512)
    set(png ${NABBER_WEB_OUTPUT}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND icongen ${NABBER_SOURCE_ASSETS}/art/icon.art icon/small ${size} ${png}
      DEPENDS icongen ${NABBER_SOURCE_ASSETS}/art/icon.art
      COMMENT "Drawing the page's ${size}x${size} icon"
      VERBATIM)
    list(APPEND icons ${png})
  endforeach()
  add_custom_command(OUTPUT ${NABBER_WEB_OUTPUT}/manifest.webmanifest
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${NABBER_WEB_OUTPUT}/
    DEPENDS ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
    VERBATIM)
  add_custom_target(nabber_page_extras DEPENDS ${icons} ${NABBER_WEB_OUTPUT}/manifest.webmanifest)
  add_dependencies(${target} nabber_page_extras)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOUT=${NABBER_WEB_OUTPUT} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js.in
            -P ${CMAKE_SOURCE_DIR}/cmake/WebVersion.cmake
    COMMAND ${CMAKE_COMMAND} -DOUT=${NABBER_WEB_OUTPUT} -DGZIP=${NABBER_GZIP} -DBROTLI=${NABBER_BROTLI}
            -P ${CMAKE_SOURCE_DIR}/cmake/WebCompress.cmake
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/sw.js.in)
endfunction()

# A timing page (bench/): the default page of the compiler beside nabber.html,
# the same assets preloaded, main running once to its end.
function(nabber_web_bench_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${NABBER_WEB_OUTPUT})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sMINIFY_HTML=0
    "SHELL:--preload-file ${CMAKE_BINARY_DIR}/page-assets@/assets"
    "SHELL:--preload-file ${NABBER_GENERATED_ASSETS}/audio@/assets/audio")
  add_dependencies(${target} nabber_page_assets nabber_audio_assets)
endfunction()
