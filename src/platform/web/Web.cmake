# The web page: the system and the PC model with the browser's devices, as WebAssembly, and
# the page around it, into one folder that any static web server can publish.
set(PCXLENS_SITE_DIR ${PROJECT_BINARY_DIR}/site CACHE PATH "Where the page's files go")
set(PCXLENS_TEXT_FONT /usr/share/consolefonts/Uni2-VGA16.psf.gz CACHE FILEPATH
  "8x16 console font (PSF with a Unicode table, gzipped or not) of the text screen")
if(NOT EXISTS ${PCXLENS_TEXT_FONT})
  message(FATAL_ERROR "${PCXLENS_TEXT_FONT} not found: install console-setup-linux (scripts/setup)")
endif()
set(PCX_TEXT_FONT_PSF ${CMAKE_CURRENT_BINARY_DIR}/TextFont.psf)
set(PCX_TEXT_FONT ${CMAKE_CURRENT_BINARY_DIR}/TextFont.cpp)
add_custom_command(OUTPUT ${PCX_TEXT_FONT}
  COMMAND gzip -dcf ${PCXLENS_TEXT_FONT} > ${PCX_TEXT_FONT_PSF}
  COMMAND ${PCX_FONT_TOOL} ${PCX_TEXT_FONT_PSF} ${PCX_TEXT_FONT} 16 2> ${PCX_TEXT_FONT_PSF}.notes
  DEPENDS ${PCX_FONT_TOOL} ${PCXLENS_TEXT_FONT}
  COMMENT "Making the 8x16 character set of the text screen")

file(GLOB PCX_WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)
set(PCX_SAMPLE ${PROJECT_SOURCE_DIR}/samples/demo.pcx)
add_executable(pcxlens-web $<TARGET_OBJECTS:pcxsystem> $<TARGET_OBJECTS:pcxplatform> ${PCX_WEB_SOURCES}
  ${PCX_TEXT_FONT})
target_include_directories(pcxlens-web PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# Its script goes into the page (below); its WebAssembly beside it.
set(PCX_PROGRAM_DIR ${CMAKE_CURRENT_BINARY_DIR}/program)
set_target_properties(pcxlens-web PROPERTIES OUTPUT_NAME pcxlens SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PCX_PROGRAM_DIR})
# One instance per program run (MODULARIZE), which sleeps where the PC waits (ASYNCIFY). The
# page puts the site's demo.pcx into the in-memory file system, so the prompt opens it as "demo".
target_link_options(pcxlens-web PRIVATE
  # The page downloads the program before its first frame: the smallest code, and of
  # Emscripten's run time only what the page uses (the module's settings it passes, no
  # errno kept for JavaScript, no eval, the browser's TextDecoder).
  -Oz -mbulk-memory -sSUPPORT_ERRNO=0 -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2
  -sINCOMING_MODULE_JS_API=[arguments,instantiateWasm,preRun,print,printErr,onAbort]
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=16384
  # The program waits only in direct calls (the page's event wait and its halt); its function
  # pointers are the C and C++ libraries' own (destructors, printf, type info), none of which
  # waits, so the calls through them need no unwinding: a tenth less WebAssembly to download.
  -sASYNCIFY_IGNORE_INDIRECT=1
  # The program allocates little and seldom (its picture's buffers; the text screen's rows at
  # a key, none on a lens move): the small allocator does, for 2 KB less to download.
  -sMALLOC=emmalloc
  -sMODULARIZE=1 -sEXPORT_NAME=PcxLens -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=256MB -sEXPORTED_RUNTIME_METHODS=FS
  # A run-time error's report names the place in the program it came from.
  --js-library ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/library.js)
set_property(TARGET pcxlens-web APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/web/library.js)
foreach(file convert.js manifest.webmanifest)
  configure_file(platform/web/${file} ${PCXLENS_SITE_DIR}/${file} COPYONLY)
endforeach()
# The page with its style and scripts inside, minified by terser (from npm, as image-q).
find_program(PCX_NODE NAMES node nodejs REQUIRED)
set(PCXLENS_TERSER ${PROJECT_SOURCE_DIR}/build/node/node_modules/terser CACHE PATH "The terser package (npm)")
if(NOT EXISTS ${PCXLENS_TERSER}/package.json)
  message(FATAL_ERROR "${PCXLENS_TERSER} not found: scripts/build-web installs it with npm")
endif()
set(web ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
add_custom_command(OUTPUT ${PCXLENS_SITE_DIR}/index.html ${PCXLENS_SITE_DIR}/pcxlens.wasm
  COMMAND ${PCX_NODE} ${PROJECT_SOURCE_DIR}/tools/web-page.js ${PCXLENS_TERSER} ${web}/index.html ${web}/page.css
    ${PCX_PROGRAM_DIR}/pcxlens.js ${PCXLENS_SITE_DIR}/index.html ${web}/words.js ${web}/page.js
  COMMAND ${CMAKE_COMMAND} -E copy ${PCX_PROGRAM_DIR}/pcxlens.wasm ${PCXLENS_SITE_DIR}/pcxlens.wasm
  DEPENDS pcxlens-web ${PROJECT_SOURCE_DIR}/tools/web-page.js ${web}/index.html ${web}/page.css ${web}/words.js
    ${web}/page.js
  COMMENT "Making the web page")
# The icon in the sizes a home screen takes (a phone's touch icon, an installed app's).
find_program(PCX_RSVG_CONVERT rsvg-convert)
set(PCX_WEB_ICONS)
foreach(size 180 192 512)
  set(icon ${PCXLENS_SITE_DIR}/pcxlens-${size}.png)
  if(PCX_RSVG_CONVERT)
    set(make_icon ${PCX_RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${PROJECT_SOURCE_DIR}/data/icons/pcxlens.svg)
  else()
    set(make_icon convert -background none -density 600 ${PROJECT_SOURCE_DIR}/data/icons/pcxlens.svg
      -resize ${size}x${size} ${icon})
  endif()
  add_custom_command(OUTPUT ${icon} COMMAND ${make_icon} DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/pcxlens.svg
    COMMENT "Making the ${size}x${size} icon of the web page")
  list(APPEND PCX_WEB_ICONS ${icon})
endforeach()
# The service worker, with the version of the files it keeps.
add_custom_command(OUTPUT ${PCXLENS_SITE_DIR}/sw.js
  COMMAND ${PCX_NODE} ${PROJECT_SOURCE_DIR}/tools/web-page.js --service-worker ${web}/sw.js ${PCXLENS_SITE_DIR}
  DEPENDS ${web}/sw.js ${PROJECT_SOURCE_DIR}/tools/web-page.js ${PCXLENS_SITE_DIR}/index.html
    ${PCXLENS_SITE_DIR}/pcxlens.wasm ${PCX_WEB_ICONS} ${web}/convert.js ${web}/manifest.webmanifest ${PCX_SAMPLE}
  COMMENT "Making the web page's service worker")
add_custom_target(web-page ALL DEPENDS ${PCXLENS_SITE_DIR}/index.html ${PCXLENS_SITE_DIR}/pcxlens.wasm
  ${PCXLENS_SITE_DIR}/sw.js ${PCX_WEB_ICONS})
# The quantiser of the page's conversion, from npm (scripts/build-web installs it), with its
# licence: the site fetches nothing from elsewhere.
set(PCXLENS_IMAGE_Q ${PROJECT_SOURCE_DIR}/build/node/node_modules/image-q CACHE PATH "The image-q package (npm)")
if(NOT EXISTS ${PCXLENS_IMAGE_Q}/dist/esm/image-q.mjs)
  message(FATAL_ERROR "${PCXLENS_IMAGE_Q} not found: scripts/build-web installs it with npm")
endif()
configure_file(${PCXLENS_IMAGE_Q}/dist/esm/image-q.mjs ${PCXLENS_SITE_DIR}/image-q.js COPYONLY)
configure_file(${PCXLENS_IMAGE_Q}/LICENSE ${PCXLENS_SITE_DIR}/image-q.LICENSE.txt COPYONLY)
# The project's icon is the page's.
configure_file(${PROJECT_SOURCE_DIR}/data/icons/pcxlens.svg ${PCXLENS_SITE_DIR}/pcxlens.svg COPYONLY)
# The sample beside the page, which the prompt opens as "demo" and ?picture=demo.pcx too.
configure_file(${PCX_SAMPLE} ${PCXLENS_SITE_DIR}/demo.pcx COPYONLY)
