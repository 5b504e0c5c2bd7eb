# Writes the service worker with a version made of the site's files' contents: any change to
# any of them is a new cache. Run as cmake -DSITE=… -DTEMPLATE=… -P site_version.cmake.
set(digests "")
foreach(file index.html tavelune.js tavelune.css engine.js engine.wasm manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${SITE}/${file} digest)
  string(APPEND digests ${digest})
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TAVELUNE_SITE_VERSION)
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
