# Writes service-worker.js from its template: the list of the page's files it keeps and their
# version, a hash of all their bytes. Run as cmake -DPAGE_DIR=... -DFILES=a,b,... -DTEMPLATE=... -P.
string(REPLACE "," ";" files "${FILES}")
set(hashes "")
set(quoted "")
foreach(file IN LISTS files)
  file(SHA256 "${PAGE_DIR}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 KESTRO_PAGE_VERSION "${hashes}")
string(SUBSTRING "${KESTRO_PAGE_VERSION}" 0 16 KESTRO_PAGE_VERSION)
list(JOIN quoted ", " KESTRO_PAGE_FILES)
configure_file("${TEMPLATE}" "${PAGE_DIR}/service-worker.js" @ONLY)
