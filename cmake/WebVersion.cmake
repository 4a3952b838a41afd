# cmake -DOUT=DIR -DTEMPLATE=sw.js.in -P WebVersion.cmake
# Writes DIR/sw.js with the hash of the page's files as its version.
set(all "")
foreach(f nabber.html nabber.js nabber.wasm nabber.data manifest.webmanifest)
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "WebVersion: no ${OUT}/${f}")
  endif()
  file(SHA256 ${OUT}/${f} h)
  string(APPEND all ${h})
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 NABBER_PAGE_VERSION)
configure_file(${TEMPLATE} ${OUT}/sw.js @ONLY)
message(STATUS "page version ${NABBER_PAGE_VERSION}")
