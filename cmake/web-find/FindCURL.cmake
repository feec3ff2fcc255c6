# The web build has no libcurl: a page fetches nothing from other sites (the
# engine's HttpGet says so there, and the page hands the remote
# configuration over as a file). The target stays, empty, so the engine's
# module list is the same for every build.
if(NOT TARGET CURL::libcurl)
  add_library(CURL::libcurl INTERFACE IMPORTED)
endif()
set(CURL_FOUND TRUE)
