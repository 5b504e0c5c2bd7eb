# Writes the service worker with the site's files to keep and a version made of their
# contents: any change to any of them is a new cache.
# Run as cmake -DSITE=… -DFILES=a;b;… -DTEMPLATE=… -P site_version.cmake.
set(digests "")
set(TAVELUNE_SITE_FILES_QUOTED "")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests ${digest})
  list(APPEND TAVELUNE_SITE_FILES_QUOTED "'${file}'")
endforeach()
list(JOIN TAVELUNE_SITE_FILES_QUOTED ", " TAVELUNE_SITE_FILES_QUOTED)
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TAVELUNE_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
