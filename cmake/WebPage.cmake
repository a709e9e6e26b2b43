# The game as a page: build/web/index.html with layover.js, layover.wasm and
# layover.data (the content folder, mounted read-only at /content).
set_target_properties(layover PROPERTIES OUTPUT_NAME "index" SUFFIX ".html")
target_compile_definitions(layover PRIVATE LAYOVER_CONTENT_DIR="/content")
set(web_shell "${CMAKE_SOURCE_DIR}/web/shell.html")
# The screens' and world labels' font, packed at the path the desktop reads it from.
set(web_font "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
if(NOT EXISTS "${web_font}")
  message(FATAL_ERROR "${web_font} is missing: run scripts/setup")
endif()
target_link_options(layover PRIVATE
  -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -lopenal
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sMINIFY_HTML=0
  "SHELL:--shell-file ${web_shell}"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font}@${web_font}")
set_property(TARGET layover APPEND PROPERTY LINK_DEPENDS "${web_shell};${CMAKE_SOURCE_DIR}/web/pre.js")

# The browser's frame callback takes over once main has set it, and main's
# frame stays where it is, with everything the game holds in it. Calls compiled
# for exceptions pass through wrappers that would reset the stack under it, so
# the frames from main down to the loop are compiled without (nothing in them
# throws).
set_source_files_properties("${CMAKE_SOURCE_DIR}/app/main.cpp" "${CMAKE_SOURCE_DIR}/app/WindowedRun.cpp"
                            TARGET_DIRECTORY layover PROPERTIES COMPILE_OPTIONS "-fno-exceptions")
