# The web build's OpenSSL: the game only hashes with SHA-256 (EVP_Digest),
# which cmake/web-compat/openssl/evp.h gives over libmd, built from Debian's
# source by scripts/build-web.sh.
if(NOT TARGET OpenSSL::Crypto)
  add_library(OpenSSL::Crypto STATIC IMPORTED)
  set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION "${HATHEIST_WEB_PREFIX}/lib/libmd.a"
                        INTERFACE_INCLUDE_DIRECTORIES "${HATHEIST_WEB_PREFIX}/include/libmd")
endif()
set(OPENSSL_FOUND TRUE)
set(OpenSSL_FOUND TRUE)
# The services tests' own https server needs the rest of OpenSSL; those tests
# are not among the ones built for the web (scripts/test-web.sh).
if(NOT TARGET OpenSSL::SSL)
  add_library(OpenSSL::SSL INTERFACE IMPORTED)
endif()
