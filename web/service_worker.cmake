# Writes FOLDER/sw.js from TEMPLATE: the page's files in FOLDER, each with
# its SHA-256, which the service worker checks each file it keeps against,
# and a version that is a digest of them all, so that every build whose
# files differ serves a service worker that differs.
#   cmake -DFOLDER=<page folder> -DTEMPLATE=<service_worker.js.in> -P service_worker.cmake
file(GLOB names RELATIVE ${FOLDER} ${FOLDER}/*)
list(REMOVE_ITEM names sw.js)
list(SORT names)
set(digests "")
set(FILES "")
foreach(name IN LISTS names)
  file(SHA256 ${FOLDER}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  string(APPEND FILES "\n  './${name}': '${digest}',")
  # The folder's own address is its index.html.
  if(name STREQUAL "index.html")
    string(APPEND FILES "\n  './': '${digest}',")
  endif()
endforeach()
string(APPEND FILES "\n")
string(SHA256 VERSION "${digests}")
string(SUBSTRING ${VERSION} 0 16 VERSION)
configure_file(${TEMPLATE} ${FOLDER}/sw.js @ONLY)
